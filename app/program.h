#pragma once
// The program's entry and the values start-up sets up for the whole run.

namespace program {

// The DOS program: start-up, the main loop, shutdown. argv[0] is the program's own DOS path
// (its directory holds the configuration and the executable with the skins). Returns the exit
// status: 0 after a normal end, 1 after a fatal start-up error or a refused configuration question.
int ProgramMain(int argc, char** argv);

// The start-up phases, in the order ProgramMain runs them (tests run the ones they need).
// Both panels in the current directory, the double-click action, the program's directory.
void StartPanels(const char* ownPath);
// The configuration or, on the user's word, the defaults; the long-name report. False when
// the program should end.
[[nodiscard]] bool LoadConfiguration();
// Every drive letter tried once, with the scan's short floppy retries; the current drive kept.
void ScanAllDrives();
// The graphics mode, the main skin, both panels read and shown, the welcome line.
void ShowMainScreen();

// Paints over the hidden pictures of the main skin on the screen: the two panel lists and the
// two info areas (start-up and the full redraw).
void CoverHiddenAreas();

}  // namespace program
