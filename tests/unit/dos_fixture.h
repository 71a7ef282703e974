#pragma once
// A scratch directory mapped as drive C: (and more drives on request) for the DOS layer tests.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/dos_host.h"
#include "platform/dos/helper/dos_helper_thread.h"
#include "platform/dos/tables/dos_dirtable.h"
#include "platform/host/dos_faults.h"

class DosFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zeph_dos_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    // The journal of copies goes to the scratch directory too, never to the user's state.
    ::setenv("XDG_STATE_HOME", (root_ + "/state").c_str(), 1);
    doshost::Reset();
    doshelper::WaitIdle();  // the host calls in force change only while the helper is idle
    dosfaults::Clear();
  }

  void TearDown() override {
    dosdir::SetSettleTime(-1);
    doshost::Reset();
    ::unsetenv("XDG_STATE_HOME");
    doshelper::WaitIdle();
    dosfaults::Clear();
    std::filesystem::permissions(root_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add);
    std::filesystem::remove_all(root_);
  }

  // Maps the drives: each option a --drive value with "%" standing for the scratch directory.
  // C: is the scratch directory unless an option says otherwise; the program lies in bin/.
  void Mount(const std::vector<std::string>& options = {}, const std::string& work = "") {
    std::filesystem::create_directories(root_ + "/bin");
    if (!std::filesystem::exists(root_ + "/bin/zephanor")) Write("bin/zephanor", "program");
    char error[200] = "";
    for (std::string option : options) {
      for (size_t at; (at = option.find('%')) != std::string::npos;) option.replace(at, 1, root_);
      ASSERT_EQ(doshost::AddDriveOption(option.c_str(), error, sizeof error), 0) << error;
    }
    const std::string program = root_ + "/bin/zephanor";
    ASSERT_EQ(doshost::SetUp(program.c_str(), root_.c_str(), (work.empty() ? root_ : work).c_str(),
                             error, sizeof error), 0) << error;
  }

  void Write(const std::string& name, const std::string& text) {
    const std::filesystem::path path = root_ + "/" + name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }

  std::string Host(const std::string& name) const { return root_ + "/" + name; }

  std::string ReadHost(const std::string& name) const {
    std::ifstream in(root_ + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // Opens path and takes the byte a run holds its files by, as a live run does; the descriptor
  // (the hold goes when it is closed).
  static int HoldFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    EXPECT_GE(fd, 0) << path;
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = static_cast<off_t>(1) << 62;
    lock.l_len = 1;
    EXPECT_EQ(::fcntl(fd, F_OFD_SETLK, &lock), 0);
    return fd;
  }

  // Every name find-first/next gives for a pattern, in order.
  static std::vector<std::string> List(const char* pattern, uint8_t attributes = 0x37) {
    std::vector<std::string> names;
    dos::FindData data;
    int result = dos::FindFirst(pattern, attributes, &data);
    while (result == dos::kOk) {
      names.emplace_back(data.name);
      result = dos::FindNext(&data);
    }
    dos::FindClose(&data);
    return names;
  }

  // The whole content of a DOS file; "<error N>" when it cannot be read.
  static std::string ReadDos(const char* path, int mode = dos::kOpenRead) {
    int handle = -1;
    if (const int error = dos::Open(path, mode, &handle); error != dos::kOk) {
      return "<error " + std::to_string(error) + ">";
    }
    std::string text;
    char buffer[7];  // small, so reads cross line ends
    int done = 0;
    while (dos::Read(handle, buffer, sizeof buffer, &done) == dos::kOk && done > 0) text.append(buffer, done);
    dos::Close(handle);
    return text;
  }

  std::string root_;
};
