// Keys as any bytes typed into the run dialog, and the text split into the word store: the text
// stays within 35 printable characters, a split at blanks that succeeds gives at most ten words
// that fit their slots and join back into the text, and a split as a shell splits never
// overruns the store and keeps a character of the text for every one it stores.
#include <cstring>
#include <string>

#include "fuzz/bodies.h"
#include "fuzz/fuzz_support.h"
#include "tools/shell_run.h"

namespace fuzzbody {
namespace {

void CheckShellSplit(const char* text) {
  static shellrun::Words words;
  if (shellrun::SplitShellWords(text, &words) != shellrun::ShellSplit::kDone) return;
  FUZZ_CHECK(words.count >= 1 && words.count <= shellrun::kMaxWords);
  size_t stored = 0;
  for (int32_t i = 0; i < words.count; ++i) {
    const size_t n = strnlen(words.word[i], shellrun::kWordBytes);
    FUZZ_CHECK(n < static_cast<size_t>(shellrun::kWordBytes));
    stored += n;
  }
  FUZZ_CHECK(stored <= std::strlen(text));
}

void CheckSplit(const char* text) {
  CheckShellSplit(text);
  static shellrun::Words words;
  if (!shellrun::SplitWords(text, &words)) return;
  FUZZ_CHECK(words.count >= 1 && words.count <= shellrun::kMaxWords);
  std::string joined;
  for (int32_t i = 0; i < words.count; ++i) {
    const size_t n = strnlen(words.word[i], shellrun::kWordBytes);
    FUZZ_CHECK(n < static_cast<size_t>(shellrun::kWordBytes));
    FUZZ_CHECK(std::memchr(words.word[i], ' ', n) == nullptr);
    if (i > 0) joined += ' ';
    joined.append(words.word[i], n);
  }
  FUZZ_CHECK(joined == text);
}

}  // namespace

int RunLine(const uint8_t* data, size_t size) {
  char text[shellrun::kMaxText + 1] = "";
  for (size_t i = 0; i < size && i < 4096; ++i) {
    const size_t before = std::strlen(text);
    const shellrun::KeyResult result = shellrun::RunKey(text, data[i]);
    const size_t length = std::strlen(text);
    FUZZ_CHECK(length <= static_cast<size_t>(shellrun::kMaxText));
    FUZZ_CHECK((result == shellrun::kAccept) == (data[i] == 13));
    FUZZ_CHECK(length == before || length == before + 1 || length + 1 == before);
    for (size_t k = 0; k < length; ++k) {
      const unsigned char c = static_cast<unsigned char>(text[k]);
      FUZZ_CHECK(c >= ' ' && c != 0x7F);
    }
    if (result == shellrun::kAccept) CheckSplit(text);
  }
  CheckSplit(text);
  // The splitter on its own takes any text, however long.
  std::string raw(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
  CheckSplit(raw.c_str());
  return 0;
}

}  // namespace fuzzbody
