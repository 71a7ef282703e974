// Running the executable and reading its results for the end-to-end tests.
#include "harness.h"

#include <png.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "screen/skin.h"

namespace e2e {
namespace {

// Reads the whole file as bytes; a file that cannot be opened gives an empty string, so a missing
// output file reads as no output.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The shell command of a run: the script written into the scratch dir, the output into files
// there.
std::string ScriptCommand(const ScratchDir& dir, const std::string& script, const std::string& args,
                          const std::string& given, const std::string& prefix) {
  // Without a given executable, a fresh copy with the quiet configuration is installed into the
  // scratch dir, so the run's program directory is the scratch dir.
  const std::string executable = given.empty() ? InstallProgram(dir) : given;
  // The script always lands under the same name, which the command then reads relative to the
  // scratch dir after its cd, so runs sharing a dir would overwrite each other's script and
  // output.
  dir.Write("script.txt", script);
  // The scratch dir is the home and holds the configuration home and the data home (with its
  // trash): a run never sees the real user's files. Every run checks the directory tables it
  // keeps in place against the host at each wait for the user, and stops at the first difference.
  return "cd " + ShellQuote(dir.path()) + " && HOME=" + ShellQuote(dir.path()) +
         " XDG_CONFIG_HOME=" + ShellQuote(dir.path() + "/.config") +
         " XDG_DATA_HOME=" + ShellQuote(dir.path() + "/.local/share") + " ZEPHANOR_TABLE_CHECK=1 " + prefix +
         (prefix.empty() ? "" : " ") + ShellQuote(executable) + " " + args +
         " --headless --script script.txt >" + ShellQuote(dir.path() + "/stdout.txt") +
         " 2>" + ShellQuote(dir.path() + "/stderr.txt") + " </dev/null";
}

// The status is the exit code only for a normal exit; a signal, or a raw value of -1, gives -1.
// The output files are read either way.
Run Finished(const std::string& dir, int raw) {
  Run run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = Slurp(dir + "/stdout.txt");
  run.err = Slurp(dir + "/stderr.txt");
  return run;
}

}  // namespace

// Each single quote closes the quoting, adds an escaped quote and reopens it: it's becomes
// 'it'\''s'.
std::string ShellQuote(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The last occurrence counts, and atoll reads the digits after the label: "host calls: 42\n" gives
// 42.
long long HostCalls(const Run& run) {
  const std::string label = "host calls: ";
  const size_t at = run.err.rfind(label);
  return at == std::string::npos ? -1 : std::atoll(run.err.c_str() + at + label.size());
}

ScratchDir::ScratchDir() {
  char pattern[] = "/tmp/zephanor-e2e-XXXXXX";
  path_ = mkdtemp(pattern);
}

// The error_code overload keeps a failed removal from throwing out of the destructor.
ScratchDir::~ScratchDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

// Opening truncates, so writing the same name again replaces the earlier content.
void ScratchDir::Write(const std::string& name, const std::string& content) const {
  std::ofstream(path_ + "/" + name, std::ios::binary) << content;
}

std::string Executable() { return ZEPHANOR_EXECUTABLE; }
std::string MainSkinPcx() { return ZEPHANOR_MAIN_PCX; }
std::string DialogSkinPcx() { return ZEPHANOR_DIALOG_PCX; }

const char kQuietConfig[] =
    "PKUNZIP=\"Z:\\ZEPHANOR.CFG\"\nPKZIP=\"Z:\\ZEPHANOR.CFG\"\nP_ARJ=\"Z:\\ZEPHANOR.CFG\"\n"
    "P_RAR=\"Z:\\ZEPHANOR.CFG\"\nP_LHA=\"Z:\\ZEPHANOR.CFG\"\nTEXT_EDIT=\"Z:\\ZEPHANOR.CFG\"\n"
    "HEX_EDIT=\"Z:\\ZEPHANOR.CFG\"\nRELABEL=\"Z:\\ZEPHANOR.CFG\"\nFORMAT=\"Z:\\ZEPHANOR.CFG\"\n"
    "SHELL=\"Z:\\ZEPHANOR.CFG\"\nstatus_delay=220;\n";

std::string InstallProgram(const ScratchDir& dir, const std::string& config,
                           const std::string& name) {
  const std::string target = dir.path() + "/" + name;
  // Overwriting lets a second install into the same dir replace the first copy.
  std::filesystem::copy_file(Executable(), target,
                             std::filesystem::copy_options::overwrite_existing);
  // This replaces the copy's permissions with owner read, write and execute, so the copy can run
  // whatever mode the source had.
  std::filesystem::permissions(target, std::filesystem::perms::owner_all);
  // With empty configuration text nothing is written, and a zephanor.cfg written earlier stays in
  // place.
  if (!config.empty()) dir.Write("zephanor.cfg", config);
  return target;
}

Run RunScript(const ScratchDir& dir, const std::string& script, const std::string& args,
              const std::string& given, const std::string& prefix) {
  // std::system blocks until the shell and the program have ended.
  const int raw = std::system(ScriptCommand(dir, script, args, given, prefix).c_str());
  return Finished(dir.path(), raw);
}

BackgroundRun::BackgroundRun(const ScratchDir& dir, const std::string& script,
                             const std::string& args, const std::string& executable,
                             const std::string& prefix)
    : dir_(dir.path()) {
  const std::string command = ScriptCommand(dir, script, args, executable, prefix);
  pid_ = fork();
  if (pid_ == 0) {
    // The shell and the program it starts share this group, so kill(-pid) in the destructor
    // reaches both.
    setpgid(0, 0);  // a group of its own, to be ended as a whole
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    // Reached only when execl fails; _exit leaves the parent's copied buffers and objects alone.
    _exit(127);
  }
  if (pid_ < 0) return;
  // Parent and child both set the group, so it exists before the constructor returns and any
  // kill(-pid_) can reach it.
  setpgid(pid_, pid_);  // as the child does: whichever comes first
  // On failure this stays -1, which EndFd then reports.
  pidFd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
}

BackgroundRun::~BackgroundRun() {
  if (pid_ > 0) {
    // The whole group is killed and then reaped, so no process is left behind.
    kill(-pid_, SIGKILL);
    (void)Wait();
  }
  if (pidFd_ >= 0) close(pidFd_);
}

Run BackgroundRun::Wait() {
  int raw = -1;
  if (pid_ > 0) {
    // A wait cut short by a signal is retried. Clearing pid_ afterwards means a second Wait, or
    // the destructor, does not wait again; it only rereads the output with status -1.
    while (waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
  }
  return Finished(dir_, raw);
}

std::vector<std::string> ScriptLines(const Run& run) {
  std::vector<std::string> lines;
  std::istringstream in(run.out);
  for (std::string line; std::getline(in, line);) {
    // Clearing at each start-up line keeps only what follows the last one.
    if (line == "Initializing...") {
      lines.clear();
    } else if (line != "Thank You for using Korvale Manager.") {
      lines.push_back(line);
    }
  }
  return lines;
}

std::vector<uint32_t> ReadPng(const std::string& path, int* width, int* height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  // The simplified API converts any PNG to packed 8-bit RGB (row stride 0), three bytes per pixel.
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return {};
  *width = static_cast<int>(image.width);
  *height = static_cast<int>(image.height);
  std::vector<uint32_t> rgb(static_cast<size_t>(*width) * *height);
  for (size_t i = 0; i < rgb.size(); ++i) {
    // Packs the three bytes as 0xRRGGBB: bytes 0x12 0x34 0x56 give 0x123456.
    rgb[i] = static_cast<uint32_t>(bytes[i * 3] << 16 | bytes[i * 3 + 1] << 8 | bytes[i * 3 + 2]);
  }
  return rgb;
}

namespace {

std::vector<uint32_t> SkinOnScreen(const std::string& pcx) {
  const std::string picture = Slurp(pcx);
  const std::string dialog = Slurp(DialogSkinPcx());
  // A PCX needs its 128-byte header and the trailing 769 bytes (a marker byte plus 768 palette
  // bytes).
  if (picture.size() < 128 + 769 || dialog.size() < 769) return {};
  std::vector<uint8_t> pixels(skin::kImageBytes);
  skin::DecodePcxRle(reinterpret_cast<const uint8_t*>(picture.data()) + 128,
                     static_cast<int32_t>(picture.size() - 128), pixels.data());
  // Both pictures show through one palette: the dialog skin's, the last 768 bytes.
  const auto* palette = reinterpret_cast<const uint8_t*>(dialog.data()) + dialog.size() - 768;
  uint32_t colours[256];
  for (int i = 0; i < 256; ++i) {
    uint32_t rgb = 0;
    for (int c = 0; c < 3; ++c) {
      const uint32_t v = palette[i * 3 + c] >> 2;
      // Each palette byte is cut to 6 bits and widened back by repeating its top bits: 0xFF gives
      // 63, then 252|3 = 255; 0x80 gives 32, then 128|2 = 130.
      rgb = rgb << 8 | (v << 2 | v >> 4);
    }
    colours[i] = rgb;
  }
  std::vector<uint32_t> out(pixels.size());
  // Each decoded byte is a palette index turned into its 0xRRGGBB colour.
  for (size_t i = 0; i < pixels.size(); ++i) out[i] = colours[pixels[i]];
  return out;
}

}  // namespace

std::vector<uint32_t> MainSkinOnScreen() { return SkinOnScreen(MainSkinPcx()); }
std::vector<uint32_t> DialogSkinOnScreen() { return SkinOnScreen(DialogSkinPcx()); }

int DifferingPixels(const std::vector<uint32_t>& shot, const std::vector<uint32_t>& skinPixels,
                    int x, int y, int w, int h, int sx, int sy) {
  // Both images must be full 640 x 480 screens; the block and offsets are not checked against
  // those bounds.
  if (shot.size() != 640u * 480u || skinPixels.size() != 640u * 480u) return -1;
  int differing = 0;
  for (int r = 0; r < h; ++r) {
    for (int c = 0; c < w; ++c) {
      differing += shot[(sy + r) * 640 + sx + c] != skinPixels[(y + r) * 640 + x + c];
    }
  }
  return differing;
}

}  // namespace e2e
