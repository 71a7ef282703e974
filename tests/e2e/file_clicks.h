#pragma once
// The file commands, the panels' rows and drives, and the question dialog's Yes, as headless
// script clicks for the file command tests.
#include <string>

#include "hit_clicks.h"

namespace e2e {

inline const std::string kSelectAll = ClickOn(hittable::kSelectAll);
inline const std::string kCopy = ClickOn(hittable::kCopy) + "frames 10\n";
inline const std::string kDelete = ClickOn(hittable::kDelete) + "frames 10\n";
inline const std::string kRename = ClickOn(hittable::kRename) + "frames 5\n";
inline const std::string kMove = ClickOn(hittable::kMove) + "frames 10\n";
inline const std::string kMakeDir = ClickOn(hittable::kMakeDir) + "frames 5\n";
inline const std::string kAttributes = ClickOn(hittable::kAttributes) + "frames 5\n";
inline const std::string kFind = ClickOn(hittable::kFind) + "frames 5\n";
inline const std::string kDirSize = ClickOn(hittable::kDirSize) + "frames 10\n";
constexpr char kAccept[] = "click 250 140\nframes 10\n";

// A click on visible row r of the left panel.
inline std::string Row(int r) { return "click 60 " + std::to_string(58 + 12 * r) + "\nframes 20\n"; }

// Opens drive letter in the left (1) or right (2) panel through the drive dialog.
inline std::string Drive(int panel, char letter) {
  return std::string(panel == 1 ? "click 100 25\n" : "click 400 25\n") + OpenDrive(letter);
}

}  // namespace e2e
