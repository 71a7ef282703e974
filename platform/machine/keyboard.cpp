// The BIOS keyboard buffer and the DOS console on top of it.
#include <atomic>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>

#include "platform/machine/keyboard.h"
#include "platform/machine/machine.h"
#include "platform/machine/text_screen.h"
#include "platform/text/code_page.h"
#include "platform/text/utf8.h"

namespace {


struct Key {
  uint16_t code;
  uint8_t shiftFlags;
  uint32_t character;  // of keycodes::kRefusedCharacter: the character typed
};

std::deque<Key> gBuffer;
std::mutex gMutex;
uint8_t gLastShiftFlags = 0;  // of the key read last (the program's thread alone reads)
uint32_t gLastCharacter = 0;  // the same
// The buffer's size, kept beside it under the lock: an empty buffer is seen without the lock.
std::atomic<int> gWaiting{0};
kbd::PeekHook gPeekHook = nullptr;
int gPendingScan = -1;  // the second half of an extended key read through the console

bool Take(uint16_t* code) {
  std::lock_guard<std::mutex> lock(gMutex);
  if (gBuffer.empty()) return false;
  *code = gBuffer.front().code;
  gLastShiftFlags = gBuffer.front().shiftFlags;
  gLastCharacter = gBuffer.front().character;
  gBuffer.pop_front();
  gWaiting.store(static_cast<int>(gBuffer.size()), std::memory_order_release);
  return true;
}

}  // namespace

namespace kbd {

uint16_t BiosRead() {
  uint16_t code = 0;
  while (!Take(&code)) {
    // A closed window answers every wait for a key with Esc, so no prompt can hold it open.
    if (machine::QuitRequested()) return kEscapeKey;
    machine::WaitRetrace();
  }
  return code;
}

bool BiosPeek(uint16_t* code) {
  if (gPeekHook != nullptr) gPeekHook();
  if (gWaiting.load(std::memory_order_acquire) == 0) return false;
  std::lock_guard<std::mutex> lock(gMutex);
  if (gBuffer.empty()) return false;
  *code = gBuffer.front().code;
  return true;
}

uint8_t ShiftFlagsOfLastRead() { return gLastShiftFlags; }

uint32_t CharacterOfLastRead() { return gLastCharacter; }

void HostPush(uint16_t code, uint8_t shiftFlags, uint32_t character) {
  std::lock_guard<std::mutex> lock(gMutex);
  if (gBuffer.size() < static_cast<size_t>(kbd::kBufferSlots)) gBuffer.push_back(Key{code, shiftFlags, character});
  gWaiting.store(static_cast<int>(gBuffer.size()), std::memory_order_release);
}

int Count() { return gWaiting.load(std::memory_order_acquire); }

void Clear() {
  std::lock_guard<std::mutex> lock(gMutex);
  gBuffer.clear();
  gWaiting.store(0, std::memory_order_release);
  gPendingScan = -1;
  gLastShiftFlags = 0;
}

void SetPeekHook(PeekHook hook) { gPeekHook = hook; }

}  // namespace kbd

namespace doscon {

int KeyWaiting() {
  if (gPendingScan >= 0) return 1;
  uint16_t code = 0;
  return kbd::BiosPeek(&code) ? 1 : 0;
}

int ReadKey() {
  if (gPendingScan >= 0) {
    const int scan = gPendingScan;
    gPendingScan = -1;
    return scan;
  }
  const uint16_t code = kbd::BiosRead();
  const int character = code & 0xFF;
  const int scan = code >> 8;
  // Extended keys carry 00h (keypad, function keys) or E0h (the separate cursor block).
  if ((character == 0 || character == 0xE0) && scan != 0) {
    gPendingScan = scan;
    return 0;
  }
  return character;
}

void Write(const char* text) {
  const std::string bytes(text);
  textscreen::WriteCp437(bytes.data(), static_cast<int>(bytes.size()));
  std::string utf8;
  for (unsigned char c : bytes) utf8::Append(codepage::ToUnicode(c), &utf8);
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  std::fflush(stdout);
}

}  // namespace doscon
