#pragma once
// Names of the DOS file services: texts in the code page in force for host names, the 8.3 aliases by the
// Windows 95 rule, name checks for the names a program creates, and wildcard matching.
// Internal to the DOS file services (platform/dos/); pure functions, no host calls.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dosnames {

using Alias = std::array<char, 13>;  // "NAME.EXT" and its zero; empty when none could be given

// A host name (UTF-8, or any bytes) as a DOS long name in the code page in force: a character it
// lacks as its sequence (see codepage::NextChar; "_" where the name would grow too long for a
// long-name record), bytes that are no UTF-8, control characters and those DOS paths cannot
// hold (\ / : * ? " < > |) as "_".
// exact, when given, tells whether the text stands for the host name exactly (nothing replaced).
[[nodiscard]] std::string HostToDos(std::string_view host, bool* exact = nullptr);
// A DOS long name (code page 437) as a host name (UTF-8).
[[nodiscard]] std::string DosToHost(std::string_view dos);
// Upper case as the DOS country table of code page 437 gives it.
[[nodiscard]] uint8_t Upper(uint8_t c);
[[nodiscard]] std::string Upper(std::string_view text);
[[nodiscard]] bool EqualIgnoringCase(std::string_view a, std::string_view b);

// True when the name is a valid 8.3 name apart from letter case ("lower.txt", "README").
[[nodiscard]] bool IsValidShort(std::string_view dos);
// The Windows 95 basis name: upper case, invalid characters and + , ; = [ ] as "_", blanks and
// every dot but the last skipped, leading dots dropped; at most 8 + 3 characters.
void BasisName(std::string_view dos, std::string* name, std::string* ext);
// The basis name with a numeric tail ("PROGRA~1", "LETTE~10.DOC").
[[nodiscard]] std::string WithTail(const std::string& name, const std::string& ext, int tail);
// A name of a directory as the alias rule sees it: its long name in code page 437, and whether
// that text is the host name exactly (see HostToDos).
struct AliasName {
  std::string_view dos;
  bool exact = true;
};
// Aliases of one directory's names, given in a fixed order (the caller sorts): names that are
// exactly a valid 8.3 name first claim their upper-case form, then the others take their basis
// name with the lowest free tail, so the result depends only on the set of names. A name that
// lost characters on its way to code page 437 always takes a tail: its basis is no more its own
// than the name's whose text it happens to match ("what?.txt" beside "what_.txt").
void AssignAliases(const std::vector<AliasName>& names, std::vector<Alias>* aliases);

// Wildcards: '*' or '?' in the text.
[[nodiscard]] bool HasWildcards(std::string_view text);
// The 11-character search form of an 8.3 pattern ("*.TXT" -> "????????TXT"); false when the
// pattern cannot be an 8.3 pattern.
[[nodiscard]] bool ToSearchForm(std::string_view pattern, std::array<char, 11>* form);
// Matches an alias against a search form as DOS find-first does ('?' matches anything).
[[nodiscard]] bool MatchShort(const std::array<char, 11>& form, const char* alias);
// Matches a long name as the long-name find does: '*' and '?' ignoring case, "*.*" matches
// every name, with or without a dot.
[[nodiscard]] bool MatchLong(std::string_view pattern, std::string_view name);

// The host name for a name created through the 8.3 services: trailing dots and blanks gone,
// name part cut to 8 and extension to 3 characters as DOS does, letters in lower case (the
// alias shows them upper case). False when the name has characters an 8.3 name cannot hold.
[[nodiscard]] bool ShortCreateName(std::string_view dos, std::string* host);
// The host name for a name created through the long-name services; false when invalid.
[[nodiscard]] bool LongCreateName(std::string_view dos, std::string* host);
// A path component as DOS takes it: trailing dots and blanks stripped ("." and ".." kept).
[[nodiscard]] std::string_view StripComponent(std::string_view component);

}  // namespace dosnames
