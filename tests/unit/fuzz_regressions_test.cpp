// Every input the fuzzers keep (their seed corpus and the inputs of faults found and fixed),
// replayed through the same fuzz bodies in the ordinary build, so the rules they check hold for
// the g++ build and under its sanitizers too.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/config.h"
#include "fuzz/bodies.h"
#include "fuzz/fuzz_support.h"
#include "platform/dos/dos_host.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/machine.h"

namespace {

namespace fs = std::filesystem;

void RecordFailure(const char* file, int line, const char* what) {
  ADD_FAILURE_AT(file, line) << "rule broken: " << what;
}

std::vector<std::string> Inputs(const std::string& name) {
  std::vector<std::string> paths;
  for (const char* folder : {"corpus", "regressions"}) {
    const fs::path dir = fs::path(ZEPHANOR_FUZZ_DIR) / folder / name;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir, error)) {
      if (entry.is_regular_file()) paths.push_back(entry.path().string());
    }
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

class FuzzRegressions : public ::testing::TestWithParam<fuzzbody::Target> {
 protected:
  void SetUp() override {
    fuzzsupport::SetFailureHandler(RecordFailure);
    fuzzsupport::ForgetScreen();  // other suites release the screen's buffers
    machine::Configure(machine::Settings{});
  }
  void TearDown() override {
    fuzzsupport::SetFailureHandler(nullptr);
    machine::InstallRetraceWait(nullptr);
    kbd::Clear();
    config::ResetSettings();
    doshost::Reset();
  }
};

TEST_P(FuzzRegressions, EveryKeptInputKeepsTheRules) {
  const fuzzbody::Target target = GetParam();
  const std::vector<std::string> inputs = Inputs(target.name);
  EXPECT_FALSE(inputs.empty()) << "no seed corpus for " << target.name;
  for (const std::string& path : inputs) {
    SCOPED_TRACE(path);
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    EXPECT_EQ(target.body(bytes.data(), bytes.size()), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzRegressions, ::testing::ValuesIn(fuzzbody::kTargets),
                         [](const ::testing::TestParamInfo<fuzzbody::Target>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
