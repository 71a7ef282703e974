#pragma once
// The window's statistics: what presenting cost, how often the display clock woke and how long
// input waited for the program. Kept always, reported on standard error at the end when
// ZEPHANOR_STATS is set (the bench script). Only platform/frontends/window_sdl.cpp calls it.
#include <cstdint>

namespace windowstats {

// Start of a run: clears the figures; on says whether they are to be reported (and timed).
void Start(bool on);
[[nodiscard]] bool On();
// Around one presentation: PresentBegin's value goes to PresentEnd.
[[nodiscard]] int64_t PresentBegin();
void PresentEnd(int64_t begun);
// One wake-up of the display clock handing `refreshes` refreshes to the program.
void WokeUp(int refreshes);
// Input waited this long for the refresh that handed it to the program; idle: it came to an idle
// window.
void InputWaited(int64_t microseconds, bool idle);
// The report, when On(); path names the way frames were presented.
void Report(const char* path);

}  // namespace windowstats
