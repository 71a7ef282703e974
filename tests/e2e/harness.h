#pragma once
// Runs the real zephanor executable headless with a script, in a scratch directory, and reads
// back what it wrote: exit status, standard output and error, PNG screenshots.
#include <cstdint>
#include <string>
#include <vector>

namespace e2e {

struct Run {
  int status = -1;
  std::string out;
  std::string err;
};

// A scratch directory removed again when the object goes.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  [[nodiscard]] const std::string& path() const { return path_; }
  void Write(const std::string& name, const std::string& content) const;

 private:
  std::string path_;
};

// The built executable (with its skins) and the generated skin pictures.
std::string Executable();
std::string MainSkinPcx();
std::string DialogSkinPcx();

// A configuration whose helpers all exist (they name the configuration file itself), so start-up
// does not stop to report missing helpers.
extern const char kQuietConfig[];

// Puts a copy of the executable named `name` and the configuration text (none when empty) in
// the scratch dir, which thereby is the program's directory (drive Z:). Returns the copy's path.
std::string InstallProgram(const ScratchDir& dir, const std::string& config = kQuietConfig,
                           const std::string& name = "zephanor");

// Runs `executable args --headless --script <script>` with the scratch dir as working directory
// and home, and <scratch>/.config as the configuration home (the user's own zephanor.cfg lies in
// its zephanor/). Without an executable, the program is installed in the scratch dir first.
// prefix, when given, is a command line the executable runs under (a launcher, a namespace).
Run RunScript(const ScratchDir& dir, const std::string& script, const std::string& args = "",
              const std::string& executable = "", const std::string& prefix = "");

// The same run started and not waited for, so that a test can act while it goes on. Two runs at
// once need two scratch dirs (each holds its script and output). A run not waited for is killed
// when the object goes.
class BackgroundRun {
 public:
  BackgroundRun(const ScratchDir& dir, const std::string& script, const std::string& args,
                const std::string& executable, const std::string& prefix = "");
  ~BackgroundRun();
  BackgroundRun(const BackgroundRun&) = delete;
  BackgroundRun& operator=(const BackgroundRun&) = delete;
  // A descriptor that polls readable once the run has ended (-1 when it could not be started).
  [[nodiscard]] int EndFd() const { return pidFd_; }
  Run Wait();

 private:
  std::string dir_;
  int pid_ = -1;
  int pidFd_ = -1;
};

// Text in single quotes for the shell.
std::string ShellQuote(const std::string& text);

// The host file calls a run made, from the line a run with --machine crash_at=0 prints at its
// end; -1 when it printed none.
long long HostCalls(const Run& run);

// What a script printed: the lines of standard output after start-up's (the last
// "Initializing...") and without the farewell line.
std::vector<std::string> ScriptLines(const Run& run);

// Reads an RGB PNG into 0xRRGGBB pixels; empty on failure.
std::vector<uint32_t> ReadPng(const std::string& path, int* width, int* height);

// The main skin as the screen shows it (through the shared palette), 640 x 480 0xRRGGBB.
std::vector<uint32_t> MainSkinOnScreen();
// The same for the dialog skin.
std::vector<uint32_t> DialogSkinOnScreen();

// Pixels of the block (x, y, w, h) of a skin picture that differ from the screenshot at (sx, sy).
int DifferingPixels(const std::vector<uint32_t>& shot, const std::vector<uint32_t>& skinPixels,
                    int x, int y, int w, int h, int sx, int sy);

}  // namespace e2e
