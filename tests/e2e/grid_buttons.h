#pragma once
// The tools of the command grid as headless script clicks (each at its button's middle), the
// configuration that names the shipped archive helpers, and whether a host tool is installed.
#include <cstdlib>
#include <string>

#include "hit_clicks.h"

namespace e2e {

inline const std::string kRelabel = ClickOn(hittable::kRelabel);
inline const std::string kOptions = ClickOn(hittable::kOptions);
inline const std::string kShow = ClickOn(hittable::kShow);
inline const std::string kPlay = ClickOn(hittable::kPlay);
inline const std::string kEditText = ClickOn(hittable::kEditText);
inline const std::string kEditBinary = ClickOn(hittable::kEditBinary);
inline const std::string kList = ClickOn(hittable::kListArchive);
inline const std::string kExtract = ClickOn(hittable::kExtractArchive);
inline const std::string kPack = ClickOn(hittable::kPackArchive);
inline const std::string kDriveInfo = ClickOn(hittable::kDriveInfo);
inline const std::string kRun = ClickOn(hittable::kRun);
inline const std::string kShell = ClickOn(hittable::kShell);
inline const std::string kFormat = ClickOn(hittable::kFormat);

// The shipped archive helpers named first (the first line of a helper key counts).
inline const std::string kArchiveHelpers =
    "PKUNZIP=\"Z:\\HELPERS\\PKUNZIP\"\nPKZIP=\"Z:\\HELPERS\\PKZIP\"\nP_ARJ=\"Z:\\HELPERS\\ARJ\"\n"
    "P_RAR=\"Z:\\HELPERS\\RAR\"\nP_LHA=\"Z:\\HELPERS\\LHA\"\n";

inline bool Installed(const char* tool) {
  return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace e2e
