// The directory tables follow every change: changes made through the DOS services refresh only
// what they touched, changes from outside make the table be read again.
#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <thread>

#include "dos_fixture.h"
#include "platform/dos/helper/dir_readahead.h"
#include "platform/dos/tables/dos_table_check.h"
#include "platform/host/dos_faults.h"
#include "platform/host/xattr_keys.h"
#include "tests/unit/host_call_budget.h"

namespace {

class DosTables : public DosFixture {
 protected:
  // The size find-first reports for a DOS name; -1 when it is not listed.
  static int64_t ListedSize(const char* path) {
    dos::FindData data;
    if (dos::FindFirst(path, 0x37, &data) != dos::kOk) return -1;
    const auto size = static_cast<int64_t>(data.size);
    dos::FindClose(&data);
    return size;
  }
  static bool Listed(const std::vector<std::string>& names, const char* name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  }
};

TEST_F(DosTables, ChangesThroughTheServicesShowAtOnce) {
  Write("a.txt", "aaa");
  Write("b.txt", "bbbb");
  Mount();
  ASSERT_EQ(ListedSize("C:\\A.TXT"), 3);

  int handle = -1;
  ASSERT_EQ(dos::Create("C:\\NEW.TXT", 0, &handle), dos::kOk);
  EXPECT_TRUE(Listed(List("C:\\*.*"), "NEW.TXT"));
  int done = 0;
  ASSERT_EQ(dos::Write(handle, "12345", 5, &done), dos::kOk);
  EXPECT_EQ(ListedSize("C:\\NEW.TXT"), 5);  // a write shows before the file is closed
  ASSERT_EQ(dos::Write(handle, "678", 3, &done), dos::kOk);
  dos::Close(handle);
  EXPECT_EQ(ListedSize("C:\\NEW.TXT"), 8);

  ASSERT_EQ(dos::Rename("C:\\NEW.TXT", "C:\\OLD.TXT"), dos::kOk);
  const auto names = List("C:\\*.*");
  EXPECT_FALSE(Listed(names, "NEW.TXT"));
  EXPECT_TRUE(Listed(names, "OLD.TXT"));
  EXPECT_EQ(ListedSize("C:\\OLD.TXT"), 8);

  ASSERT_EQ(dos::Delete("C:\\A.TXT"), dos::kOk);
  EXPECT_EQ(ListedSize("C:\\A.TXT"), -1);
  ASSERT_EQ(dos::SetAttributes("C:\\B.TXT", dos::kAttrReadOnly), dos::kOk);
  uint8_t attribute = 0;
  ASSERT_EQ(dos::GetAttributes("C:\\B.TXT", &attribute), dos::kOk);
  EXPECT_EQ(attribute & dos::kAttrReadOnly, dos::kAttrReadOnly);
}

TEST_F(DosTables, AFileReplacedFromOutsideIsReadAgain) {
  Write("keep.txt", "12");
  Write("swap.txt", "12");
  Mount();
  ASSERT_EQ(ListedSize("C:\\SWAP.TXT"), 2);
  // Another program replaces swap.txt by a new file under the same name (as editors save), and
  // this layer changes another file of the directory at the same moment.
  Write("swap.new", "123456789");
  std::filesystem::rename(Host("swap.new"), Host("swap.txt"));
  ASSERT_EQ(dos::SetAttributes("C:\\KEEP.TXT", dos::kAttrArchive), dos::kOk);
  EXPECT_EQ(ListedSize("C:\\SWAP.TXT"), 9);
  EXPECT_EQ(ListedSize("C:\\KEEP.TXT"), 2);
}

TEST_F(DosTables, NamesAddedFromOutsideAppearWithTheLayersOwn) {
  Write("one.txt", "1");
  Mount();
  ASSERT_EQ(ListedSize("C:\\ONE.TXT"), 1);
  Write("two.txt", "22");
  int handle = -1;
  ASSERT_EQ(dos::Create("C:\\THREE.TXT", 0, &handle), dos::kOk);
  dos::Close(handle);
  const auto names = List("C:\\*.*");
  EXPECT_TRUE(Listed(names, "ONE.TXT"));
  EXPECT_TRUE(Listed(names, "TWO.TXT"));
  EXPECT_TRUE(Listed(names, "THREE.TXT"));
}

TEST_F(DosTables, AliasesStayConsistentAsLongNamesComeAndGo) {
  Write("Document one.txt", "1");
  Mount();
  ASSERT_EQ(ReadDos("C:\\DOCUME~1.TXT"), "1");
  ASSERT_EQ(dos::LfnMakeDirectory("C:\\Document folder"), dos::kOk);
  // Every name has exactly one alias, and each alias opens its own entry.
  const auto names = List("C:\\DOCUME*.*");
  EXPECT_EQ(names.size(), 2u);
  for (const std::string& name : names) {
    uint8_t attribute = 0;
    ASSERT_EQ(dos::GetAttributes(("C:\\" + name).c_str(), &attribute), dos::kOk) << name;
  }
}

// Every entry of C:\ as "alias|long name|attribute|size", in listing order.
std::vector<std::string> Entries() {
  std::vector<std::string> out;
  dos::LfnFindData data{};
  int handle = -1;
  if (dos::LfnFindFirst("C:\\*", 0x37, 0, &data, &handle) != dos::kOk) return out;
  do {
    out.push_back(std::string(data.shortName) + "|" + data.longName + "|" + std::to_string(data.attribute) +
                  "|" + std::to_string(data.size));
  } while (dos::LfnFindNext(handle, &data) == dos::kOk);
  (void)dos::LfnFindClose(handle);
  return out;
}

// The layer keeps a directory's table up to date in place after its own changes where the
// other aliases cannot move; after each step of these the listing must hold what a fresh
// reading of the directory gives, whichever way the step was taken, and every entry that was
// there before keeps its alias (a fresh start may give it another).
TEST_F(DosTables, TablesChangedInPlaceMatchAFreshReading) {
  struct Step {
    const char* what;  // c: create 8.3, m: make directory (long), r: rename (long), d: delete,
                       // a: attributes read-only and hidden
    const char* name;
    const char* to;
    bool inPlace;  // no reading of the directory needed
  };
  const Step steps[] = {
      {"c", "C:\\ZK000001.$$$", nullptr, true},  // a free 8.3 name
      {"r", "C:\\ZK000001.$$$", "C:\\Program Files", false},  // a numeric tail
      {"c", "C:\\PROGRA~1", nullptr, false},  // takes the alias the long name had
      {"c", "C:\\readme", nullptr, true},
      {"r", "C:\\readme", "C:\\README", true},  // letter case only
      {"m", "C:\\Programs old", nullptr, false},
      {"d", "C:\\PROGRA~1", nullptr, false},  // frees an alias a long name wants back
      {"c", "C:\\B.TXT", nullptr, true},
      {"a", "C:\\B.TXT", nullptr, true},
      {"r", "C:\\B.TXT", "C:\\A.TXT", true},  // keeps what was known of the file
      {"d", "C:\\A.TXT", nullptr, true},
      {"c", "C:\\Z.TXT", nullptr, true},
      // "what?.txt" shows as "what_.txt" but never owns WHAT_.TXT: the real what_.txt frees
      // it in place, and the other keeps its tail throughout.
      {"d", "C:\\WHAT_.TXT", nullptr, true},
  };
  Write("keep.txt", "k");
  Write("Program Data", "d");
  Write("what?.txt", "q");
  Write("what_.txt", "plain");
  Mount();
  dosdir::SetSettleTime(0);  // the directory was made just now: trust its table at once
  ASSERT_FALSE(Entries().empty());
  // "alias|long|attribute|size" split into "long|attribute|size" -> alias, and the rest alone.
  const auto aliases = [](const std::vector<std::string>& entries) {
    std::map<std::string, std::string> out;
    for (const std::string& e : entries) {
      const size_t bar = e.find('|');
      out[e.substr(bar + 1)] = e.substr(0, bar);
    }
    return out;
  };
  const auto withoutAliases = [](const std::vector<std::string>& entries) {
    std::set<std::string> out;
    for (const std::string& e : entries) out.insert(e.substr(e.find('|') + 1));
    return out;
  };
  for (const Step& step : steps) {
    const auto before = aliases(Entries());
    SCOPED_TRACE(std::string(step.what) + " " + step.name);
    int handle = -1;
    const budget::Spend reads("a change of the layer's own, kept in place", {dossys::Call::kGetdents});
    switch (step.what[0]) {
      case 'c':
        ASSERT_EQ(dos::Create(step.name, 0x20, &handle), dos::kOk);
        ASSERT_EQ(dos::Close(handle), dos::kOk);
        break;
      case 'm': ASSERT_EQ(dos::LfnMakeDirectory(step.name), dos::kOk); break;
      case 'r': ASSERT_EQ(dos::LfnRename(step.name, step.to), dos::kOk); break;
      case 'd':
        ASSERT_EQ(dos::SetAttributes(step.name, 0), dos::kOk);
        ASSERT_EQ(dos::Delete(step.name), dos::kOk);
        break;
      case 'a': ASSERT_EQ(dos::SetAttributes(step.name, 0x03), dos::kOk); break;
    }
    const auto kept = Entries();
    if (step.inPlace) {
      EXPECT_TRUE(reads.WithinBudget());
    }
    for (const auto& [name, alias] : aliases(kept)) {
      if (before.count(name) != 0 && step.to == nullptr) {
        EXPECT_EQ(alias, before.at(name)) << name;
      }
    }
    std::set<std::string> distinct;
    for (const auto& [name, alias] : aliases(kept)) EXPECT_TRUE(distinct.insert(alias).second) << alias;
    dosdir::InvalidateAll();
    EXPECT_EQ(withoutAliases(kept), withoutAliases(Entries()));
    EXPECT_TRUE(Listed(kept, "WHAT_~1.TXT|what_.txt|32|1"));
  }
}

// Directories kept open between calls: a directory renamed or replaced from outside is not
// used under its old name once the machine has waited for the user (the next command looks
// again), and nothing stays open while it waits.
TEST_F(DosTables, KeptDirectoriesFollowOutsideChangesAndAreLetGo) {
  Write("a/b/f.txt", "old");
  Mount();
  dosdir::SetSettleTime(0);
  ASSERT_EQ(ReadDos("C:\\A\\B\\F.TXT"), "old");
  // Another program moves the tree away and puts a new one under the same names.
  std::filesystem::rename(Host("a"), Host("x"));
  Write("a/b/f.txt", "new");
  doshost::Idle();
  EXPECT_EQ(ReadDos("C:\\A\\B\\F.TXT"), "new");
  ASSERT_EQ(ReadDos("C:\\X\\B\\F.TXT"), "old");
  // The inner directory replaced alone.
  std::filesystem::remove_all(Host("a/b"));
  Write("a/b/f.txt", "newer");
  doshost::Idle();
  EXPECT_EQ(ReadDos("C:\\A\\B\\F.TXT"), "newer");
  // Removed: the path is gone, not served from the open directory.
  std::filesystem::remove_all(Host("a"));
  doshost::Idle();
  int handle = -1;
  EXPECT_EQ(dos::Open("C:\\A\\B\\F.TXT", dos::kOpenRead, &handle), dos::kErrPathNotFound);

  const auto openDescriptors = [] {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                         std::filesystem::directory_iterator());
  };
  doshost::Idle();
  const auto idle = openDescriptors();
  ASSERT_EQ(ReadDos("C:\\X\\B\\F.TXT"), "old");
  EXPECT_GT(openDescriptors(), idle);
  doshost::Idle();
  EXPECT_EQ(openDescriptors(), idle);
}

// A kept directory whose alias moved (another program added a name that sorts before it and
// takes its numeric tail) is named by its new alias.
// A directory keeps its alias while another that would claim it appears beside it.
TEST_F(DosTables, AKeptDirectoryKeepsItsAliasWhenANamesakeAppears) {
  Write("Long name b/sub/f.txt", "f");
  Mount();
  dosdir::SetSettleTime(0);
  ASSERT_EQ(dos::ChangeDirectory("C:\\Long name b\\sub"), dos::kOk);
  char current[dos::kMaxPath];
  ASSERT_EQ(dos::GetCurrentDirectory(3, current, sizeof current), dos::kOk);
  ASSERT_STREQ(current, "LONGNA~1\\SUB");
  std::filesystem::create_directory(Host("Long name a"));
  ASSERT_EQ(dos::ChangeDirectory("C:\\Long name b\\sub"), dos::kOk);
  ASSERT_EQ(dos::GetCurrentDirectory(3, current, sizeof current), dos::kOk);
  EXPECT_STREQ(current, "LONGNA~1\\SUB");
  EXPECT_EQ(ReadDos("C:\\LONGNA~1\\SUB\\F.TXT"), "f");
  EXPECT_EQ(List("C:\\LONGNA~2\\*.*"), (std::vector<std::string>{".", ".."}));
}

// However deep the paths, only so many directories are kept open between calls.
TEST_F(DosTables, KeptDirectoriesAreBoundedWhateverTheDepth) {
  std::string deep;
  for (int level = 0; level < 40; ++level) deep += "d/";
  for (const char* leaf : {"a", "b", "c", "e"}) Write(deep + leaf + "/f.txt", leaf);
  Mount();
  const auto openDescriptors = [] {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                         std::filesystem::directory_iterator());
  };
  doshost::Idle();
  const auto idle = openDescriptors();
  std::string dos = "C:\\";
  for (int level = 0; level < 40; ++level) dos += "D\\";
  for (const char* leaf : {"A", "B", "C", "E"}) {
    ASSERT_EQ(ReadDos((dos + leaf + "\\F.TXT").c_str()).size(), 1u) << leaf;
  }
  EXPECT_LE(openDescriptors() - idle, 64);
  doshost::Idle();
  // A directory the helper thread is listing ahead just now is closed when it is done.
  for (int i = 0; i < 5000 && dirahead::Pending() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(openDescriptors(), idle);
}

}  // namespace

namespace {

TEST_F(DosTables, AFileRenamedIntoPlaceShowsItsOwnData) {
  Write("src/old.txt", "x");
  std::filesystem::create_directories(Host("dst"));
  std::filesystem::last_write_time(Host("src/old.txt"),
                                   std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 20));
  Mount();
  ASSERT_EQ(List("C:\\DST\\*.*").size(), 2u);  // "." and "..": the table is read
  int handle = -1;
  ASSERT_EQ(dos::Create("C:\\DST\\TEMP0001.$$$", 0, &handle), dos::kOk);
  int done = 0;
  ASSERT_EQ(dos::Write(handle, "hello", 5, &done), dos::kOk);
  dos::Close(handle);
  ASSERT_EQ(dos::Rename("C:\\DST\\TEMP0001.$$$", "C:\\DST\\OLD.TXT"), dos::kOk);
  dos::FindData copy;
  ASSERT_EQ(dos::FindFirst("C:\\DST\\OLD.TXT", 0x37, &copy), dos::kOk);
  dos::FindClose(&copy);
  dos::FindData original;
  ASSERT_EQ(dos::FindFirst("C:\\SRC\\OLD.TXT", 0x37, &original), dos::kOk);
  dos::FindClose(&original);
  EXPECT_EQ(copy.size, 5u);
  EXPECT_NE(copy.date, original.date);
}

}  // namespace

namespace {

// Writes, closes and attribute changes refresh only their own entry; a change from outside to
// the same directory, before or after, is still seen.
TEST_F(DosTables, DataChangesKeepTheNamesButOutsideChangesShow) {
  Write("data.txt", "1");
  Write("other.txt", "22");
  Mount();
  ASSERT_EQ(ListedSize("C:\\DATA.TXT"), 1);
  int handle = -1;
  ASSERT_EQ(dos::Open("C:\\DATA.TXT", dos::kOpenReadWrite, &handle), dos::kOk);
  int done = 0;
  ASSERT_EQ(dos::Write(handle, "abcdef", 6, &done), dos::kOk);
  EXPECT_EQ(ListedSize("C:\\DATA.TXT"), 6);
  // Another program adds a name and replaces the file just written.
  Write("added.txt", "333");
  Write("other.new", "4444");
  std::filesystem::rename(Host("other.new"), Host("other.txt"));
  ASSERT_EQ(dos::Close(handle), dos::kOk);
  EXPECT_EQ(ListedSize("C:\\ADDED.TXT"), 3);
  EXPECT_EQ(ListedSize("C:\\OTHER.TXT"), 4);
  EXPECT_EQ(ListedSize("C:\\DATA.TXT"), 6);

  ASSERT_EQ(dos::SetAttributes("C:\\DATA.TXT", dos::kAttrReadOnly | dos::kAttrHidden), dos::kOk);
  uint8_t attribute = 0;
  ASSERT_EQ(dos::GetAttributes("C:\\DATA.TXT", &attribute), dos::kOk);
  EXPECT_EQ(attribute & (dos::kAttrReadOnly | dos::kAttrHidden), dos::kAttrReadOnly | dos::kAttrHidden);
  // Removed from outside after a change through the layer: gone from the listing too.
  std::filesystem::remove(Host("added.txt"));
  EXPECT_EQ(ListedSize("C:\\ADDED.TXT"), -1);
}

// A listing walked while its entries change through the layer keeps what it was given.
TEST_F(DosTables, AWalkInProgressKeepsItsListing) {
  Write("a.txt", "1");
  Write("b.txt", "22");
  Mount();
  dos::FindData data;
  ASSERT_EQ(dos::FindFirst("C:\\*.TXT", 0x37, &data), dos::kOk);
  ASSERT_EQ(dos::SetAttributes("C:\\B.TXT", dos::kAttrReadOnly), dos::kOk);
  uint8_t attribute = 0;
  ASSERT_EQ(dos::GetAttributes("C:\\B.TXT", &attribute), dos::kOk);
  EXPECT_EQ(attribute & dos::kAttrReadOnly, dos::kAttrReadOnly);
  int seen = 1;
  while (dos::FindNext(&data) == dos::kOk) ++seen;
  dos::FindClose(&data);
  EXPECT_EQ(seen, 2);
}

// After a change of the layer's own, names added from outside still appear.
TEST_F(DosTables, OutsideNamesAfterTheLayersOwnChange) {
  Write("one.txt", "1");
  Mount();
  int handle = -1;
  ASSERT_EQ(dos::Create("C:\\TWO.TXT", 0, &handle), dos::kOk);
  ASSERT_EQ(dos::Close(handle), dos::kOk);
  ASSERT_EQ(ListedSize("C:\\TWO.TXT"), 0);
  Write("three.txt", "333");
  doshost::Idle();  // the next command looks at the directory again
  EXPECT_EQ(ListedSize("C:\\THREE.TXT"), 3);
}

}  // namespace

namespace {

// Names looked up in a directory: by alias first, then by exact long name, then by long name
// ignoring case (the first in host order among equals).
TEST_F(DosTables, NamesAreFoundByAliasThenLongName) {
  for (const char* name : {"readme.txt", "Long Name.txt", "LONG NAME.TXT", "notes.TXT", "NOTES.txt"}) {
    Write(std::string("d/") + name, name);
  }
  Mount();
  struct Case {
    const char* dos;
    const char* found;  // the contents: the host name found
  };
  const Case cases[] = {
      {"C:\\D\\readme.txt", "readme.txt"},        {"C:\\D\\README.TXT", "readme.txt"},
      {"C:\\D\\ReadMe.Txt", "readme.txt"},        {"C:\\D\\Long Name.txt", "Long Name.txt"},
      {"C:\\D\\LONG NAME.TXT", "LONG NAME.TXT"},  {"C:\\D\\long name.txt", "LONG NAME.TXT"},
      {"C:\\D\\notes.TXT", "NOTES.txt"},          {"C:\\D\\NOTES~1.TXT", "notes.TXT"},
  };
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) EXPECT_EQ(ReadDos(c.dos), c.found) << c.dos;
    // Again with the directory's lookups kept up to date in place after a change of its own.
    int handle = -1;
    ASSERT_EQ(dos::Create("C:\\D\\NEW.TXT", 0, &handle), dos::kOk);
    dos::Close(handle);
  }
}

// A walk that adds up sizes or matches names lists a directory without reading its stored
// attributes, hidden and system files and their sizes included; any other listing of it after
// that, in the same burst or a later one, shows those attributes. Name by name and in batches.
TEST_F(DosTables, AListingOfSizesAndNamesReadsNoStoredAttributeAndLendsItsTableToNoOther) {
  for (const int files : {3, 100}) {
    const std::string dir = "w" + std::to_string(files);
    for (int i = 0; i < files; ++i) Write(dir + "/f" + std::to_string(i) + ".txt", std::string(static_cast<size_t>(i), 'x'));
    if (::lsetxattr(Host(dir + "/f1.txt").c_str(), xattrkeys::kDosAttributes, "0x6", 3, 0) != 0) {
      GTEST_SKIP() << "no extended attributes here";
    }
  }
  Mount();
  dosdir::SetSettleTime(0);  // tables trusted as soon as they are read, the walk's own included
  constexpr uint8_t kHiddenSystem = dos::kAttrHidden | dos::kAttrSystem;
  for (const int files : {3, 100}) {
    SCOPED_TRACE(files);
    const std::string pattern = "C:\\W" + std::to_string(files) + "\\*.*";
    const auto list = [&pattern](uint8_t mask) {
      std::map<std::string, dos::FindData> out;
      dos::FindData data;
      for (int r = dos::FindFirst(pattern.c_str(), mask, &data); r == dos::kOk; r = dos::FindNext(&data)) {
        out[data.name] = data;
      }
      dos::FindClose(&data);
      return out;
    };
    dos::ListSizesAndNames(true);
    const budget::Spend stats("a listing of sizes and names", {dossys::Call::kGetxattr});
    const auto sizes = list(0x37);
    EXPECT_TRUE(stats.WithinBudget());
    dos::ListSizesAndNames(false);
    ASSERT_EQ(sizes.size(), static_cast<size_t>(files) + 2u);  // with "." and ".."
    EXPECT_EQ(sizes.at("F1.TXT").size, 1u);
    EXPECT_EQ(sizes.at("F2.TXT").size, 2u);
    EXPECT_EQ(list(0x37).at("F1.TXT").attribute & kHiddenSystem, kHiddenSystem);
    dosdir::NewBurst();
    EXPECT_EQ(list(0x37).at("F1.TXT").attribute & kHiddenSystem, kHiddenSystem);
    // A listing that leaves hidden and system files out needs their bits, also during the walk.
    dosdir::InvalidateAll();
    dos::ListSizesAndNames(true);
    EXPECT_EQ(list(0x37).size(), static_cast<size_t>(files) + 2u);
    const auto plain = list(0x10);
    dos::ListSizesAndNames(false);
    EXPECT_EQ(plain.count("F1.TXT"), 0u);
    EXPECT_EQ(plain.count("F2.TXT"), 1u);
  }
}

// A large directory's entries are read in batches shared between two threads; what it lists is
// what the host holds: sizes, dates, stored attributes, links and subdirectories. A stat that
// fails within a batch fails the listing, and leaves nothing behind that a later one would use.
TEST_F(DosTables, ALargeDirectoryReadsAsItsNamesOneByOne) {
  namespace fs = std::filesystem;
  constexpr int kFiles = 300;
  for (int i = 0; i < kFiles; ++i) Write("big/f" + std::to_string(i) + ".txt", std::string(static_cast<size_t>(i), 'x'));
  for (int i = 0; i < 5; ++i) fs::create_directories(Host("big/d" + std::to_string(i)));
  fs::create_symlink("f7.txt", Host("big/link7"));
  fs::create_symlink("nowhere", Host("big/broken"));
  // Long names that share their 8.3 basis take numeric tails in name order, sizes telling them apart.
  constexpr int kLong = 12;
  for (int i = 0; i < kLong; ++i) Write("big/Long Name " + std::to_string(i) + ".text", std::string(1000 + i, 'y'));
  const bool stored = ::lsetxattr(Host("big/f3.txt").c_str(), xattrkeys::kDosAttributes, "0x2", 3, 0) == 0;
  if (stored) {
    for (int i = 3; i < kFiles; i += 10) {
      ASSERT_EQ(::lsetxattr(Host("big/f" + std::to_string(i) + ".txt").c_str(), xattrkeys::kDosAttributes, "0x2", 3, 0), 0);
    }
  }
  Mount();
  struct Seen {
    uint8_t attribute;
    uint16_t date;
    uint16_t time;
    uint64_t size;
    bool operator==(const Seen&) const = default;
  };
  const auto listing = [] {
    std::map<std::string, Seen> out;
    dos::FindData data;
    for (int r = dos::FindFirst("C:\\BIG\\*.*", 0x37, &data); r == dos::kOk; r = dos::FindNext(&data)) {
      out[data.name] = Seen{data.attribute, data.date, data.time, data.size};
    }
    dos::FindClose(&data);
    return out;
  };
  const budget::Spend stats("a large directory listed", {dossys::Call::kFstatat});
  const std::map<std::string, Seen> together = listing();
  EXPECT_TRUE(stats.WithinBudget());
  ASSERT_EQ(together.size(), kFiles + kLong + 5u + 2u + 2u);  // with "." and ".."
  for (int i = 0; i < kFiles; ++i) {
    const Seen& f = together.at("F" + std::to_string(i) + ".TXT");
    EXPECT_EQ(f.size, static_cast<uint64_t>(i));
    EXPECT_EQ((f.attribute & dos::kAttrHidden) != 0, stored && i % 10 == 3) << i;
  }
  EXPECT_NE(together.at("D0").attribute & dos::kAttrDirectory, 0);
  EXPECT_EQ(together.at("LINK7").size, 7u);
  EXPECT_EQ(together.at("BROKEN").size, 0u);
  // Host order: "Long Name 0", "Long Name 1", "Long Name 10", "Long Name 11", "Long Name 2", ...
  EXPECT_EQ(together.at("LONGNA~1.TEX").size, 1000u);
  EXPECT_EQ(together.at("LONGNA~3.TEX").size, 1010u);
  EXPECT_EQ(together.at("LONGNA~5.TEX").size, 1002u);

  dosdir::InvalidateAll();
  dosfaults::FailNth(dossys::Call::kFstatat, kFiles / 2, EIO);
  EXPECT_NE(listing(), together);
  EXPECT_EQ(listing(), together);
}

// The test runs' check of tables kept in place: a table as read matches; one that misses a name,
// invents one or holds an old size is named; a directory changed since (by another program) is
// passed over.
TEST_F(DosTables, TheTableCheckNamesWhatATableGotWrong) {
  Write("a.txt", "aaa");
  Write("b.txt", "bb");
  Mount();
  const int fd = ::open(root_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  dosdir::TablePtr table;
  ASSERT_EQ(dosdir::Load(2, fd, root_, &table), 0);
  struct stat st {};
  ASSERT_EQ(::fstat(fd, &st), 0);
  ::close(fd);
  const auto difference = [&](const dosdir::Table& t) {
    return dosdir::TableDifference(t, root_, st.st_mtim, st.st_ctim);
  };
  EXPECT_EQ(difference(*table), "");
  const int a = table->FindHost("a.txt");
  ASSERT_GE(a, 0);

  dosdir::Table missing = *table;
  missing.Erase(static_cast<size_t>(a));
  EXPECT_EQ(difference(missing), "\"a.txt\" on the host, not listed");
  dosdir::Table invented = *table;
  dosdir::Entry ghost = table->entries[static_cast<size_t>(a)];
  ghost.host = "ghost.txt";
  std::strcpy(ghost.alias.data(), "GHOST.TXT");
  invented.Insert(ghost);
  EXPECT_EQ(difference(invented), "\"ghost.txt\" listed, not on the host");
  dosdir::Table sized = *table;
  sized.entries[static_cast<size_t>(a)].size = 7;
  EXPECT_EQ(difference(sized), "\"a.txt\": size");

  struct timespec later = st.st_mtim;
  ++later.tv_sec;
  EXPECT_EQ(dosdir::TableDifference(missing, root_, later, st.st_ctim), "");
}

}  // namespace
