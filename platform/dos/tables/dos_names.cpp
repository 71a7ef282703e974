// Code page 437 names, the Windows 95 alias rule and wildcard matching.
#include "platform/dos/tables/dos_names.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "platform/machine/text_screen.h"
#include "platform/text/code_page.h"
#include "platform/text/utf8.h"

namespace dosnames {
namespace {

constexpr int kMaxTail = 999999;
constexpr size_t kMaxHostName = 255;
constexpr size_t kMaxLongText = 259;  // a long name's text in a DOS record, without its zero

// Each byte's kind, looked up once per character of every listed name.
enum : uint8_t { kPathSpecial = 1, kShortChar = 2 };
struct CharKinds {
  std::array<uint8_t, 256> kind{};
  constexpr CharKinds() {
    for (int c = 0; c < 256; ++c) {
      const bool letterOrDigit = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
      if (c < 0x20 || c == 0x7F) kind[static_cast<size_t>(c)] |= kPathSpecial;
      if (c >= 0x80 || letterOrDigit) kind[static_cast<size_t>(c)] |= kShortChar;
    }
    for (const char c : std::string_view("\\/:*?\"<>|")) kind[static_cast<uint8_t>(c)] |= kPathSpecial;
    for (const char c : std::string_view("!#$%&'()-@^_`{}~")) kind[static_cast<uint8_t>(c)] |= kShortChar;
  }
};
constexpr CharKinds kCharKinds;

// Characters a DOS path cannot hold in a name at all.
bool IsPathSpecial(uint8_t c) { return (kCharKinds.kind[c] & kPathSpecial) != 0; }

// Characters allowed in an 8.3 name: letters, digits, the high half and a few signs.
bool IsShortChar(uint8_t c) { return (kCharKinds.kind[c] & kShortChar) != 0; }

// A name of printable ASCII only, none of it special, is its own code page 437 text.
bool PlainAscii(std::string_view host) {
  for (const char ch : host) {
    const auto c = static_cast<uint8_t>(ch);
    if (c >= 0x7F || IsPathSpecial(c)) return false;
  }
  return true;
}

// The basis character for one code page 437 byte of a name.
char BasisChar(uint8_t c) {
  const uint8_t upper = Upper(c);
  return static_cast<char>(IsShortChar(upper) ? upper : '_');
}

}  // namespace

std::string HostToDos(std::string_view host, bool* exact) {
  if (PlainAscii(host)) {
    if (exact != nullptr) *exact = true;
    return std::string(host);
  }
  std::string out;
  out.reserve(host.size());
  for (const bool foreign : {true, false}) {
    out.clear();
    size_t at = 0;
    while (at < host.size()) {
      const utf8::Decoded c = utf8::Decode(host.substr(at));
      at += c.length;
      const uint8_t b = c.Valid() ? codepage::FromUnicode(c.codepoint) : 0;
      char sequence[codepage::kForeignBytes];
      if (b != 0 && !IsPathSpecial(b)) {
        out.push_back(static_cast<char>(b));
      } else if (b == 0 && foreign && c.Valid() && c.codepoint >= 0xA0 &&
                 codepage::EncodeForeign(c.codepoint, sequence)) {
        out.append(sequence, codepage::kForeignBytes);
      } else {
        out.push_back('_');
      }
    }
    // A name whose sequences make it too long for a long-name record shows them as "_".
    if (out.size() <= kMaxLongText) break;
  }
  // Exact when the text leads back to the very same bytes: nothing replaced, and no byte
  // sequence that merely decodes to the same characters (an over-long UTF-8 form).
  if (exact != nullptr) *exact = DosToHost(out) == host;
  return out;
}

std::string DosToHost(std::string_view dos) { return codepage::ToUtf8(dos); }

uint8_t Upper(uint8_t c) { return codepage::Upper(c); }

// Upper case leaves the sequences of characters outside the code page as they are.
std::string Upper(std::string_view text) {
  std::string out(text);
  for (size_t at = 0; at < out.size();) {
    const size_t length = codepage::NextChar(std::string_view(out).substr(at)).length;
    if (length == 1) out[at] = static_cast<char>(Upper(static_cast<uint8_t>(out[at])));
    at += length;
  }
  return out;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && Upper(a) == Upper(b);
}

bool IsValidShort(std::string_view dos) {
  const size_t dot = dos.find('.');
  const std::string_view name = dos.substr(0, dot);
  const std::string_view ext = dot == std::string_view::npos ? std::string_view() : dos.substr(dot + 1);
  if (name.empty() || name.size() > 8 || ext.size() > 3) return false;
  if (dot != std::string_view::npos && ext.empty()) return false;
  for (const char ch : name) {
    if (!IsShortChar(static_cast<uint8_t>(ch))) return false;
  }
  for (const char ch : ext) {
    if (!IsShortChar(static_cast<uint8_t>(ch))) return false;
  }
  return true;
}

void BasisName(std::string_view dos, std::string* name, std::string* ext) {
  name->clear();
  ext->clear();
  size_t start = 0;
  while (start < dos.size() && dos[start] == '.') ++start;
  const std::string_view rest = dos.substr(start);
  const size_t dot = rest.rfind('.');
  const std::string_view base = rest.substr(0, dot);
  // A character outside the code page is one "_", as any other an 8.3 name cannot hold.
  const auto take = [](std::string_view part, size_t most, std::string* out) {
    for (size_t at = 0; at < part.size();) {
      const codepage::TextChar c = codepage::NextChar(part.substr(at));
      const char ch = part[at];
      at += c.length;
      if (ch == ' ' || ch == '.') continue;
      if (out->size() < most) out->push_back(c.foreign ? '_' : BasisChar(static_cast<uint8_t>(ch)));
    }
  };
  take(base, 8, name);
  if (dot != std::string_view::npos) take(rest.substr(dot + 1), 3, ext);
  if (name->empty()) name->push_back('_');
}

std::string WithTail(const std::string& name, const std::string& ext, int tail) {
  const std::string suffix = std::string("~").append(std::to_string(tail));
  std::string out = name.substr(0, 8 - suffix.size()) + suffix;
  if (!ext.empty()) out.append(".").append(ext);
  return out;
}

void AssignAliases(const std::vector<AliasName>& names, std::vector<Alias>* aliases) {
  aliases->assign(names.size(), Alias{});
  std::unordered_set<std::string> taken;
  taken.reserve(names.size() * 2);
  std::vector<size_t> tailed;
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i].exact && IsValidShort(names[i].dos)) {
      const std::string upper = Upper(names[i].dos);
      if (taken.insert(upper).second) {
        std::memcpy((*aliases)[i].data(), upper.c_str(), upper.size() + 1);
        continue;
      }
    }
    tailed.push_back(i);
  }
  // Every basis that begins with the same prefix shares the aliases "PREFIX~N.EXT" of one tail
  // width, so the next tail worth trying is kept per prefix and extension: every tail below it
  // is taken. (Kept per basis, 100,000 names such as "file12345" retried the same taken
  // aliases over and over.)
  std::unordered_map<std::string, int> nextTail;
  for (const size_t i : tailed) {
    std::string name;
    std::string ext;
    BasisName(names[i].dos, &name, &ext);
    for (int tail = 1, widthEnd = 10; tail <= kMaxTail; widthEnd *= 10) {
      const size_t digits = std::to_string(tail).size();
      int& next = nextTail[name.substr(0, 7 - digits).append(".").append(ext)];
      if (next < tail) next = tail;
      for (; next < widthEnd && next <= kMaxTail; ++next) {
        std::string alias = WithTail(name, ext, next);
        if (taken.insert(alias).second) {
          std::memcpy((*aliases)[i].data(), alias.c_str(), alias.size() + 1);
          ++next;
          tail = kMaxTail + 1;
          break;
        }
      }
      if (tail <= kMaxTail) tail = widthEnd;
    }
  }
}

bool HasWildcards(std::string_view text) {
  // A plain loop: find_first_of searches the set once per character.
  return std::any_of(text.begin(), text.end(), [](char ch) { return ch == '*' || ch == '?'; });
}

bool ToSearchForm(std::string_view pattern, std::array<char, 11>* form) {
  form->fill(' ');
  const size_t dot = pattern.find('.');
  const std::string_view name = pattern.substr(0, dot);
  const std::string_view ext = dot == std::string_view::npos ? std::string_view() : pattern.substr(dot + 1);
  if (ext.find('.') != std::string_view::npos) return false;
  const auto fill = [&](std::string_view part, size_t offset, size_t width) {
    size_t at = 0;
    for (const char ch : part) {
      if (at >= width) break;
      if (ch == '*') {
        while (at < width) (*form)[offset + at++] = '?';
        break;
      }
      (*form)[offset + at++] = static_cast<char>(Upper(static_cast<uint8_t>(ch)));
    }
  };
  fill(name, 0, 8);
  fill(ext, 8, 3);
  return !name.empty() || dot != std::string_view::npos;
}

bool MatchShort(const std::array<char, 11>& form, const char* alias) {
  std::array<char, 11> name;
  name.fill(' ');
  const char* dot = std::strchr(alias, '.');
  const size_t nameLength = dot != nullptr ? static_cast<size_t>(dot - alias) : std::strlen(alias);
  std::memcpy(name.data(), alias, nameLength < 8 ? nameLength : 8);
  if (dot != nullptr) {
    const size_t extLength = std::strlen(dot + 1);
    std::memcpy(name.data() + 8, dot + 1, extLength < 3 ? extLength : 3);
  }
  for (size_t i = 0; i < 11; ++i) {
    if (form[i] != '?' && form[i] != name[i]) return false;
  }
  return true;
}

bool MatchLong(std::string_view pattern, std::string_view name) {
  if (pattern == "*.*" || pattern == "*") return true;
  // A trailing ".*" also matches names without a dot, as on Windows.
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
      name.find('.') == std::string_view::npos &&
      MatchLong(pattern.substr(0, pattern.size() - 2), name)) {
    return true;
  }
  // Compared character by character: a sequence of a character outside the code page is one.
  const auto length = [](std::string_view text, size_t at) { return codepage::NextChar(text.substr(at)).length; };
  const auto same = [&](size_t p, size_t n) {
    const size_t lp = length(pattern, p);
    const size_t ln = length(name, n);
    if (lp != ln) return false;
    if (lp > 1) return pattern.substr(p, lp) == name.substr(n, ln);
    return Upper(static_cast<uint8_t>(pattern[p])) == Upper(static_cast<uint8_t>(name[n]));
  };
  size_t p = 0;
  size_t n = 0;
  size_t starP = std::string_view::npos;
  size_t starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || same(p, n))) {
      n += length(name, n);
      p += pattern[p] == '?' ? 1 : length(pattern, p);
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      starN += length(name, starN);
      n = starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool ShortCreateName(std::string_view dos, std::string* host) {
  host->clear();
  dos = StripComponent(dos);
  if (dos.empty() || dos == "." || dos == "..") return false;
  const size_t dot = dos.find('.');
  std::string_view name = dos.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : dos.substr(dot + 1);
  if (name.empty() || ext.find('.') != std::string_view::npos) return false;
  for (const char ch : dos) {
    if (ch != '.' && !IsShortChar(static_cast<uint8_t>(ch))) return false;
  }
  name = name.substr(0, 8);
  ext = ext.substr(0, 3);
  std::string text(name);
  if (!ext.empty()) text.append(".").append(ext);
  for (char& ch : text) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  *host = DosToHost(text);
  return true;
}

bool LongCreateName(std::string_view dos, std::string* host) {
  host->clear();
  dos = StripComponent(dos);
  if (dos.empty() || dos == "." || dos == "..") return false;
  for (size_t at = 0; at < dos.size();) {
    const codepage::TextChar c = codepage::NextChar(dos.substr(at));
    if (!c.foreign && IsPathSpecial(static_cast<uint8_t>(dos[at]))) return false;
    at += c.length;
  }
  std::string out = DosToHost(dos);
  if (out.size() > kMaxHostName) return false;
  *host = std::move(out);
  return true;
}

std::string_view StripComponent(std::string_view component) {
  if (component == "." || component == "..") return component;
  while (!component.empty() && (component.back() == '.' || component.back() == ' ')) {
    component.remove_suffix(1);
  }
  return component;
}

}  // namespace dosnames
