// The window's title, held between the program's thread and the front end's.
#include "platform/text/window_title.h"

#include <mutex>

#include "platform/text/code_page.h"
#include "platform/text/utf8.h"

namespace windowtitle {
namespace {

constexpr uint32_t kReplacement = 0xFFFD;

struct Title {
  std::mutex lock;
  std::string text = kProgramName;
  uint64_t generation = 0;
};

Title gTitle;

// Bytes an encoder would use for the code point: a longer form is over-long.
size_t EncodedLength(uint32_t codepoint) {
  if (codepoint < 0x80) return 1;
  if (codepoint < 0x800) return 2;
  if (codepoint < 0x10000) return 3;
  return 4;
}

bool Showable(uint32_t codepoint) {
  const bool control = codepoint < 0x20 || (codepoint >= 0x7F && codepoint < 0xA0);
  const bool surrogate = codepoint >= 0xD800 && codepoint <= 0xDFFF;
  return !control && !surrogate && codepoint <= 0x10FFFF;
}

}  // namespace

std::string ValidUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (size_t at = 0; at < bytes.size();) {
    const utf8::Decoded c = utf8::Decode(bytes.substr(at));
    const bool good = c.Valid() && EncodedLength(c.codepoint) == c.length && Showable(c.codepoint);
    if (good) {
      out.append(bytes.substr(at, c.length));
      at += c.length;
    } else {
      // One mark a byte: the bytes after a bad lead are marks of their own.
      utf8::Append(kReplacement, &out);
      ++at;
    }
  }
  return out;
}

void Set(const char* programText, const char* hostText) noexcept {
  std::string text = programText != nullptr ? codepage::ToUtf8(programText) : std::string();
  // The program's text goes through the same check: its control codes stay themselves above.
  text = ValidUtf8(text);
  if (hostText != nullptr) text += ValidUtf8(hostText);
  const std::lock_guard<std::mutex> hold(gTitle.lock);
  if (text == gTitle.text) return;
  gTitle.text = std::move(text);
  ++gTitle.generation;
}

std::string Current() {
  const std::lock_guard<std::mutex> hold(gTitle.lock);
  return gTitle.text;
}

uint64_t Generation() {
  const std::lock_guard<std::mutex> hold(gTitle.lock);
  return gTitle.generation;
}

void Reset() {
  const std::lock_guard<std::mutex> hold(gTitle.lock);
  gTitle.text = kProgramName;
  ++gTitle.generation;
}

}  // namespace windowtitle
