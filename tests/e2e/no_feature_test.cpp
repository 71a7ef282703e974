// The launcher that refuses features refuses exactly the chosen ones: the probe tries each call
// the launcher may refuse and a few it must let through, directly and under each choice.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>

#include "harness.h"
#include "no_feature.h"

namespace {

// The probe's answers: call name -> "ok" or the errno's name.
std::map<std::string, std::string> Probe(const std::string& prefix) {
  e2e::ScratchDir dir;
  const std::string command = prefix + " " + e2e::ShellQuote(ZEPHANOR_FEATURE_PROBE) + " " +
                              e2e::ShellQuote(dir.path()) + " 2>&1";
  std::map<std::string, std::string> answers;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return answers;
  std::array<char, 256> line{};
  while (std::fgets(line.data(), static_cast<int>(line.size()), pipe) != nullptr) {
    std::istringstream words(line.data());
    std::string call;
    std::string result;
    words >> call >> result;
    answers[call] = result;
  }
  pclose(pipe);
  return answers;
}

// The feature each call of the probe belongs to ("" for the calls that must always work) and the
// error a file system without the feature gives.
struct CallFeature {
  const char* call;
  const char* feature;
  const char* refusal;
};
constexpr CallFeature kCalls[] = {
#if defined(__x86_64__)
    {"open-tmpfile", e2e::kNoTmpfile, "EOPNOTSUPP"},
    {"open-directory", "", ""},
#endif
    {"openat-tmpfile", e2e::kNoTmpfile, "EOPNOTSUPP"},
    {"libc-open-tmpfile", e2e::kNoTmpfile, "EOPNOTSUPP"},
    {"openat-directory", "", ""},
    {"openat-create", "", ""},
    {"renameat2-exchange", e2e::kNoExchange, "EINVAL"},
    {"renameat2-noreplace", "", ""},
    {"rename", "", ""},
    {"setxattr", e2e::kNoXattr, "EOPNOTSUPP"},
    {"lsetxattr", e2e::kNoXattr, "EOPNOTSUPP"},
    {"fsetxattr", e2e::kNoXattr, "EOPNOTSUPP"},
    {"setxattrat", e2e::kNoXattr, "EOPNOTSUPP"},
    {"getxattr", e2e::kNoXattr, "EOPNOTSUPP"},
    {"lgetxattr", e2e::kNoXattr, "EOPNOTSUPP"},
    {"fgetxattr", e2e::kNoXattr, "EOPNOTSUPP"},
    {"getxattrat", e2e::kNoXattr, "EOPNOTSUPP"},
    {"listxattr", e2e::kNoXattr, "EOPNOTSUPP"},
    {"llistxattr", e2e::kNoXattr, "EOPNOTSUPP"},
    {"flistxattr", e2e::kNoXattr, "EOPNOTSUPP"},
    {"listxattrat", e2e::kNoXattr, "EOPNOTSUPP"},
    {"removexattr", e2e::kNoXattr, "EOPNOTSUPP"},
    {"lremovexattr", e2e::kNoXattr, "EOPNOTSUPP"},
    {"fremovexattr", e2e::kNoXattr, "EOPNOTSUPP"},
    {"removexattrat", e2e::kNoXattr, "EOPNOTSUPP"},
};

// The *xattrat calls came with Linux 6.13: an older kernel lacks them with or without the launcher.
bool Newer(const std::string& call) {
  return call.size() > 2 && call.compare(call.size() - 2, 2, "at") == 0 &&
         call.find("xattr") != std::string::npos;
}

TEST(NoFeatureLauncher, RefusesTheChosenFeaturesAndNothingElse) {
  const std::map<std::string, std::string> direct = Probe("");
  for (const CallFeature& c : kCalls) {
    const auto it = direct.find(c.call);
    ASSERT_NE(it, direct.end()) << c.call << " was not tried";
    if (Newer(c.call) && it->second == "ENOSYS") continue;
    ASSERT_EQ(it->second, "ok") << c.call
                                << " fails here without the launcher: this directory's file system "
                                   "cannot show the launcher's refusals";
  }
  struct Choice {
    std::string options;
    std::string refused;  // the features refused, each option's text
  };
  const std::string all = std::string(e2e::kNoTmpfile) + e2e::kNoExchange + e2e::kNoXattr;
  const Choice choices[] = {
      {"", all},  // none named: all three
      {e2e::kNoTmpfile, e2e::kNoTmpfile},
      {e2e::kNoExchange, e2e::kNoExchange},
      {e2e::kNoXattr, e2e::kNoXattr},
      {std::string(e2e::kNoTmpfile) + " " + e2e::kNoXattr,
       std::string(e2e::kNoTmpfile) + e2e::kNoXattr},
  };
  for (const Choice& choice : choices) {
    SCOPED_TRACE("launcher options '" + choice.options + "'");
    const std::map<std::string, std::string> answers = Probe(e2e::NoFeature(choice.options));
    for (const CallFeature& c : kCalls) {
      const auto it = answers.find(c.call);
      ASSERT_NE(it, answers.end()) << c.call << " was not tried";
      const bool refused =
          c.feature[0] != '\0' && choice.refused.find(c.feature) != std::string::npos;
      EXPECT_EQ(it->second, refused ? c.refusal : direct.at(c.call)) << c.call;
    }
  }
}

}  // namespace
