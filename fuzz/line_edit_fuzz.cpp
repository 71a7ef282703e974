// Keys as any bytes typed into the 8.3 line editor: the text never outgrows an 8.3 name, the
// record stays consistent, and the field (text and caret) is drawn inside its buffer.
#include <cstring>

#include "fuzz/bodies.h"
#include "fuzz/fuzz_support.h"
#include "panels/line_edit.h"

namespace fuzzbody {
namespace {

void CheckLine(const lineedit::Line& line) {
  FUZZ_CHECK(line.length >= 0 && line.length <= 12);
  FUZZ_CHECK(static_cast<int32_t>(strnlen(line.text, sizeof line.text)) == line.length);
  const char* dot = static_cast<const char*>(std::memchr(line.text, '.', static_cast<size_t>(line.length)));
  FUZZ_CHECK((dot != nullptr) == (line.dot != 0));
  if (dot == nullptr) {
    FUZZ_CHECK(line.length <= 8);
    return;
  }
  FUZZ_CHECK(std::memchr(dot + 1, '.', static_cast<size_t>(line.text + line.length - dot - 1)) ==
             nullptr);
  FUZZ_CHECK(line.dotIndex == dot - line.text + 1);
  FUZZ_CHECK(dot - line.text <= 8 && line.length - line.dotIndex <= 3);
  for (int32_t i = 0; i < line.length; ++i) {
    FUZZ_CHECK(!(line.text[i] >= 'a' && line.text[i] <= 'z'));
  }
}

}  // namespace

int LineEdit(const uint8_t* data, size_t size) {
  fuzzsupport::EnsureScreen();
  lineedit::Line line;
  lineedit::Start(line);
  CheckLine(line);
  for (size_t i = 0; i < size && i < 4096; ++i) {
    const lineedit::Result result = lineedit::EditKey(line, data[i]);
    if (data[i] == 27) FUZZ_CHECK(result == lineedit::kEscape);
    if (data[i] == 13) FUZZ_CHECK(result == lineedit::kEnter);
    CheckLine(line);
    if (i % 16 == 0) lineedit::DrawField(line);
  }
  lineedit::DrawField(line);
  return 0;
}

}  // namespace fuzzbody
