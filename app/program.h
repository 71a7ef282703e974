#pragma once
// The program's entry and the values start-up sets up for the whole run.

namespace program {

// The DOS program: start-up, the main loop, shutdown. argv[0] is the program's own DOS path
// (its directory holds the configuration and the executable with the skins). Returns the exit
// status: 0 after a normal end, 1 after a fatal start-up error or a refused configuration question.
int ProgramMain(int argc, char** argv);

// Paints over the hidden pictures of the main skin on the screen: the two panel lists and the
// two info areas (start-up and the full redraw).
void CoverHiddenAreas();

}  // namespace program
