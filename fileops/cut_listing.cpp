/*
 * Asks yes or no before a command takes entries marked across a whole listing that was cut, so
 * entries past the cut are not silently left out.
 */
#include "fileops/cut_listing.h"

#include <cstdio>

#include "fileops/yes_no_question.h"
#include "panels/panel.h"

namespace fileops {

bool CutListingAgreed() {
  const panel::Panel& p = panel::Get(panel::Active());
  if (!p.cut || !p.markedWhole || !panel::HasSelection(p)) return true;
  char listed[24];
  std::snprintf(listed, sizeof listed, "%d entries:", static_cast<int>(p.count));
  const char* lines[4] = {"Listing cut at", listed, "only these are", "taken. Go on?"};
  return AskYesNo(lines, 4);
}

}  // namespace fileops
