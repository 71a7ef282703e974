#pragma once
#include <cstdint>

// The question before a copy replaces a file (ask_overwrite=1): the file's name, the sizes and
// dates of the new and the old file, and four answers. The "all" answers hold until the command
// starts again.
namespace fileops {

// kNoTarget: nothing to replace as far as the listings show; should a file take the name before
// the copy does, the copy asks then (AskOverwrite again).
enum class OverwriteAnswer : int { kReplace = 0, kSkip = 1, kStop = 2, kNoTarget = 3 };

// A copy or move command begins: no "all" answer given yet.
void ForgetOverwriteAnswers();
// Whether the file name in sourceDir may replace what its copy would replace in targetDir:
// kNoTarget when nothing would be replaced; kReplace for Overwrite, or without a question when
// the question is off or "Overwrite all" was given; kSkip for Skip (N) or Skip all; kStop for
// Esc, the right button or closing the window.
[[nodiscard]] OverwriteAnswer AskOverwrite(const char* name, const char* sourceDir, const char* targetDir);

// A file's size and DOS date and time, as the question shows them.
struct FileFacts {
  uint64_t size = 0;
  uint16_t date = 0;
  uint16_t time = 0;
};
// The same question about a file known by its facts alone (an archive's file over what is
// there): kReplace when the question is off or "Overwrite all" was given, without asking.
[[nodiscard]] OverwriteAnswer AskOverwriteOf(const char* name, const FileFacts& newer, const FileFacts& older);

}  // namespace fileops
