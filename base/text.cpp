// Bounded text copies.
#include "base/text.h"

#include <cstring>

namespace text {

// "ABC" fits size 4 (three characters and the zero) but not size 3, where out is left empty. When
// size <= 0, nothing is written.
bool CopyText(char* out, int32_t size, const char* text) {
  const size_t length = std::strlen(text);
  if (size <= 0) return false;
  if (length + 1 > static_cast<size_t>(size)) {
    out[0] = '\0';
    return false;
  }
  std::memcpy(out, text, length + 1);
  return true;
}

// out must already hold a zero-terminated text.
bool AppendText(char* out, int32_t size, const char* text) {
  const size_t used = std::strlen(out);
  const size_t length = std::strlen(text);
  if (size <= 0 || used + length + 1 > static_cast<size_t>(size)) return false;
  std::memcpy(out + used, text, length + 1);
  return true;
}

// Stops at size - 1 characters so the zero always fits. With out "AB", size 4 and text "CDE", the
// result is "ABC".
void AppendTextCut(char* out, int32_t size, const char* text) {
  if (size <= 0) return;
  size_t length = std::strlen(out);
  while (*text != '\0' && length + 1 < static_cast<size_t>(size)) out[length++] = *text++;
  out[length] = '\0';
}

}  // namespace text
