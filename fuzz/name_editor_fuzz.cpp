// Keys as any 16-bit codes typed into the long-name editor, from a start text taken from the
// input: the text stays within its 254 characters, what a key adds is the character it types
// (from the blank on, not the slash), the caret inside the text, the 13-character window around
// the caret, and the field drawn inside it.
#include <cstring>

#include "fileops/name_editor.h"
#include "fuzz/bodies.h"
#include "fuzz/fuzz_support.h"

namespace fuzzbody {
namespace {

void CheckLong(const nameeditor::LongLine& line) {
  FUZZ_CHECK(line.length >= 0 && line.length <= nameeditor::kLongMax);
  FUZZ_CHECK(static_cast<int32_t>(strnlen(line.text, sizeof line.text)) == line.length);
  FUZZ_CHECK(line.caret >= 0 && line.caret <= line.length);
  FUZZ_CHECK(line.windowStart >= 0 && line.windowStart <= line.caret);
  FUZZ_CHECK(nameeditor::CellsBefore(line) <= nameeditor::kWindow);
  const int32_t shown = nameeditor::ShownLength(line);
  FUZZ_CHECK(shown >= 0 && shown <= line.length - line.windowStart);
  FUZZ_CHECK(line.windowStart + shown <= line.length);
}

}  // namespace

int NameEditor(const uint8_t* data, size_t size) {
  fuzzsupport::EnsureScreen();
  // The first byte: how many of the next bytes are the start text (cut at a zero).
  const size_t startBytes = size > 0 ? data[0] : 0;
  char start[nameeditor::kLongMax + 1] = "";
  size_t at = size > 0 ? 1 : 0;
  for (size_t n = 0; n < startBytes && at < size && n < nameeditor::kLongMax; ++n, ++at) {
    start[n] = static_cast<char>(data[at]);
  }
  nameeditor::LongLine line;
  nameeditor::StartLong(line, start);
  // A start text is what the panel shows, which may hold any byte but the zero.
  FUZZ_CHECK(line.length == static_cast<int32_t>(std::strlen(start)));
  for (int keys = 0; at + 1 < size && keys < 4096; at += 2, ++keys) {
    const uint16_t code = static_cast<uint16_t>(data[at] | data[at + 1] << 8);
    const int32_t before = line.length;
    const nameeditor::Result result = nameeditor::LongKey(line, code);
    const int c = code & 0xFF;
    if (result != nameeditor::kContinue) {
      FUZZ_CHECK(c == 27 || c == 13);
      FUZZ_CHECK(line.length == before);
    }
    if (line.length > before) {
      FUZZ_CHECK(line.length == before + 1);
      const auto typed = static_cast<uint8_t>(line.text[line.caret - 1]);
      FUZZ_CHECK(typed == c && typed >= ' ' && typed != 0x7F && typed != '/');
      // Only a code that types a character, never the two-code form of an extended key.
      FUZZ_CHECK((code >> 8) == 0 || (c != 0 && c != 0xE0));
    }
    CheckLong(line);
    if (keys % 16 == 0) nameeditor::DrawLong(line);
  }
  nameeditor::DrawLong(line);
  return 0;
}

}  // namespace fuzzbody
