#pragma once
// The swap file: where listings, search results and drive reports are written before the viewer
// shows them. One name for every command that writes, shows or deletes it. The host layer keeps
// the file itself out of the user's C: (in a private directory of the run), under this name.
namespace swapfile {

constexpr char kPath[] = "c:\\fswap.tmp";
constexpr int kNameAt = 3;  // the file name after "c:\"
constexpr const char* kName = kPath + kNameAt;

// True when text names the swap file somewhere, ignoring case (for the messages that quote it).
constexpr bool Quotes(const char* text) {
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
  for (; *text != '\0'; ++text) {
    int i = 0;
    while (kPath[i] != '\0' && upper(text[i]) == upper(kPath[i])) ++i;
    if (kPath[i] == '\0') return true;
  }
  return false;
}

}  // namespace swapfile
