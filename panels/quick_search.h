#pragma once
// Quick search in the active panel: the cursor jumps to the next row whose name begins with
// what was typed. Alt with letters and digits searches at once; Ctrl+S starts a search that
// takes plain typing (so "r" there is a letter, not the redraw), and pressed again finds the
// next such row. The text shows on the status line.
namespace quicksearch {

// True when the search takes this key (as the main loop read it: a character, or an extended
// key's scan code): Alt with a letter or digit, Ctrl+S, and while a Ctrl+S search runs, typed
// characters, Backspace and Esc. Any other key ends the search first (and does what it does).
[[nodiscard]] bool Takes(int key, bool extended);
// The key Takes took, acting on panel number.
void Key(int number, int key, bool extended);
// The search ends: the next letters start a new one.
void End();

}  // namespace quicksearch
