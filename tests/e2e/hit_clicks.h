#pragma once
// Clicks by command id: "click X Y" at the middle of the command's region in the main screen's
// hit table, so the tests follow the table instead of repeating its coordinates.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "base/hit_table.h"

namespace e2e {

inline std::string ClickOn(int32_t id) {
  for (const hittable::HitRegion* r = hittable::ScreenTable(); r->id != hittable::kEnd; ++r) {
    if (r->id == id) {
      return "click " + std::to_string(r->x + r->w / 2) + " " + std::to_string(r->y + r->h / 2) +
             "\n";
    }
  }
  throw std::invalid_argument("no screen region with id " + std::to_string(id));
}

// CHANGE DRIVE in the middle column, then the drive's letter: the active panel shows that drive.
inline std::string OpenDrive(char letter) {
  return ClickOn(hittable::kChangeDriveMiddle) + "key " + letter + "\nframes 5\n";
}

}  // namespace e2e
