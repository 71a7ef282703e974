#pragma once
// The window's title. The program sets it (where the user is); the window front end shows it
// and the headless runner prints it for the script's "title".
#include <cstdint>
#include <string>
#include <string_view>

namespace windowtitle {

// The title before the program has set one.
constexpr char kProgramName[] = "Korvale Manager";

// The program's side: the title becomes programText (code page 437, the program's own text)
// followed by hostText (host bytes, any: what is not UTF-8 shows as U+FFFD). Either may be
// null or empty. Safe from the program's thread while the front end reads.
void Set(const char* programText, const char* hostText) noexcept;

// The front ends' side: the title as UTF-8.
[[nodiscard]] std::string Current();
// Bumped on every change of the title, so the window sets its title only when it changed.
[[nodiscard]] uint64_t Generation();
// Back to kProgramName (tests).
void Reset();

// Host bytes as valid UTF-8: every byte of what is no character (a stray byte, a sequence cut
// short, an over-long or surrogate form) and every control character becomes U+FFFD, so a bad
// name still shows where and how much of it is bad.
[[nodiscard]] std::string ValidUtf8(std::string_view bytes);

}  // namespace windowtitle
