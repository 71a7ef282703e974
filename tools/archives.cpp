// The archive commands and their archivers' command lines.
#include "base/buttons.h"
#include "base/modal.h"
#include "base/status_line.h"
#include "tools/archives.h"

#include <cstring>
#include <string_view>

#include "base/config.h"
#include "base/hit_table.h"
#include "base/swap_file.h"
#include "base/text.h"
#include "fileops/framework.h"
#include "fileops/name_editor.h"
#include "fileops/overwrite_question.h"
#include "panels/display.h"
#include "panels/panel.h"
#include "platform/console/programs.h"
#include "platform/dos/dos.h"
#include "platform/machine/video.h"
#include "screen/atlas.h"
#include "screen/mouse.h"
#include "screen/skin.h"
#include "screen/vesa.h"
#include "tools/external.h"
#include "ui/small_dialog.h"
#include "ui/viewer.h"

namespace archives {
namespace {

// The archivers: the extensions that list and extract with each, the FILETYPES action that lists
// with it, its helpers (lister and packer), and the command line that lists into the swap file:
// helper, redirect, swap file, options, archive.
struct ArchiverRow {
  Archiver archiver;
  const char* extensions[2];
  const char* listAction;
  const char* const* lister;
  const char* const* packer;
  const char* redirect;
  const char* listOptions;
};

constexpr ArchiverRow kArchivers[] = {
    {Archiver::kZip, {"zip", nullptr}, "LIST_ZIP", &config::settings.PKUNZIP,
     &config::settings.PKZIP, ">", " -vb "},
    {Archiver::kArj, {"arj", nullptr}, "LIST_ARJ", &config::settings.P_ARJ,
     &config::settings.P_ARJ, " >", " l "},
    {Archiver::kRar, {"rar", nullptr}, "LIST_RAR", &config::settings.P_RAR,
     &config::settings.P_RAR, " >", " l "},
    {Archiver::kLha, {"lha", "lzh"}, "LIST_LHA", &config::settings.P_LHA,
     &config::settings.P_LHA, " >", " l "},
};

const ArchiverRow* RowOf(Archiver archiver) {
  for (const ArchiverRow& row : kArchivers) {
    if (row.archiver == archiver) return &row;
  }
  return nullptr;
}

constexpr skin::Rect kListButton = atlas::GridButton(3, 2);
constexpr skin::Rect kExtractButton = atlas::GridButton(3, 3);
constexpr skin::Rect kPackButton = atlas::GridButton(3, 4);
constexpr int32_t kCaptionX = 310, kCaptionY = 131;
constexpr char kDriveError[] = "Undefined error!? Drive not ready?";
constexpr int32_t kHostPathBytes = 4096;
// The archive's host path, only asked for to learn whether the drives can name it: 4 KB kept
// off the stack.
char gArchiveHostPath[kHostPathBytes];

// The archiver's arguments of the row being packed or extracted (one at a time): their built
// paths must outlive the call that builds them, until the archiver has been started.
Arguments gArguments;

// The first archive entry of an extraction whose name leads out of the target: never asked
// about, and named on the status line when the command ends ("" when none).
char gOutside[kPathBytes];

// The name typed in the last pack dialog: kept for the whole run, a long name in long-name mode.
char gArchiveName[nameeditor::kLongMax + 1];
// The pack dialog's caption, in the same place in both modes; it reaches down to the field, so
// the long-name editor's MORE marks have no room.
constexpr nameeditor::Title kPackTitle{skin::kDialog, atlas::kArchiveCaption, kCaptionX, kCaptionY,
                                       kCaptionY, false};

bool Fits(char* out, int32_t size, const char* text) { return fileops::CopyText(out, size, text); }

// The archiver of a selected file for listing and extracting, when it is configured and there.
Archiver UsableArchiver(const char* name) {
  const char* extension = name == nullptr ? nullptr : std::strchr(name, '.');
  const Archiver archiver = extension == nullptr ? Archiver::kNone : ListArchiver(extension + 1);
  if (archiver == Archiver::kNone) return Archiver::kNone;
  return config::FileExists(ArchiverProgram(archiver, false)) ? archiver : Archiver::kNone;
}

// The archiver on the text screen; its error stays there until a key.
int Start(Archiver archiver, bool packing, const Arguments& a) {
  const int result = programs::StartAndWait(ArchiverProgram(archiver, packing), a.args, a.count);
  external::HoldFailure(result);
  return result;
}

// A name the pack dialog may hand on: no wildcards and no path of its own.
bool PlainName(const char* name) { return std::strpbrk(name, "*?:\\/") == nullptr; }

// The pack dialog over the saved screen, the last name in its field; true when a name was
// accepted.
bool PackDialog() { return nameeditor::AskName(kPackTitle, gArchiveName, sizeof gArchiveName); }

// Packs every selected row into the archive; true when text mode was entered. A selected file
// that cannot be read stops the walk with *driveError.
bool PackRows(Archiver archiver, const char* archive, bool* driveError) {
  const panel::Panel& active = panel::Get(panel::Active());
  bool textMode = false;
  Arguments& a = gArguments;
  for (int32_t i = 0; i < active.count; ++i) {
    const char kind = active.entries[i].text[0];
    if (kind != panel::kSelectedFile && kind != panel::kSelectedDirectory) continue;
    char name[panel::kNameWidth];
    panel::RowName(active.entries[i], name);
    const bool directory = kind == panel::kSelectedDirectory;
    if (!directory) {
      if (!config::FileExists(name)) {
        *driveError = true;
        break;
      }
      if (!config::FileExists(ArchiverProgram(archiver, true))) continue;
    }
    if (!PackArguments(archiver, archive, name, directory, &a)) continue;
    if (!textMode) bios::SetTextMode3();  // the screen was saved when the command began
    textMode = true;
    (void)Start(archiver, true, a);
  }
  return textMode;
}

// Reads an unsigned decimal of at most `digits` digits (0: any) at *p, moving past it.
bool Number(const char** p, int digits, uint64_t* out) {
  uint64_t value = 0;
  int read = 0;
  while (**p >= '0' && **p <= '9' && (digits == 0 || read < digits)) {
    if (value > (UINT64_MAX - 9) / 10) return false;
    value = value * 10 + static_cast<uint64_t>(**p - '0');
    ++*p;
    ++read;
  }
  *out = value;
  return read > 0 && (digits == 0 || read == digits);
}

bool Skip(const char** p, char c) {
  if (**p != c) return false;
  ++*p;
  return true;
}

// "YYYY-MM-DD HH:MM" as a DOS date and time; years outside DOS's 1980-2107 are held at its ends.
bool DateTime(const char** p, uint16_t* date, uint16_t* time) {
  uint64_t y = 0, mo = 0, d = 0, h = 0, mi = 0;
  if (!Number(p, 4, &y) || !Skip(p, '-') || !Number(p, 2, &mo) || !Skip(p, '-') || !Number(p, 2, &d) ||
      !Skip(p, ' ') || !Number(p, 2, &h) || !Skip(p, ':') || !Number(p, 2, &mi)) {
    return false;
  }
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59) return false;
  if (y < 1980) y = 1980, mo = 1, d = 1;
  if (y > 2107) y = 2107, mo = 12, d = 31;
  *date = static_cast<uint16_t>(((y - 1980) << 9) | (mo << 5) | d);
  *time = static_cast<uint16_t>((h << 11) | (mi << 5));
  return true;
}

// The length of the text at p up to its line's end.
size_t LineLength(const char* p) {
  const char* end = std::strchr(p, '\n');
  return end == nullptr ? std::strlen(p) : static_cast<size_t>(end - p);
}

// length bytes of p into a name record of kPathBytes, cut to fit.
void KeepCut(const char* p, size_t length, char* name) {
  const size_t kept = length < kPathBytes - 1 ? length : kPathBytes - 1;
  std::memcpy(name, p, kept);
  name[kept] = '\0';
}

// Whether an archive entry's name leads out of the directory it is extracted into: it starts at
// the root, or one of its parts (between "/" or "\\") is "..".
bool LeadsOut(std::string_view name) {
  if (!name.empty() && (name[0] == '/' || name[0] == '\\')) return true;
  size_t at = 0;
  while (at <= name.size()) {
    size_t end = name.find_first_of("/\\", at);
    if (end == std::string_view::npos) end = name.size();
    if (name.substr(at, end - at) == "..") return true;
    at = end + 1;
  }
  return false;
}

// Which way one archive goes in: over what is there, around it, or not at all. Asked only when
// the helper names a file it would replace; a helper that cannot tell keeps what is there.
fileops::OverwriteAnswer ExtractAnswer(Archiver archiver, const char* name, const char* target) {
  if (config::settings.ask_overwrite != 1) return fileops::OverwriteAnswer::kReplace;
  Arguments& a = gArguments;
  if (!ExistingArguments(name, target, &a)) return fileops::OverwriteAnswer::kSkip;
  const int status = programs::StartAndWaitInto(ArchiverProgram(archiver, false), a.args, a.count,
                                                swapfile::kPath);
  static char report[kPathBytes + 64];
  int32_t length = 0;
  int handle = -1;
  if (status == 0 && dos::Open(swapfile::kPath, dos::kOpenRead, &handle) == dos::kOk) {
    (void)dos::Read(handle, report, static_cast<int>(sizeof report) - 1, &length);
    dos::Close(handle);
  }
  external::DeleteSwapFile();
  report[length < 0 ? 0 : length] = '\0';
  static ExistingReport existing;
  const int parsed = status == 0 ? ParseExistingReport(report, &existing) : -1;
  if (parsed >= 0 && existing.outside[0] != '\0' && gOutside[0] == '\0') {
    std::memcpy(gOutside, existing.outside, sizeof gOutside);
  }
  if (parsed != 1) return fileops::OverwriteAnswer::kSkip;
  return fileops::AskOverwriteOf(existing.name,
                                 fileops::FileFacts{existing.newSize, existing.newDate, existing.newTime},
                                 fileops::FileFacts{existing.oldSize, existing.oldDate, existing.oldTime});
}

}  // namespace

Archiver ListArchiver(const char* extension) {
  if (extension == nullptr) return Archiver::kNone;
  for (const ArchiverRow& row : kArchivers) {
    for (const char* known : row.extensions) {
      if (known != nullptr && std::strcmp(extension, known) == 0) return row.archiver;
    }
  }
  return Archiver::kNone;
}

Archiver ListActionArchiver(const char* action) {
  if (action == nullptr) return Archiver::kNone;
  for (const ArchiverRow& row : kArchivers) {
    const int length = static_cast<int>(std::strlen(row.listAction));
    if (config::MatchPrefix(action, row.listAction, length) == 0) return row.archiver;
  }
  return Archiver::kNone;
}

Archiver PackArchiver(const char* archiveName) {
  // The last dot: a long name may hold others before its extension.
  const char* dot = std::strrchr(archiveName, '.');
  if (dot == nullptr) return Archiver::kZip;
  if (config::MatchPrefix(dot + 1, "ARJ", 3) == 0) return Archiver::kArj;
  if (config::MatchPrefix(dot + 1, "RAR", 3) == 0) return Archiver::kRar;
  return Archiver::kZip;
}

const char* ArchiverProgram(Archiver archiver, bool packing) {
  const ArchiverRow* row = RowOf(archiver);
  if (row == nullptr) return nullptr;
  return packing ? *row->packer : *row->lister;
}

bool ListCommandLine(Archiver archiver, const char* name, char* out, int32_t size) {
  const ArchiverRow* row = RowOf(archiver);
  const char* program = ArchiverProgram(archiver, false);
  if (row == nullptr || program == nullptr || size < 1) return false;
  out[0] = '\0';
  for (const char* part : {program, row->redirect, swapfile::kPath, row->listOptions, name}) {
    if (!text::AppendText(out, size, part)) {
      out[0] = '\0';
      return false;
    }
  }
  return true;
}

bool ExtractArguments(Archiver archiver, const char* name, const char* target, bool keepExisting,
                      Arguments* out) {
  out->count = 0;
  switch (archiver) {
    case Archiver::kZip:
      *out = Arguments{{"-d", keepExisting ? "-n" : "-o", name, target}, 4, {}};
      return true;
    case Archiver::kArj:
      if (keepExisting) {
        *out = Arguments{{"x", "-v", "-n", "-y", name, target}, 6, {}};
      } else {
        *out = Arguments{{"x", "-v", "-y", name, target}, 5, {}};
      }
      return true;
    case Archiver::kRar:
      *out = Arguments{{"x", keepExisting ? "-o-" : "-y", name, target}, 4, {}};
      return true;
    case Archiver::kLha: {
      // The backslash goes on even after one that is there already.
      if (!Fits(out->built[0], kPathBytes, target) ||
          !text::AppendText(out->built[0], kPathBytes, "\\")) {
        return false;
      }
      int n = 0;
      out->args[n++] = "x";
      if (keepExisting) out->args[n++] = "-n";
      out->args[n++] = name;
      out->args[n++] = out->built[0];
      out->count = n;
      return true;
    }
    case Archiver::kNone: break;
  }
  return false;
}

bool ExistingArguments(const char* name, const char* target, Arguments* out) {
  *out = Arguments{{"--existing", name, target}, 3, {}};
  return name != nullptr && target != nullptr;
}

int ParseExistingReport(const char* text, ExistingReport* out) {
  out->name[0] = '\0';
  out->outside[0] = '\0';
  const char* p = text;
  constexpr char kOutside[] = "OUTSIDE ";
  while (std::strncmp(p, kOutside, sizeof kOutside - 1) == 0) {
    p += sizeof kOutside - 1;
    const size_t length = LineLength(p);
    if (length == 0) return -1;
    if (out->outside[0] == '\0') KeepCut(p, length, out->outside);
    p += length;
    if (*p == '\n') ++p;
  }
  if (p[0] == '\0') return 0;
  if (!Number(&p, 0, &out->newSize) || !Skip(&p, ' ') || !DateTime(&p, &out->newDate, &out->newTime) ||
      !Skip(&p, ' ') || !Number(&p, 0, &out->oldSize) || !Skip(&p, ' ') ||
      !DateTime(&p, &out->oldDate, &out->oldTime) || !Skip(&p, ' ')) {
    return -1;
  }
  // The name runs to the end of the line.
  const size_t length = LineLength(p);
  if (length == 0) return -1;
  if (LeadsOut(std::string_view(p, length))) {
    if (out->outside[0] == '\0') KeepCut(p, length, out->outside);
    return 0;
  }
  KeepCut(p, length, out->name);
  return 1;
}

bool PackArguments(Archiver archiver, const char* archive, const char* entry, bool directory,
                   Arguments* out) {
  out->count = 0;
  if (!Fits(out->built[0], kPathBytes, archive)) return false;
  const char* path = out->built[0];
  switch (archiver) {
    case Archiver::kZip:
      if (!directory) {
        out->args[0] = path;
        out->args[1] = entry;
        out->count = 2;
        return true;
      }
      if (!Fits(out->built[1], kPathBytes, entry) ||
          !text::AppendText(out->built[1], kPathBytes, "\\*.*")) {
        return false;
      }
      out->args[0] = "-P";
      out->args[1] = "-r";
      out->args[2] = path;
      out->args[3] = entry;
      out->args[4] = out->built[1];
      out->count = 5;
      return true;
    case Archiver::kArj:
    case Archiver::kRar:
      out->args[0] = "a";
      out->args[1] = "-r";
      out->args[2] = "-y";
      out->args[3] = path;
      out->args[4] = entry;
      out->count = 5;
      return true;
    case Archiver::kLha:
    case Archiver::kNone: break;
  }
  return false;
}

void ListArchiveCommand() {
  buttons::PressGridButton(kListButton);
  external::DeleteSwapFile();
  const panel::Panel& active = panel::Get(panel::Active());
  char line[kListLineBytes];
  for (int32_t i = 0; i < active.count; ++i) {
    if (active.entries[i].text[0] != panel::kSelectedFile) continue;
    char name[panel::kNameWidth];
    panel::RowName(active.entries[i], name);
    if (!config::FileExists(name)) {
      statusline::ShowMessage(kDriveError);
      break;
    }
    const Archiver archiver = UsableArchiver(name);
    if (archiver == Archiver::kNone) continue;
    if (!ListCommandLine(archiver, name, line, sizeof line)) {
      statusline::ShowMessage("Command line too long!");
      break;
    }
    (void)programs::RunCommandLine(line);
  }
  if (config::FileExists(swapfile::kPath)) (void)viewer::TextViewer(swapfile::kPath);
  buttons::ReleaseGridButton(kListButton);
}

void ExtractCommand() {
  buttons::PressGridButton(kExtractButton);
  const panel::Panel& active = panel::Get(panel::Active());
  const char* target = panel::Get(panel::Other(panel::Active())).path;
  bool textMode = false;
  bool driveError = false;
  Arguments& a = gArguments;
  fileops::ForgetOverwriteAnswers();
  gOutside[0] = '\0';
  for (int32_t i = 0; i < active.count; ++i) {
    if (active.entries[i].text[0] != panel::kSelectedFile) continue;
    char name[panel::kNameWidth];
    panel::RowName(active.entries[i], name);
    if (!config::FileExists(name)) {
      driveError = true;
      break;
    }
    const Archiver archiver = UsableArchiver(name);
    // The other panel without a usable directory has nowhere to put anything.
    if (archiver == Archiver::kNone || target[0] == ' ') continue;
    const fileops::OverwriteAnswer answer = ExtractAnswer(archiver, name, target);
    if (answer == fileops::OverwriteAnswer::kStop) break;
    if (!ExtractArguments(archiver, name, target, answer == fileops::OverwriteAnswer::kSkip, &a)) continue;
    if (!textMode) external::EnterTextMode();
    textMode = true;
    (void)Start(archiver, false, a);
  }
  if (textMode) {
    mouse::ReturnToGraphics();
    display::RereadActivePanel();
    display::RereadPassivePanel();
  }
  if (driveError) {
    statusline::ShowMessage(kDriveError);
  } else if (gOutside[0] != '\0') {
    char text[80] = "Outside the target, not asked: ";  // the status line's length, cut there
    text::AppendTextCut(text, sizeof text, gOutside);
    statusline::ShowMessage(text);
  }
  buttons::ReleaseGridButton(kExtractButton);
}

void PackCommand() {
  mouse::HideCursor();
  mouse::LeaveGraphics();  // the whole screen, given back at the end whatever happens
  buttons::PressGridButton(kPackButton);
  char target[kPathBytes];
  const bool haveTarget = Fits(target, kPathBytes, panel::Get(panel::Other(panel::Active())).path);
  const bool accepted = PackDialog();
  modal::WaitLeftUp();
  bool textMode = false;
  bool driveError = false;
  bool badName = false;
  if (accepted && haveTarget && target[0] != ' ') {
    char archive[kPathBytes];
    badName = !PlainName(gArchiveName) || !Fits(archive, kPathBytes, target) ||
              !fileops::JoinPath(archive, kPathBytes, gArchiveName);
    // An archive path the drives cannot name would reach the archiver as a bare text.
    if (!badName && dos::HostPath(archive, gArchiveHostPath, sizeof gArchiveHostPath) != dos::kOk) {
      driveError = true;
    } else if (!badName) {
      textMode = PackRows(PackArchiver(gArchiveName), archive, &driveError);
    }
  }
  mouse::HideCursor();
  if (textMode) mouse::ReturnToGraphics();
  vesa::PutImageRect(vesa::SaveBuffer(), 0, 0, vesa::kScreenWidth, vesa::kScreenHeight,
                     vesa::kScreenWidth);
  if (textMode) {
    display::RereadPassivePanel();
    display::RereadActivePanel();
  }
  if (driveError) statusline::ShowMessage(kDriveError);
  if (badName) statusline::ShowMessage("Error: Invalid archive name!");
  buttons::ReleaseGridButton(kPackButton);
}

}  // namespace archives
