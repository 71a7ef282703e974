// A mask and a name as any bytes (split at the first line feed): the mask test agrees with a
// plain reading of its rule and never reads past either text.
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/bodies.h"
#include "fuzz/fuzz_support.h"
#include "panels/mask.h"

namespace fuzzbody {
namespace {

// A part fits a pattern: "*" any run of characters, every other character only itself.
bool ReferenceFits(const std::string& part, const std::string& pattern) {
  std::vector<char> fits(pattern.size() + 1, 0);  // part[0, i) fits pattern[0, j)
  fits[0] = 1;
  for (size_t j = 1; j <= pattern.size() && pattern[j - 1] == '*'; ++j) fits[j] = 1;
  for (size_t i = 1; i <= part.size(); ++i) {
    std::vector<char> next(pattern.size() + 1, 0);
    for (size_t j = 1; j <= pattern.size(); ++j) {
      if (pattern[j - 1] == '*') {
        next[j] = static_cast<char>(next[j - 1] || fits[j]);
      } else if (pattern[j - 1] == part[i - 1]) {
        next[j] = fits[j - 1];
      }
    }
    fits.swap(next);
  }
  return fits[pattern.size()] != 0;
}

// Each text in a block of its own size, so a read past its zero is caught.
std::vector<char> Text(const std::string& s) {
  std::vector<char> out(s.begin(), s.end());
  out.push_back('\0');
  return out;
}

}  // namespace

int Mask(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  std::string text(reinterpret_cast<const char*>(data), size);
  text = text.substr(0, text.find('\0'));
  const size_t feed = text.find('\n');
  const std::vector<char> maskText = Text(text.substr(0, feed));
  const std::vector<char> name = Text(feed == std::string::npos ? "" : text.substr(feed + 1));
  (void)mask::MaskMatch(maskText.data(), name.data());
  (void)mask::MaskMatch(name.data(), maskText.data());
  FUZZ_CHECK(mask::PatternFits(name.data(), maskText.data()) ==
             ReferenceFits(name.data(), maskText.data()));
  FUZZ_CHECK(mask::PatternFits(name.data(), "*"));
  if (std::strchr(name.data(), '*') == nullptr) FUZZ_CHECK(mask::PatternFits(name.data(), name.data()));
  const bool begins = std::strncmp(name.data(), maskText.data(), std::strlen(maskText.data())) == 0;
  FUZZ_CHECK(mask::BeginsWith(name.data(), maskText.data()) == begins);
  const bool contains = std::string(name.data()).find(maskText.data()) != std::string::npos;
  FUZZ_CHECK(mask::Contains(name.data(), maskText.data()) == contains);
  if (mask::EndsWith(name.data(), maskText.data())) FUZZ_CHECK(contains);
  return 0;
}

}  // namespace fuzzbody
