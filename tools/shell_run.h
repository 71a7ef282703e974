#pragma once
// SHELL and RUN: the configured command interpreter, and a command line typed in the run
// dialog started as a program with its arguments, both in the active panel's directory. A DOS
// program gets the line split at its blanks; a Linux program from the search path gets it split
// as a shell would, quotes honoured, nothing expanded, no shell involved.
#include <cstdint>

namespace shellrun {

void ShellCommand();  // id 24
void RunCommand();    // id 23

// The run dialog's text: at most 35 characters.
constexpr int32_t kMaxText = 35;
// The word store: ten slots of 19 characters and the zero.
constexpr int32_t kMaxWords = 10;
constexpr int32_t kWordBytes = 20;

// What a key did to the text.
enum KeyResult : int { kKeep = 0, kAccept = 1 };
// One key of the run dialog (already without the second code of an extended key): the
// characters the dialog takes, in the case they are typed, backspace, Enter. text holds
// kMaxText + 1 bytes.
[[nodiscard]] KeyResult RunKey(char* text, int key);

struct Words {
  int32_t count;
  char word[kMaxWords][kWordBytes];
};
// Splits the text at every blank (two blanks in a row give an empty word, a leading blank an
// empty program), as DOS hands a program its command line. False, with nothing started, for
// more than ten words or a word longer than its slot.
[[nodiscard]] bool SplitWords(const char* text, Words* out);

// How a command line split as a POSIX shell splits it.
enum class ShellSplit { kDone, kTooBig, kOpenQuote };
// Splits the text as a POSIX shell splits words, without expanding anything: blanks part words;
// 'single quotes' keep everything up to the next one; "double quotes" keep everything but a
// backslash before " \ $ or `, which stands for that character; a backslash outside quotes
// stands for the character after it (at the very end, for itself). kTooBig beyond the word
// store, kOpenQuote for a quote never closed.
[[nodiscard]] ShellSplit SplitShellWords(const char* text, Words* out);

}  // namespace shellrun
