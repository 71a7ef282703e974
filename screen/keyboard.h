#pragma once
// The keyboard as the program reads it: through DOS console input, one key at a time.
namespace keyboard {

// Nonzero when a key can be read without waiting (DOS 0Bh).
[[nodiscard]] int KeyWaiting();
// The next key, waiting for one (DOS 07h): its character, or 0 and then its scan code.
int ReadKey();
// ReadWholeKey's answer for a typed character code page 437 lacks, which a field refuses.
constexpr int kRefused = -1;
// The next key taken whole, waiting for one: its character, or 0 for an extended key, whose
// second code (a scan code, never a letter) is read and dropped, or kRefused.
int ReadWholeKey();
// The lower-case letter or digit of an extended key that is Alt with it (its scan code), or 0.
[[nodiscard]] char AltCharacter(int scanCode);

}  // namespace keyboard
