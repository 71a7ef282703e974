// Files named like the copies' temporaries (ZK######.$$$) whose marks name what no run of the
// program would: a name that leads out of the folder, into a folder below, the folder itself or
// its parent, nothing, or another user. Nothing read from a mark is trusted as a path: listing the
// folder leaves every such file where it is, as it is, and makes nothing anywhere. A well-formed
// mark of an ended run of this user is still settled.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "copy_marks.h"
#include "file_clicks.h"
#include "harness.h"
#include "tests/unit/tree_snapshot.h"

namespace {

namespace fs = std::filesystem;

enum class Form { kFirst, kUid, kOtherUser };  // the mark's form; the last names another user

const char* FormName(Form form) {
  return form == Form::kFirst ? "first form"
         : form == Form::kUid ? "uid form"
                              : "uid form, another user";
}

struct Planted {
  Form form;
  char role;
  std::string standsFor;  // "@" stands for the test's scratch root, "#" for the file's number
  std::string settledAt;  // where the file must be afterwards ("": where it is; "-": gone)
};

std::string MarkFor(const Planted& p, const e2e::EndedRun& run, const std::string& standsFor) {
  switch (p.form) {
    case Form::kFirst: return e2e::FirstFormMark(run, p.role, standsFor);
    case Form::kUid: return e2e::UidFormMark(getuid(), run, p.role, standsFor);
    case Form::kOtherUser: break;
  }
  return e2e::UidFormMark(getuid() + 1, run, p.role, standsFor);
}

std::vector<Planted> PlantedFiles() {
  std::vector<Planted> planted;
  // Names that leave the folder, go below it or name a directory: never followed, either role.
  // (Each its own, so that one file's fate does not decide another's.)
  for (const Form form : {Form::kFirst, Form::kUid}) {
    for (const char role : {'N', 'O'}) {
      for (const char* name : {"@/elsewhere/victim#", "../victim#", "a/b#", ".", ".."}) {
        planted.push_back({form, role, name, ""});
      }
    }
    // An old file that cannot say whose name it had. (A new copy without a name is what a copy
    // begun in a named temporary carries until it is placed: it may go.)
    planted.push_back({form, 'O', "", ""});
  }
  // Another user's marks, and marks that name no user at all (the first form): not this user's
  // to settle, whatever they say.
  planted.push_back({Form::kOtherUser, 'N', "victim-n", ""});
  planted.push_back({Form::kOtherUser, 'O', "victim-o", ""});
  planted.push_back({Form::kFirst, 'O', "restored-1.txt", ""});
  planted.push_back({Form::kFirst, 'N', "gone-1.txt", ""});
  // Well-formed marks of an ended run of this user: the old file goes back to its empty name, the
  // new copy goes.
  planted.push_back({Form::kUid, 'O', "restored-2.txt", "folder/restored-2.txt"});
  planted.push_back({Form::kUid, 'N', "gone-2.txt", "-"});
  return planted;
}

std::string Temporary(size_t i) {
  char name[32];
  std::snprintf(name, sizeof name, "ZK%06zu.$$$", i + 1);
  return name;
}

TEST(PlantedMarks, ListingTheFolderFollowsNoNameAMarkGives) {
  e2e::ScratchDir dir;
  e2e::ScratchDir trees;
  const std::string root = trees.path();
  fs::create_directories(root + "/folder/a");
  fs::create_directories(root + "/elsewhere");
  std::ofstream(root + "/folder/a/keep.txt") << "a file below";
  const e2e::EndedRun ended = e2e::AnEndedRun();
  ASSERT_FALSE(ended.start.empty());
  const std::vector<Planted> planted = PlantedFiles();
  const treetest::Tree expected = treetest::Snapshot(root);
  for (size_t i = 0; i < planted.size(); ++i) {
    const Planted& p = planted[i];
    const std::string path = "folder/" + Temporary(i);
    const std::string content = "planted " + std::to_string(i + 1);
    std::ofstream(root + "/" + path, std::ios::binary) << content;
    std::string standsFor = p.standsFor;
    if (standsFor.rfind('@', 0) == 0) standsFor = root + standsFor.substr(1);
    if (const size_t at = standsFor.find('#'); at != std::string::npos)
      standsFor.replace(at, 1, std::to_string(i + 1));
    if (!e2e::SetCopyMark(root + "/" + path, MarkFor(p, ended, standsFor))) {
      GTEST_SKIP() << "no user attributes on " << root;
    }
  }

  e2e::InstallProgram(dir);
  const e2e::Run run = e2e::RunScript(dir, "frames 3\n" + e2e::Drive(1, 'E') + "frames 5\nquit\n",
                                      "--drive E=" + root + "/folder", dir.path() + "/zephanor");
  ASSERT_EQ(run.status, 0) << run.err;

  const treetest::Tree found = treetest::Snapshot(root);
  for (size_t i = 0; i < planted.size(); ++i) {
    const Planted& p = planted[i];
    const std::string content = "planted " + std::to_string(i + 1);
    const std::string want = p.settledAt.empty() ? "folder/" + Temporary(i) : p.settledAt;
    std::string where;
    for (const auto& [path, text] : found) {
      if (text == content) where = path;
    }
    if (where == (p.settledAt == "-" ? "" : want)) continue;
    ADD_FAILURE() << Temporary(i) << " (" << FormName(p.form) << ", role " << p.role
                  << ", stands for '" << p.standsFor
                  << "'): " << (where.empty() ? "gone" : "now at " + where)
                  << (p.settledAt == "-" ? ", expected gone" : ", expected at " + want);
  }
  // Everything else as it was: nothing made, changed or removed.
  const auto others = [](const treetest::Tree& tree) {
    treetest::Tree rest;
    for (const auto& [path, text] : tree) {
      if (text.rfind("planted ", 0) != 0) rest[path] = text;
    }
    return rest;
  };
  EXPECT_EQ(others(found), others(expected));
}

// Hex text of bytes, as setfattr takes a value ("0x...").
std::string Hex(const std::string& bytes) {
  constexpr char kDigits[] = "0123456789abcdef";
  std::string text = "0x";
  for (const unsigned char c : bytes) {
    text += kDigits[c >> 4];
    text += kDigits[c & 15];
  }
  return text;
}

// Two users, as root: the second plants temporaries in a folder both may write to (mode 1777, and
// 777, where the kernel does not keep one user from removing another's files), their marks naming
// the first user's file there; the first user's run lists the folder. The first user's file stays
// as it was, and so do the planted files.
class SharedFolder : public ::testing::TestWithParam<mode_t> {};

TEST_P(SharedFolder, AnotherUsersTemporaryIsLeftAlone) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to run as two users";
  if (std::system("command -v setpriv >/dev/null && command -v setfattr >/dev/null") != 0) {
    GTEST_SKIP() << "setpriv or setfattr missing";
  }
  constexpr uid_t kOwner = 64101;    // the user whose run lists the folder
  constexpr uid_t kPlanter = 64102;  // the user who plants
  const auto as = [](uid_t uid) {
    return "setpriv --reuid=" + std::to_string(uid) + " --regid=" + std::to_string(uid) +
           " --clear-groups";
  };
  e2e::ScratchDir dir;
  e2e::ScratchDir trees;
  const std::string shared = trees.path() + "/shared";
  fs::create_directories(shared);
  ASSERT_EQ(chmod(trees.path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(shared.c_str(), GetParam()), 0);
  const std::string victim = shared + "/victim.txt";
  std::ofstream(victim) << "the first user's own file";
  ASSERT_EQ(chown(victim.c_str(), kOwner, kOwner), 0);
  struct stat before {};
  ASSERT_EQ(lstat(victim.c_str(), &before), 0);

  const e2e::EndedRun ended = e2e::AnEndedRun();
  const std::vector<std::string> marks = {
      e2e::FirstFormMark(ended, 'O', "victim.txt"),
      e2e::FirstFormMark(ended, 'N', "victim.txt"),
      e2e::UidFormMark(kPlanter, ended, 'O', "victim.txt"),
      e2e::UidFormMark(kPlanter, ended, 'N', "victim.txt"),
      e2e::UidFormMark(kOwner, ended, 'O', "victim.txt"),  // claiming to be the first user's run
      e2e::UidFormMark(kOwner, ended, 'N', "victim.txt"),
      e2e::UidFormMark(kOwner, ended, 'O', "free.txt"),
  };
  treetest::Tree planted;
  for (size_t i = 0; i < marks.size(); ++i) {
    const std::string name = Temporary(i);
    const std::string content = "planted by the second user " + std::to_string(i + 1);
    const std::string command = as(kPlanter) + " sh -c 'printf %s \"$2\" > \"$1\" && setfattr -n " +
                                e2e::kCopyMarkKey + " -v \"$3\" \"$1\"' sh " +
                                e2e::ShellQuote(shared + "/" + name) + " " +
                                e2e::ShellQuote(content) + " " + Hex(marks[i]);
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    planted["shared/" + name] = content;
  }

  e2e::InstallProgram(dir);
  ASSERT_EQ(std::system(("chown -R " + std::to_string(kOwner) + ":" + std::to_string(kOwner) + " " +
                         e2e::ShellQuote(dir.path()))
                            .c_str()),
            0);
  const e2e::Run run = e2e::RunScript(
      dir, "frames 3\n" + e2e::Drive(1, 'E') + "frames 5\nquit\n", "--drive E=" + shared,
      dir.path() + "/zephanor",
      "env XDG_RUNTIME_DIR= TMPDIR=" + e2e::ShellQuote(dir.path()) + " " + as(kOwner));
  ASSERT_EQ(run.status, 0) << run.err;

  treetest::Tree expected = planted;
  expected["shared"] = "<dir>";
  expected["shared/victim.txt"] = "the first user's own file";
  EXPECT_EQ(treetest::Snapshot(trees.path()), expected);
  struct stat after {};
  ASSERT_EQ(lstat(victim.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "the first user's file was replaced";
  for (const auto& [path, content] : planted) {
    struct stat st {};
    if (lstat((trees.path() + "/" + path).c_str(), &st) == 0) {
      EXPECT_EQ(st.st_uid, kPlanter) << path << " is no longer the second user's";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(PlantedMarks, SharedFolder, ::testing::Values(01777, 0777),
                         [](const ::testing::TestParamInfo<mode_t>& param) {
                           return param.param == 01777 ? std::string("Sticky")
                                                       : std::string("WritableByAll");
                         });

}  // namespace
