#pragma once
#include <cstdint>

// The question before a copy replaces a file (ask_overwrite=1): the file's name, the sizes and
// dates of the new and the old file, and four answers. The "all" answers hold until the command
// starts again.
namespace fileops {

enum class OverwriteAnswer : int { kReplace = 0, kSkip = 1, kStop = 2 };

// A copy or move command begins: no "all" answer given yet.
void ForgetOverwriteAnswers();
// Whether the file name in sourceDir may replace what its copy would replace in targetDir:
// kReplace when nothing would be replaced, the question is off or "Overwrite all" was given;
// kSkip for Skip (N) or Skip all; kStop for Esc, the right button or closing the window.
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
