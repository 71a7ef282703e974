#pragma once
// File masks: does a name fit a mask such as "*.txt", "read*" or "*ea*"?
namespace mask {

// True when name (a short name, "README.TXT", possibly padded with blanks) fits mask, letter
// case aside. Base and extension are tested separately; a mask without extension fits every
// extension. In each part "*" stands for any run of characters, "?" only for itself.
[[nodiscard]] bool MaskMatch(const char* mask, const char* name);

// The pattern test of one part (base or extension) against one pattern.
[[nodiscard]] bool PatternFits(const char* part, const char* pattern);

// The three simple forms on their own, case-sensitive, as the search uses them.
[[nodiscard]] bool BeginsWith(const char* part, const char* text);
[[nodiscard]] bool EndsWith(const char* part, const char* text);
[[nodiscard]] bool Contains(const char* part, const char* text);

}  // namespace mask
