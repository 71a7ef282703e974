#pragma once
// Bounded text copies into the program's fixed-size buffers: a text that does not fit is refused
// and never written past the buffer; only AppendTextCut, for messages, cuts (and says so).
#include <cstdint>

namespace text {

// Copies text into out (size bytes); false, with out left empty, when it does not fit.
[[nodiscard]] bool CopyText(char* out, int32_t size, const char* text);
// Appends text to the text already in out (size bytes); false, with out unchanged, when the
// result would not fit.
[[nodiscard]] bool AppendText(char* out, int32_t size, const char* text);
// Appends as much of text as fits and cuts the rest silently: only for what is shown (status
// line messages), never for a name or a path that is acted on.
void AppendTextCut(char* out, int32_t size, const char* text);

}  // namespace text
