// Host names as any bytes (one per line, the first line also a search pattern): the code page 437
// texts, the 8.3 aliases of a directory holding them, wildcard matching and the names made on
// the host for names the program creates.
#include <array>
#include <map>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/bodies.h"
#include "fuzz/fuzz_support.h"
#include "platform/dos/tables/dos_names.h"
#include "platform/text/code_page.h"

namespace fuzzbody {
namespace {

constexpr size_t kMaxNames = 300;

bool PathSpecial(uint8_t c) {
  return c < 0x20 || c == 0x7F || std::strchr("\\/:*?\"<>|", c) != nullptr;
}

// MatchLong's rule read plainly: '*' any run, '?' any one character, letters compared as DOS
// upper case; "*" and "*.*" match every name, and a trailing ".*" also matches a name without
// a dot.
bool ReferenceMatch(std::string_view pattern, std::string_view name) {
  if (pattern == "*" || pattern == "*.*") return true;
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
      name.find('.') == std::string_view::npos &&
      ReferenceMatch(pattern.substr(0, pattern.size() - 2), name)) {
    return true;
  }
  // Characters, a sequence of one the code page lacks as one.
  const auto chars = [](std::string_view text) {
    std::vector<std::string_view> out;
    for (size_t at = 0; at < text.size();) {
      const size_t length = codepage::NextChar(text.substr(at)).length;
      out.push_back(text.substr(at, length));
      at += length;
    }
    return out;
  };
  const std::vector<std::string_view> pat = chars(pattern);
  const std::vector<std::string_view> nam = chars(name);
  const auto same = [](std::string_view p, std::string_view n) {
    if (p.size() != 1 || n.size() != 1) return p == n;
    return dosnames::Upper(static_cast<uint8_t>(p[0])) == dosnames::Upper(static_cast<uint8_t>(n[0]));
  };
  // fits[j]: name[0, i) fits pattern[0, j).
  std::vector<char> fits(pat.size() + 1, 0);
  fits[0] = 1;
  for (size_t j = 1; j <= pat.size() && pat[j - 1] == "*"; ++j) fits[j] = 1;
  for (size_t i = 1; i <= nam.size(); ++i) {
    std::vector<char> next(pat.size() + 1, 0);
    for (size_t j = 1; j <= pat.size(); ++j) {
      if (pat[j - 1] == "*") {
        next[j] = static_cast<char>(next[j - 1] || fits[j]);
      } else if (pat[j - 1] == "?" || same(pat[j - 1], nam[i - 1])) {
        next[j] = fits[j - 1];
      }
    }
    fits.swap(next);
  }
  return fits[pat.size()] != 0;
}

void CheckName(const std::string& host, std::string_view pattern) {
  const std::string dos = dosnames::HostToDos(host);
  // A character the code page lacks travels as a three-byte sequence, which stands for at least
  // two bytes of UTF-8; its lead byte is a control code no other character of the text uses.
  FUZZ_CHECK(dos.size() <= host.size() / 2 * 3 + host.size() % 2);
  for (size_t at = 0; at < dos.size();) {
    const codepage::TextChar c = codepage::NextChar(std::string_view(dos).substr(at));
    if (!c.foreign) FUZZ_CHECK(!PathSpecial(static_cast<uint8_t>(dos[at])));
    at += c.length;
  }
  // The DOS text survives the way to the host and back.
  FUZZ_CHECK(dosnames::HostToDos(dosnames::DosToHost(dos)) == dos);

  std::string base, ext;
  dosnames::BasisName(dos, &base, &ext);
  FUZZ_CHECK(!base.empty() && base.size() <= 8 && ext.size() <= 3);
  FUZZ_CHECK(dosnames::IsValidShort(ext.empty() ? base : base + "." + ext));
  for (const int tail : {1, 9, 10, 99999, 999999}) {
    const std::string tailed = dosnames::WithTail(base, ext, tail);
    FUZZ_CHECK(dosnames::IsValidShort(tailed) && tailed.size() <= 12);
  }

  FUZZ_CHECK(dosnames::MatchLong(pattern, dos) == ReferenceMatch(pattern, dos));
  if (!dosnames::HasWildcards(dos)) FUZZ_CHECK(dosnames::MatchLong(dos, dos));
  FUZZ_CHECK(dosnames::MatchLong("*", dos));

  // Names made on the host: never empty, ".", "..", a path or a text with a zero byte.
  std::string made;
  for (const bool shortName : {true, false}) {
    const bool ok = shortName ? dosnames::ShortCreateName(host, &made)
                              : dosnames::LongCreateName(host, &made);
    if (!ok) {
      FUZZ_CHECK(made.empty());
      continue;
    }
    FUZZ_CHECK(!made.empty() && made != "." && made != ".." && made.size() <= 255);
    FUZZ_CHECK(made.find('/') == std::string::npos && made.find('\0') == std::string::npos);
    if (shortName) {
      FUZZ_CHECK(dosnames::IsValidShort(dosnames::Upper(dosnames::HostToDos(made))));
    }
  }
  const std::string_view stripped = dosnames::StripComponent(host);
  FUZZ_CHECK(stripped.size() <= host.size());
}

}  // namespace

int DosNames(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> hosts;
  for (size_t at = 0; at <= text.size() && hosts.size() < kMaxNames;) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    hosts.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  const std::string pattern = hosts.front();
  for (const std::string& host : hosts) CheckName(host, pattern);

  // One directory: the distinct host names (not empty, "." or "..") in the sorted order the
  // caller gives, each with its code page 437 text and whether that text is exact.
  std::set<std::string> distinct;
  for (const std::string& host : hosts) {
    if (!host.empty() && host != "." && host != "..") distinct.insert(host);
  }
  const std::vector<std::string> names(distinct.begin(), distinct.end());
  std::vector<std::string> dos(names.size());
  std::vector<dosnames::AliasName> views(names.size());
  std::set<std::string> exactTexts;  // no two host names are exactly the same text
  for (size_t i = 0; i < names.size(); ++i) {
    dos[i] = dosnames::HostToDos(names[i], &views[i].exact);
    views[i].dos = dos[i];
    if (views[i].exact) FUZZ_CHECK(exactTexts.insert(dos[i]).second);
  }
  std::vector<dosnames::Alias> aliases;
  dosnames::AssignAliases(views, &aliases);
  FUZZ_CHECK(aliases.size() == names.size());
  // The rule read plainly: a name that is exactly a valid 8.3 name takes its upper-case form
  // unless an earlier exact spelling of it took it; every other name takes a numeric tail.
  std::map<std::string, size_t> claimer;
  for (size_t i = 0; i < names.size(); ++i) {
    if (views[i].exact && dosnames::IsValidShort(dos[i])) claimer.emplace(dosnames::Upper(dos[i]), i);
  }
  std::set<std::string> seen;
  std::array<char, 11> form{};
  const bool patternOk = dosnames::ToSearchForm(pattern, &form);
  for (size_t i = 0; i < names.size(); ++i) {
    const char* alias = aliases[i].data();
    const size_t length = strnlen(alias, aliases[i].size());
    FUZZ_CHECK(length > 0 && length < aliases[i].size());
    FUZZ_CHECK(dosnames::IsValidShort(alias) && dosnames::Upper(alias) == alias);
    FUZZ_CHECK(seen.insert(alias).second);
    const auto claimed = claimer.find(dosnames::Upper(dos[i]));
    if (claimed != claimer.end() && claimed->second == i) {
      FUZZ_CHECK(alias == claimed->first);
    } else {
      FUZZ_CHECK(std::strchr(alias, '~') != nullptr);
    }
    std::array<char, 11> own{};
    FUZZ_CHECK(dosnames::ToSearchForm(alias, &own));
    FUZZ_CHECK(dosnames::MatchShort(own, alias));
    if (patternOk) (void)dosnames::MatchShort(form, alias);
  }
  return 0;
}

}  // namespace fuzzbody
