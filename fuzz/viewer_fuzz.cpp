// A text file as any bytes, and keys pressed over it in the viewer: the text-mode reading finds
// the same line starts whatever its buffer size, every line read again through its start is the
// same line, and the viewer shows, scrolls and closes without touching memory it does not own,
// giving the screen back as it found it.
//
// Input: byte 0 picks the reading buffer's size for the line check, byte 1 the number of keys,
// then one byte per key, then the file.
#include <cstring>
#include <string>
#include <vector>

#include "base/status_line.h"
#include "fuzz/bodies.h"
#include "fuzz/fuzz_support.h"
#include "platform/machine/display.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/machine.h"
#include "screen/mouse.h"
#include "ui/text_file.h"
#include "ui/viewer.h"

namespace fuzzbody {
namespace {

constexpr uint16_t kKeys[] = {
    0x48E0, 0x50E0, 0x49E0, 0x51E0, 0x47E0, 0x4FE0,  // the cursor block's arrows and pages
    0x4800, 0x5000, 0x1E61, 0x1C0D, 0x3920,          // keypad arrows, letters: ignored
};
constexpr int kLineBytes = 2000;  // what the viewer's count reads at a time
constexpr int64_t kMaxFrames = 20000;

struct KeyScript {
  std::vector<uint16_t> keys;
  size_t next = 0;
  int64_t frame = 0;
};
KeyScript gScript;

// The retrace: a key every third frame, then Esc until the viewer has gone.
void Tick() {
  ++gScript.frame;
  if (gScript.frame % 3 != 0) return;
  if (gScript.next < gScript.keys.size() && gScript.frame < kMaxFrames) {
    kbd::HostPush(gScript.keys[gScript.next++]);
  } else {
    kbd::HostPush(kbd::kEscapeKey);
  }
}

// Line starts and lines as the C library's text mode gives them, over the bytes in memory.
void ReferenceLines(const std::string& bytes, std::vector<int64_t>* starts,
                    std::vector<std::string>* lines) {
  size_t at = 0;
  starts->assign(1, 0);
  lines->clear();
  while (at < bytes.size()) {
    std::string line;
    while (line.size() + 1 < static_cast<size_t>(kLineBytes) && at < bytes.size()) {
      char c = bytes[at++];
      if (c == '\r' && at < bytes.size() && bytes[at] == '\n') c = bytes[at++];
      line += c;
      if (c == '\n') break;
    }
    lines->push_back(line);
    starts->push_back(static_cast<int64_t>(at));
  }
}

void CheckTextFile(const std::string& bytes, int32_t capacity) {
  std::vector<int64_t> starts;
  std::vector<std::string> lines;
  ReferenceLines(bytes, &starts, &lines);

  std::vector<uint8_t> buffer(static_cast<size_t>(capacity));
  std::vector<char> line(kLineBytes);
  textfile::TextFile file;
  FUZZ_CHECK(textfile::Open(&file, "Y:\\VIEW.TXT", buffer.data(), capacity) == 0);
  std::vector<int64_t> found(1, 0);
  while (found.size() <= starts.size() &&
         textfile::ReadLine(&file, line.data(), kLineBytes) > 0) {
    found.push_back(textfile::Tell(&file));
  }
  FUZZ_CHECK(found == starts);
  // Every line again through its start, last first, as scrolling up reads them.
  for (size_t k = lines.size(); k-- > 0;) {
    FUZZ_CHECK(textfile::Seek(&file, starts[k]) == 0);
    const int32_t length = textfile::ReadLine(&file, line.data(), kLineBytes);
    FUZZ_CHECK(length == static_cast<int32_t>(lines[k].size()));
    FUZZ_CHECK(std::string(line.data(), static_cast<size_t>(length > 0 ? length : 0)) == lines[k]);
  }
  textfile::Close(&file);
}

}  // namespace

int Viewer(const uint8_t* data, size_t size) {
  if (size < 2 || size > (1u << 20)) return 0;
  fuzzsupport::EnsureScreen();
  fuzzsupport::MapDrives();
  const int32_t capacity = 1 + data[0] % 64;
  size_t keyCount = data[1] % 32;
  if (keyCount > size - 2) keyCount = size - 2;
  gScript = KeyScript{};
  for (size_t i = 0; i < keyCount; ++i) {
    gScript.keys.push_back(kKeys[data[2 + i] % (sizeof kKeys / sizeof kKeys[0])]);
  }
  const std::string bytes(reinterpret_cast<const char*>(data) + 2 + keyCount, size - 2 - keyCount);
  FUZZ_CHECK(fuzzsupport::WriteDriveFile("view.txt",
                                         reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  CheckTextFile(bytes, capacity);

  kbd::Clear();
  mouse::HideCursor();
  statusline::ClearStatusLine();  // the viewer clears it before it keeps the screen
  const std::vector<uint8_t> before(hostdisplay::VideoMemory(), hostdisplay::VideoMemory() + 640 * 480);
  machine::InstallRetraceWait(&Tick);
  const int32_t result = viewer::TextViewer("Y:\\VIEW.TXT");
  machine::InstallRetraceWait(nullptr);
  kbd::Clear();
  FUZZ_CHECK(result == viewer::kClosedByEsc || result == viewer::kNotText);
  if (result == viewer::kClosedByEsc) {
    mouse::HideCursor();
    const std::vector<uint8_t> after(hostdisplay::VideoMemory(), hostdisplay::VideoMemory() + 640 * 480);
    FUZZ_CHECK(after == before);
  }
  return 0;
}

}  // namespace fuzzbody
