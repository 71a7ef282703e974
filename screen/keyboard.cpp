// The program's keyboard calls, over the DOS console input of the host layer.
#include "screen/keyboard.h"

#include "platform/machine/key_codes.h"
#include "platform/machine/keyboard.h"

namespace keyboard {

int KeyWaiting() { return doscon::KeyWaiting(); }

int ReadKey() { return doscon::ReadKey(); }

int ReadWholeKey() {
  const int key = ReadKey();
  if (key != 0) return key;
  return ReadKey() == (keycodes::kRefusedCharacter >> 8) ? kRefused : 0;
}

char AltCharacter(int scanCode) { return keycodes::AltCharacterOf(scanCode); }

}  // namespace keyboard
