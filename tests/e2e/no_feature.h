#pragma once
// The program as it runs on a file system without some of Linux's features: the launcher
// (tests/nofeature/no_feature.cpp) refuses them the way such file systems do.
#include <string>

#include "harness.h"

namespace e2e {

// The features: files without a name (O_TMPFILE), the exchange of two names, extended attributes.
constexpr char kNoTmpfile[] = "--no-tmpfile";
constexpr char kNoExchange[] = "--no-exchange";
constexpr char kNoXattr[] = "--no-xattr";

// The prefix of a run (RunScript's prefix) with the given features refused; all three when none
// is given.
inline std::string NoFeature(const std::string& options = "") {
  return ShellQuote(ZEPHANOR_NO_FEATURE) + (options.empty() ? "" : " " + options) + " --";
}

}  // namespace e2e
