#pragma once
// ASCII letter case, the only case DOS names and the program's keys know: a byte outside a-z
// (A-Z for Lower) is left as it is, so code-page letters and key codes pass through.

namespace ascii {

[[nodiscard]] constexpr char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
[[nodiscard]] constexpr char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
// A key code from ReadKey: a lower-case letter as its capital, every other code unchanged.
[[nodiscard]] constexpr int UpperKey(int key) { return key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key; }

// The first n characters of a and b alike but for the case of letters (both may end earlier,
// at the same place).
[[nodiscard]] constexpr bool SamePrefixNoCase(const char* a, const char* b, int n) {
  for (int i = 0; i < n; ++i) {
    if (Upper(a[i]) != Upper(b[i])) return false;
    if (a[i] == '\0') return true;
  }
  return true;
}
// a and b alike but for the case of letters.
[[nodiscard]] constexpr bool SameNoCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    if (Upper(*a) != Upper(*b)) return false;
    if (*a == '\0') return true;
  }
}

}  // namespace ascii
