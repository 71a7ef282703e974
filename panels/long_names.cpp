// Long file names.
#include "panels/long_names.h"

#include <cstring>
#include <string_view>

#include "base/config.h"
#include "base/status_line.h"
#include "panels/panel.h"
#include "panels/selection.h"
#include "platform/dos/dos.h"
#include "platform/text/code_page.h"
#include "screen/mouse.h"
#include "screen/vesa.h"

namespace longnames {
namespace {

// Attribute mask handed to the long-name search so that entries of every kind, directories and
// hidden or system ones among them, can be found.
constexpr uint16_t kEveryAttribute = 0x00FF;
constexpr char kPrefix[] = "File name: ";
constexpr size_t kLongestShown = 60;
constexpr size_t kCutTo = 55;

// The long name ShowLongName last put on the status line; comparing against it keeps a held button
// over one row from redrawing the same text on every pass.
char gLastShown[kLongNameBytes] = "";

}  // namespace

int LongNameSupport() {
  char fileSystem[32];
  // Plain DOS leaves the registers as they were: 500 and 0, which fail the test below.
  int maxName = 500, maxPath = 0;
  (void)dos::LfnVolumeInformation("C:\\", fileSystem, sizeof fileSystem, &maxName, &maxPath);
  // The call's own result is ignored: only the two limits it wrote decide support, each required
  // to lie between 20 and 270.
  const bool plausible = maxName >= 20 && maxName <= 270 && maxPath >= 20 && maxPath <= 270;
  return plausible ? 0 : -1;
}

void DisableLongNamesWithoutSupport() {
  // Only ever clears the setting; support found here never turns long names back on.
  if (LongNameSupport() != 0) config::settings.win_long_names = 0;
}

int LfnMakeDir(const char* path) {
  return dos::LfnMakeDirectory(path) == dos::kOk ? 0 : kFailed;
}

int LfnFindFirst(const char* name, char* longName, char* shortName) {
  dos::LfnFindData found;
  int handle = -1;
  if (dos::LfnFindFirst(name, kEveryAttribute, 0, &found, &handle) != dos::kOk) return kFailed;
  // Closing each buffer on its last byte keeps the strlen below inside the found record.
  found.longName[kLongNameBytes - 1] = '\0';
  found.shortName[kShortNameBytes - 1] = '\0';
  std::memcpy(longName, found.longName, std::strlen(found.longName) + 1);
  std::memcpy(shortName, found.shortName, std::strlen(found.shortName) + 1);
  // The search is returned still open; the caller closes it with LfnFindClose.
  return handle;
}

int LfnFindClose(int handle) { return dos::LfnFindClose(handle) == dos::kOk ? 0 : 1; }

int LfnRename(const char* oldName, const char* newName) {
  return dos::LfnRename(oldName, newName) == dos::kOk ? 0 : kFailed;
}

void LongNameLine(const char* longName, char* out) {
  std::strcpy(out, kPrefix);
  // Counted in characters: one the code page lacks is a sequence of bytes, never cut.
  const std::string_view name(longName);
  size_t characters = 0;
  size_t cut = 0;  // the bytes of the first kCutTo characters
  size_t at = 0;
  // Counts at most 61 characters. A 70-character name stops with characters 61 and at 61, so it is
  // cut; an exactly 60-character name ends with at equal to its size and is copied whole.
  for (; at < name.size() && characters <= kLongestShown; ++characters) {
    if (characters == kCutTo) cut = at;
    at += codepage::NextChar(name.substr(at)).length;
  }
  if (at >= name.size() && characters <= kLongestShown) {
    std::strcat(out, longName);
    return;
  }
  // cut is a character boundary, so no multi-byte sequence is split; the line holds the prefix, 55
  // characters and "...".
  std::strncat(out, longName, cut);
  std::strcat(out, "...");
}

void ShowLongName(int32_t statusTimer) {
  if (config::settings.win_long_names == 0) return;
  const panel::Panel& p = panel::Get(panel::Active());
  // The list starts at pixel row 52; a pointer above it counts as the first row.
  int32_t y = mouse::State().y - 52;
  if (y < 0) y = 0;
  const int32_t e = p.top + selection::RowAt(52 + y);
  if (e < 0 || e >= panel::Rows() || e >= p.count) return;
  const char* text = p.entries[e].text;
  // Blank rows and the "." and ".." rows have no long name.
  if (text[0] == panel::kNoEntry || text[1] == '.') return;
  char shortName[panel::kNameWidth];
  panel::RowName(p.entries[e], shortName);
  char longName[kLongNameBytes];
  char alias[kShortNameBytes];
  // Looks the row up by its short name; when no entry is found the status line is left as it was.
  const int handle = LfnFindFirst(shortName, longName, alias);
  if (handle < 0) return;
  (void)LfnFindClose(handle);
  // The same name is skipped while statusTimer is 2 or less; a new name, or a larger timer, shows
  // it again.
  if (std::strcmp(longName, gLastShown) == 0 && statusTimer <= 2) return;
  std::strcpy(gLastShown, longName);
  char line[kLongNameLineBytes];
  LongNameLine(longName, line);
  vesa::WaitFrame();
  statusline::ShowMessage(line);
}

}  // namespace longnames
