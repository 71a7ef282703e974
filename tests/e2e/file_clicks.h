#pragma once
// The file commands, the panels' rows and drives, and the question dialog's Yes, as headless
// script clicks for the file command tests.
#include <string>

namespace e2e {

constexpr char kSelectAll[] = "click 310 45\n";
constexpr char kCopy[] = "click 300 390\nframes 10\n";
constexpr char kDelete[] = "click 300 409\nframes 10\n";
constexpr char kRename[] = "click 300 428\nframes 5\n";
constexpr char kMove[] = "click 300 447\nframes 10\n";
constexpr char kMakeDir[] = "click 300 466\nframes 5\n";
constexpr char kAttributes[] = "click 430 390\nframes 5\n";
constexpr char kFind[] = "click 430 409\nframes 5\n";
constexpr char kDirSize[] = "click 560 390\nframes 10\n";
constexpr char kAccept[] = "click 250 140\nframes 10\n";

// A click on visible row r of the left panel.
inline std::string Row(int r) { return "click 60 " + std::to_string(58 + 12 * r) + "\nframes 20\n"; }

// Opens drive letter in the left (1) or right (2) panel through the drive dialog.
inline std::string Drive(int panel, char letter) {
  return std::string(panel == 1 ? "click 100 25\n" : "click 400 25\n") + "click 310 330\nkey " + letter +
         "\nframes 5\n";
}

}  // namespace e2e
