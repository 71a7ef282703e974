#pragma once
// The file commands of the command grid. Each takes no arguments, runs to its end inside the
// main loop's call and reports on the status line.
namespace fileops {

void CopyCommand();      // id 11
void DeleteCommand();    // id 12
void RenameCommand();    // id 13
void MoveCommand();      // id 14
void MakeDirCommand();   // id 15
void AttribCommand();    // id 16
void SearchCommand();    // id 17
void DirSizeCommand();   // id 21

}  // namespace fileops
