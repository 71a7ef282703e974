#pragma once
// What the fuzz bodies share: the failure report, a scratch directory mapped as DOS drives, and
// the screen the viewer and the line editor draw on. The bodies run under libFuzzer (clang, with
// the sanitizers) and again in the ordinary unit tests, which replay the kept inputs.
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzsupport {

// Where a broken rule is reported: libFuzzer aborts (the input is kept as a crash), the unit
// tests record a failure and go on.
using FailureHandler = void (*)(const char* file, int line, const char* what);
void SetFailureHandler(FailureHandler handler);
void Fail(const char* file, int line, const char* what);

// The scratch tree, made once per process under $TMPDIR (or /tmp):
//   ROOT/bin/zephanor  the program file (drive Z:)
//   ROOT/drive/        drive Y:, and the same directory as the read-only drive X:
//   ROOT/outside/      beside the drive; nothing done through a drive may change it
// No other drive is mapped: C:, D: and the rest answer "invalid drive".
[[nodiscard]] const std::string& Root();
[[nodiscard]] std::string DrivePath();    // ROOT/drive
[[nodiscard]] std::string OutsidePath();  // ROOT/outside
// Maps the drives again over the scratch tree, with Y:\ current: the DOS layer forgets every
// handle, search and cached directory. Cheap enough to call for every input.
void MapDrives();
// A text that changes when anything under ROOT/outside changes (names, types, sizes, link
// texts), and the names directly under ROOT.
[[nodiscard]] std::string OutsideSnapshot();
// Writes bytes as ROOT/drive/name (binary).
[[nodiscard]] bool WriteDriveFile(const char* name, const uint8_t* data, size_t size);

// The emulated screen in mode 0x101 with the buffers start-up allocates: made on the first call
// and kept, until ForgetScreen (the unit tests, whose other suites release those buffers).
void EnsureScreen();
void ForgetScreen();

}  // namespace fuzzsupport

#define FUZZ_CHECK(condition)                                          \
  do {                                                                 \
    if (!(condition)) fuzzsupport::Fail(__FILE__, __LINE__, #condition); \
  } while (false)
