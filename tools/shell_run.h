#pragma once
// SHELL and RUN: the configured command interpreter, and a command line typed in the run
// dialog started as a program with its arguments, both in the active panel's directory.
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
// One key of the run dialog (already without the second code of an extended key): upper case,
// the characters the dialog takes, backspace, Enter. text holds kMaxText + 1 bytes.
[[nodiscard]] KeyResult RunKey(char* text, int key);

struct Words {
  int32_t count;
  char word[kMaxWords][kWordBytes];
};
// Splits the text at every blank (two blanks in a row give an empty word, a leading blank an
// empty program). False, with nothing started, for more than ten words or a word longer than
// its slot.
[[nodiscard]] bool SplitWords(const char* text, Words* out);

}  // namespace shellrun
