// The window's title, following the active panel.
#include "panels/where_title.h"

#include <cstring>

#include "base/text.h"
#include "panels/panel.h"
#include "platform/dos/dos.h"
#include "platform/text/window_title.h"

namespace wheretitle {
namespace {

constexpr int32_t kHostBytes = 4096;
constexpr char kSeparator[] = " - ";

struct Shown {
  int active;                  // 0: nothing shown yet
  char path[panel::kPathBytes];
  char host[kHostBytes];       // the host path of the last title, kept off the stack
};

Shown gShown;

}  // namespace

void Follow() {
  const int active = panel::Active();
  if (active != 1 && active != 2) return;
  const panel::Panel& p = panel::Get(active);
  if (active == gShown.active && std::strcmp(p.path, gShown.path) == 0) return;
  gShown.active = active;
  std::memcpy(gShown.path, p.path, sizeof gShown.path);
  // The program's name, the DOS path and the separator before the host's part: at most the
  // path's bytes and a few more.
  char text[panel::kPathBytes + 32];
  (void)text::CopyText(text, sizeof text, windowtitle::kProgramName);
  gShown.host[0] = '\0';
  if (p.path[0] != ' ' && p.path[0] != '\0') {
    (void)text::AppendText(text, sizeof text, kSeparator);
    (void)text::AppendText(text, sizeof text, p.path);
    if (dos::HostPath(p.path, gShown.host, kHostBytes) == dos::kOk && gShown.host[0] != '\0') {
      (void)text::AppendText(text, sizeof text, kSeparator);
    }
  }
  windowtitle::Set(text, gShown.host);
}

void Forget() { gShown.active = 0; }

}  // namespace wheretitle
