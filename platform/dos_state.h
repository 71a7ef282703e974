#pragma once
// What doshost::Reset clears besides the drives: the open handles and the searches.
// Internal to platform/dos*.cpp.

namespace dosstate {

void CloseAllHandles();  // dos_files.cpp
void ForgetSearches();   // dos_find.cpp

}  // namespace dosstate
