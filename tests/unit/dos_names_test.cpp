// Aliases by the Windows 95 rule, wildcard matching and the names a program may create.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

#include "platform/dos/tables/dos_names.h"

#include "platform/text/code_page.h"

namespace {

// Aliases of a directory's host names, in host-name order as the directory tables give them.
std::vector<std::string> Aliases(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  std::vector<std::string> dos(names.size());
  std::vector<dosnames::AliasName> views(names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    dos[i] = dosnames::HostToDos(names[i], &views[i].exact);
    views[i].dos = dos[i];
  }
  std::vector<dosnames::Alias> aliases;
  dosnames::AssignAliases(views, &aliases);
  std::vector<std::string> out;
  for (const auto& a : aliases) out.emplace_back(a.data());
  return out;
}

std::string AliasOf(const std::vector<std::string>& names, const std::string& name) {
  std::vector<std::string> sorted = names;
  std::sort(sorted.begin(), sorted.end());
  const std::vector<std::string> aliases = Aliases(names);
  for (size_t i = 0; i < sorted.size(); ++i) {
    if (sorted[i] == name) return aliases[i];
  }
  return "<absent>";
}

struct AliasCase {
  std::vector<std::string> directory;
  std::string name;
  std::string alias;
};

TEST(DosNames, AliasesFollowTheWindows95Rule) {
  const std::vector<AliasCase> cases = {
      {{"Program Files"}, "Program Files", "PROGRA~1"},
      {{"Document one.txt", "Document two.txt"}, "Document one.txt", "DOCUME~1.TXT"},
      {{"Document one.txt", "Document two.txt"}, "Document two.txt", "DOCUME~2.TXT"},
      {{"a.b.c.d"}, "a.b.c.d", "ABC~1.D"},
      {{".bashrc"}, ".bashrc", "BASHRC~1"},
      {{"file+name.txt"}, "file+name.txt", "FILE_N~1.TXT"},
      {{"lower.txt"}, "lower.txt", "LOWER.TXT"},
      {{"Makefile"}, "Makefile", "MAKEFILE"},
      {{"archive.tar.gz"}, "archive.tar.gz", "ARCHIV~1.GZ"},
      {{"x.html"}, "x.html", "X~1.HTM"},
      {{"[a];b=c,d"}, "[a];b=c,d", "_A__B_~1"},
      // A real file already named like the first tail pushes the long name to the next one.
      {{"Program Files", "progra~1"}, "Program Files", "PROGRA~2"},
      {{"Program Files", "progra~1"}, "progra~1", "PROGRA~1"},
      // Two names differing only in case: the first in byte order keeps the plain form.
      {{"README.TXT", "readme.txt"}, "README.TXT", "README.TXT"},
      {{"README.TXT", "readme.txt"}, "readme.txt", "README~1.TXT"},
      {{"caf\xC3\xA9.txt"}, "caf\xC3\xA9.txt", "CAF\x90.TXT"},
      {{"ReadMe.Txt"}, "ReadMe.Txt", "README.TXT"},  // letter case is no loss
      {{"a_b.txt"}, "a_b.txt", "A_B.TXT"},
      // Characters DOS cannot hold are shown as "_": such a name always takes a tail, and the
      // real name with "_" keeps its plain alias whichever sorts first.
      {{"what?.txt"}, "what?.txt", "WHAT_~1.TXT"},
      {{"what?.txt", "what_.txt"}, "what?.txt", "WHAT_~1.TXT"},
      {{"what?.txt", "what_.txt"}, "what_.txt", "WHAT_.TXT"},
      {{"what?.txt", "what_.txt", "what*.txt"}, "what*.txt", "WHAT_~1.TXT"},
      {{"what?.txt", "what_.txt", "what*.txt"}, "what?.txt", "WHAT_~2.TXT"},
      {{"a<b>.txt"}, "a<b>.txt", "A_B_~1.TXT"},
      {{"star*.txt"}, "star*.txt", "STAR_~1.TXT"},
      {{"quote\".txt"}, "quote\".txt", "QUOTE_~1.TXT"},
      {{"back\\sl"}, "back\\sl", "BACK_S~1"},
      {{"tab\t"}, "tab\t", "TAB_~1"},
      {{"\xE2\x82\xAC.txt"}, "\xE2\x82\xAC.txt", "_~1.TXT"},  // the euro sign: not in 437
      {{"x\xFF.txt"}, "x\xFF.txt", "X_~1.TXT"},                 // not UTF-8
  };
  for (const AliasCase& c : cases) EXPECT_EQ(AliasOf(c.directory, c.name), c.alias) << c.name;
}

TEST(DosNames, TenAndMoreLettersReachTwoDigitTails) {
  std::vector<std::string> names;
  for (int i = 1; i <= 12; ++i) {
    names.push_back("Letter to the bank " + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".doc");
  }
  EXPECT_EQ(AliasOf(names, "Letter to the bank 01.doc"), "LETTER~1.DOC");
  EXPECT_EQ(AliasOf(names, "Letter to the bank 09.doc"), "LETTER~9.DOC");
  EXPECT_EQ(AliasOf(names, "Letter to the bank 10.doc"), "LETTE~10.DOC");
  EXPECT_EQ(AliasOf(names, "Letter to the bank 12.doc"), "LETTE~12.DOC");
}

TEST(DosNames, AliasesDoNotDependOnReaddirOrder) {
  const std::vector<std::string> a = {"Zeta file.txt", "alpha beta.txt", "Alpha Beta.txt", "x",
                                      "what?.txt", "what_.txt"};
  std::vector<std::string> b = {"what_.txt", "x", "Alpha Beta.txt", "what?.txt", "Zeta file.txt",
                                "alpha beta.txt"};
  for (const std::string& n : a) EXPECT_EQ(AliasOf(a, n), AliasOf(b, n)) << n;
  const std::vector<std::string> all = Aliases(a);
  EXPECT_EQ(std::set<std::string>(all.begin(), all.end()).size(), all.size());
}

TEST(DosNames, ShortPatternsMatchAsFindFirstDoes) {
  struct Case {
    const char* pattern;
    const char* alias;
    bool match;
  } cases[] = {
      {"*.*", "README", true},        {"*.*", "A.TXT", true},
      {"*.TXT", "A.TXT", true},       {"*.txt", "A.TXT", true},
      {"*.TXT", "A.DOC", false},      {"A?.*", "AB.C", true},
      {"A?.*", "A.C", true},          {"A?.*", "ABC.C", false},
      {"*", "README", true},          {"*", "A.TXT", false},
      {"PROGRA~1", "PROGRA~1", true}, {"LONGNAMEXX.*", "LONGNAME.X", true},
  };
  for (const Case& c : cases) {
    std::array<char, 11> form{};
    ASSERT_TRUE(dosnames::ToSearchForm(c.pattern, &form)) << c.pattern;
    EXPECT_EQ(dosnames::MatchShort(form, c.alias), c.match) << c.pattern << " " << c.alias;
  }
}

TEST(DosNames, LongPatternsMatchIgnoringCase) {
  EXPECT_TRUE(dosnames::MatchLong("*.*", "no dot"));
  EXPECT_TRUE(dosnames::MatchLong("*.doc", "Letter to the bank 10.DOC"));
  EXPECT_TRUE(dosnames::MatchLong("letter*", "Letter to the bank"));
  EXPECT_TRUE(dosnames::MatchLong("Makefile.*", "Makefile"));
  EXPECT_FALSE(dosnames::MatchLong("*.txt", "a.doc"));
  EXPECT_TRUE(dosnames::MatchLong("a?c", "ABC"));
  EXPECT_FALSE(dosnames::MatchLong("a?c", "AC"));
}

TEST(DosNames, CreatedShortNamesAreCutAsDosCutsThem) {
  struct Case {
    const char* dos;
    const char* host;  // nullptr: refused
  } cases[] = {
      {"README.TXT", "readme.txt"}, {"LONGFILENAME.TEXT", "longfile.tex"},
      {"NAME.", "name"},            {"A B", nullptr},
      {"A+B.TXT", nullptr},         {"A.B.C", nullptr},
      {"*.TXT", nullptr},           {".", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    std::string host;
    EXPECT_EQ(dosnames::ShortCreateName(c.dos, &host), c.host != nullptr) << c.dos;
    if (c.host != nullptr) {
      EXPECT_EQ(host, c.host);
    }
  }
  std::string host;
  EXPECT_TRUE(dosnames::LongCreateName("Document one.txt", &host));
  EXPECT_EQ(host, "Document one.txt");
  EXPECT_TRUE(dosnames::LongCreateName("caf\x82", &host));
  EXPECT_EQ(host, "caf\xC3\xA9");
  EXPECT_FALSE(dosnames::LongCreateName("a:b", &host));
  EXPECT_FALSE(dosnames::LongCreateName(std::string(256, 'x'), &host));
}

// The sequence of a character outside the code page.
std::string Foreign(uint32_t codepoint) {
  char bytes[codepage::kForeignBytes];
  EXPECT_TRUE(codepage::EncodeForeign(codepoint, bytes));
  return std::string(bytes, codepage::kForeignBytes);
}

TEST(DosNames, HostNamesDosCannotHoldAreShownWithUnderscores) {
  EXPECT_EQ(dosnames::HostToDos("a\\b:c"), "a_b_c");
  EXPECT_EQ(dosnames::HostToDos("\xFF\xFE"), "__");           // not UTF-8
  EXPECT_EQ(dosnames::HostToDos("\xC2\x85"), "_");            // a C1 control
  EXPECT_EQ(dosnames::HostToDos("\xC3\xA9t\xC3\xA9"), "\x82t\x82");
}

// A character outside the code page travels as its sequence, so the long name is exact and leads
// back to the host name; its alias has "_" for it. A name too long for a long-name record in that
// form shows such characters as "_".
TEST(DosNames, CharactersOutsideTheCodePageKeepTheLongNameExact) {
  bool exact = false;
  const std::string euro = dosnames::HostToDos("\xE2\x82\xAC", &exact);  // not in 437
  EXPECT_EQ(euro, Foreign(0x20AC));
  EXPECT_TRUE(exact);
  const std::string kino = dosnames::HostToDos("\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE.txt", &exact);
  EXPECT_TRUE(exact);
  EXPECT_EQ(dosnames::DosToHost(kino), "\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE.txt");
  std::string host;
  EXPECT_TRUE(dosnames::LongCreateName(kino, &host));
  EXPECT_EQ(host, "\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE.txt");
  std::string name, ext;
  dosnames::BasisName(kino, &name, &ext);
  EXPECT_EQ(name + "." + ext, "____.TXT");
  EXPECT_TRUE(dosnames::MatchLong("*" + Foreign(0x43E) + ".TXT", kino));
  EXPECT_TRUE(dosnames::MatchLong("???" + Foreign(0x43E) + ".txt", kino));
  EXPECT_FALSE(dosnames::MatchLong("???" + Foreign(0x41E) + ".txt", kino)) << "no case for sequences";
  EXPECT_EQ(dosnames::Upper(kino), kino.substr(0, kino.size() - 3) + "TXT");
  std::string longCyrillic;
  for (int i = 0; i < 100; ++i) longCyrillic += "\xD0\x96";
  EXPECT_EQ(dosnames::HostToDos(longCyrillic, &exact), std::string(100, '_'));
  EXPECT_FALSE(exact);
}

// Under code page 866 a Cyrillic name is its own text and its alias Cyrillic, by the same rule.
TEST(DosNames, CodePage866GivesCyrillicAliases) {
  ASSERT_TRUE(codepage::Select(866));
  const std::string report = dosnames::HostToDos("\xD0\x9E\xD1\x82\xD1\x87\xD1\x91\xD1\x82 \xD0\xB7\xD0\xB0 \xD0\xBC\xD0\xB0\xD0\xB9.txt");
  const std::string kino = dosnames::HostToDos("\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE");
  std::vector<dosnames::Alias> aliases;
  dosnames::AssignAliases({{report, true}, {kino, true}}, &aliases);
  EXPECT_EQ(codepage::ToUtf8(aliases[0].data()), "\xD0\x9E\xD0\xA2\xD0\xA7\xD0\x81\xD0\xA2\xD0\x97~1.TXT");
  EXPECT_EQ(codepage::ToUtf8(aliases[1].data()), "\xD0\x9A\xD0\x98\xD0\x9D\xD0\x9E");
  ASSERT_TRUE(codepage::Select(codepage::kDefault));
}

// Each printable ASCII character as the text of a name and whether that text is exact: DOS's
// path characters replaced, every other one kept, and so too controls and DEL.
TEST(DosNames, AsciiNamesAreTheirOwnTextButForPathCharacters) {
  for (int c = 1; c < 0x80; ++c) {
    const std::string host = std::string("a") + static_cast<char>(c) + "b";
    const bool special = c < 0x20 || c == 0x7F || std::string("\\/:*?\"<>|").find(static_cast<char>(c)) != std::string::npos;
    bool exact = false;
    EXPECT_EQ(dosnames::HostToDos(host, &exact), special ? std::string("a_b") : host) << c;
    EXPECT_EQ(exact, !special) << c;
  }
}

}  // namespace
