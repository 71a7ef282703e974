#pragma once
// The tools of the command grid as headless script clicks (each at its button's middle), the
// configuration that names the shipped archive helpers, and whether a host tool is installed.
#include <cstdlib>
#include <string>

namespace e2e {

constexpr const char* kRelabel = "click 20 431\n";
constexpr const char* kOptions = "click 20 450\n";
constexpr const char* kShow = "click 148 412\n";
constexpr const char* kPlay = "click 148 431\n";
constexpr const char* kEditText = "click 148 450\n";
constexpr const char* kEditBinary = "click 148 469\n";
constexpr const char* kList = "click 404 431\n";
constexpr const char* kExtract = "click 404 450\n";
constexpr const char* kPack = "click 404 469\n";
constexpr const char* kDriveInfo = "click 532 412\n";
constexpr const char* kRun = "click 532 431\n";
constexpr const char* kShell = "click 532 450\n";
constexpr const char* kFormat = "click 532 469\n";

// The shipped archive helpers named first (the first line of a helper key counts).
inline const std::string kArchiveHelpers =
    "PKUNZIP=\"Z:\\HELPERS\\PKUNZIP\"\nPKZIP=\"Z:\\HELPERS\\PKZIP\"\nP_ARJ=\"Z:\\HELPERS\\ARJ\"\n"
    "P_RAR=\"Z:\\HELPERS\\RAR\"\nP_LHA=\"Z:\\HELPERS\\LHA\"\n";

inline bool Installed(const char* tool) {
  return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace e2e
