// File masks. A star stands for any run of characters wherever it stands: "a*b" fits the parts
// that begin with a and end with b, "a*b*" those that begin with a and hold a b after it.
#include "panels/mask.h"

#include <cstring>

#include "base/ascii.h"

namespace mask {
namespace {

constexpr int kPartBytes = 16;   // an 8.3 name's part is at most 8 characters; masks 12
constexpr int kExtensionMax = 3;

struct Split {
  char base[kPartBytes];
  char extension[kPartBytes];
  bool hasExtension;
};



// Lower case; base up to the first ".", extension after it (at most 3 characters). A name ends
// at its first blank when it has no "."; blanks at the end of an extension are dropped.
void SplitText(const char* text, bool isName, Split& out) {
  out.base[0] = out.extension[0] = '\0';
  out.hasExtension = false;
  const char* dot = std::strchr(text, '.');
  size_t n = 0;
  for (const char* p = text; *p != '\0' && p != dot && n + 1 < kPartBytes; ++p) {
    if (isName && dot == nullptr && *p == ' ') break;
    out.base[n++] = ascii::Lower(*p);
  }
  out.base[n] = '\0';
  if (dot == nullptr) return;
  out.hasExtension = true;
  n = 0;
  for (const char* p = dot + 1; *p != '\0' && n < kExtensionMax; ++p) out.extension[n++] = ascii::Lower(*p);
  while (isName && n > 0 && out.extension[n - 1] == ' ') --n;
  out.extension[n] = '\0';
}

// Classic wildcard walk: on a mismatch, let the last star swallow one more character.
bool Wildcard(const char* part, const char* pattern) {
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*part != '\0') {
    if (*pattern == '*') {
      star = pattern++;
      resume = part;
    } else if (*pattern == *part) {
      ++pattern;
      ++part;
    } else if (star != nullptr) {
      pattern = star + 1;
      part = ++resume;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  return *pattern == '\0';
}

}  // namespace

bool PatternFits(const char* part, const char* pattern) { return Wildcard(part, pattern); }

bool MaskMatch(const char* maskText, const char* name) {
  Split m, n;
  SplitText(maskText, false, m);
  SplitText(name, true, n);
  if (!PatternFits(n.base, m.base)) return false;
  if (!m.hasExtension) return true;
  if (!n.hasExtension) return false;
  return PatternFits(n.extension, m.extension);
}

bool BeginsWith(const char* part, const char* text) {
  return std::strncmp(part, text, std::strlen(text)) == 0;
}

bool EndsWith(const char* part, const char* text) {
  const size_t a = std::strlen(part), b = std::strlen(text);
  return a >= b && std::strcmp(part + a - b, text) == 0;
}

bool Contains(const char* part, const char* text) { return std::strstr(part, text) != nullptr; }

}  // namespace mask
