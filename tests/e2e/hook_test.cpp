// The tests' hook (--machine hook_at=N --machine hook=PATH): the program PATH runs before the N'th
// host file call and the run goes on when it ends; one that ends with "not yet" (75) runs again
// before each next call. Start-up alone makes far more host calls than these cases reach.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "harness.h"
#include "hook.h"

namespace {

constexpr int kKilled = 128 + 9;  // the shell's status for a child ended by SIGKILL

struct HookCase {
  const char* what;
  const char* machine;  // --machine settings besides the hook
  const char* body;     // the hook's shell text after its line in the log ($log)
  int runs;             // the hook's runs the log shows
  int status;           // the program's exit status
  const char* told;     // on standard error ("": nothing about the hook)
};

const HookCase kHookCases[] = {
    {"once at its call", "hook_at=3", "", 1, 0, ""},
    {"again while it says not yet", "hook_at=3", "[ $(wc -l < \"$log\") -ge 4 ] || exit 75", 4, 0,
     ""},
    {"before the call: a crash there comes after it", "hook_at=5 --machine crash_at=5", "", 1,
     kKilled, ""},
    {"before each next call while not yet, up to the crash", "hook_at=3 --machine crash_at=6",
     "exit 75", 4, kKilled, ""},
    {"never when the run makes fewer calls", "hook_at=2000000000", "", 0, 0, ""},
    {"a failing hook is told, the run goes on", "hook_at=3", "exit 3", 1, 0, "ended with status"},
};

TEST(TestHook, RunsBeforeItsCallAndAgainWhileNotYet) {
  for (const HookCase& c : kHookCases) {
    SCOPED_TRACE(c.what);
    e2e::ScratchDir dir;
    e2e::ScratchDir elsewhere;  // the hook and its log, apart from the program's own directory
    const std::string log = elsewhere.path() + "/log";
    const std::string hook = e2e::WriteHook(
        elsewhere, "hook.sh", "log=" + e2e::ShellQuote(log) + "\necho ran >> \"$log\"\n" + c.body);
    const e2e::Run run = e2e::RunScript(
        dir, "frames 3\nquit\n",
        std::string("--machine ") + c.machine + " --machine hook=" + e2e::ShellQuote(hook));
    EXPECT_EQ(run.status, c.status) << run.err;
    std::ifstream in(log);
    const std::string lines((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), c.runs);
    if (c.told[0] == '\0') {
      EXPECT_EQ(run.err.find("hook"), std::string::npos) << run.err;
    } else {
      EXPECT_NE(run.err.find(c.told), std::string::npos) << run.err;
    }
  }
}

// A hook that is not there is told; the run goes on.
TEST(TestHook, AMissingProgramIsTold) {
  e2e::ScratchDir dir;
  const e2e::Run run = e2e::RunScript(dir, "frames 3\nquit\n",
                                      "--machine hook_at=2 --machine hook=/nonexistent/hook");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.err.find("hook /nonexistent/hook: No such file"), std::string::npos) << run.err;
}

}  // namespace
