#pragma once
// Program execution (INT 21h AH = 4Bh) and the command interpreter, on the host: the program
// runs on the text console's pseudo-terminal, its file arguments as host paths, and no shell
// ever sees a file name.
#include <cstdint>
#include <initializer_list>

namespace programs {

// Starts the program named by the DOS path program (as written, then with .com, .exe and .bat
// when it has no extension; a bare word found nowhere on the drives then on the host's search
// path) with the given argument texts and waits for its end. The child runs in the host
// directory of the current DOS directory; an argument that names a file or a directory reaches
// it as that host path, any other as typed (in UTF-8). Returns the exit code, or -1 when the
// program cannot be found or is not executable on the host.
[[nodiscard]] int StartAndWait(const char* program, const char* const* args, int count);
[[nodiscard]] inline int StartAndWait(const char* program,
                                      std::initializer_list<const char*> args = {}) {
  return StartAndWait(program, args.begin(), static_cast<int>(args.size()));
}

// As StartAndWait, the program's standard output going into the DOS file output (made anew,
// as the interpreter's ">" makes it). -1 as well when the file cannot be made.
[[nodiscard]] int StartAndWaitInto(const char* program, const char* const* args, int count,
                                   const char* output);

// True when program is a bare word (no drive, no directory) naming an executable on the host's
// search path, as written or in lower case.
[[nodiscard]] bool OnHostSearchPath(const char* program);
// True when StartAndWait would start program from the host's search path: a Linux program, no
// program of that name being on the drives.
[[nodiscard]] bool RunsFromHostPath(const char* program);

// The command interpreter: splits a DOS command line into the program, its arguments and a ">"
// or ">>" redirection of standard output into a file, and runs it as StartAndWait does. The
// exit code, or -1 when nothing could be started (the interpreter's message is on the text
// screen).
int RunCommandLine(const char* line);

// A DOS command line taken apart (no host calls). At most kMaxWords words of kWordBytes - 1
// characters each; a longer line is refused.
constexpr int kMaxWords = 32;
constexpr int kWordBytes = 260;
struct CommandLine {
  int count = 0;                 // words: the program first, then its arguments
  char words[kMaxWords][kWordBytes];
  char redirect[kWordBytes];     // the file of a ">" redirection, or ""
  bool append = false;           // ">>" rather than ">"
};
// Blanks and tabs separate words, double quotes group a word with blanks (and are dropped),
// ">" or ">>" takes the next word as the redirection file wherever it stands. 0, or -1 for an
// empty line, a redirection without a file, two redirections, or more than the record holds.
[[nodiscard]] int ParseCommandLine(const char* line, CommandLine* out);

}  // namespace programs
