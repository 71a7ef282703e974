#pragma once
// The file commands of the command grid. Each takes no arguments, runs to its end inside the
// main loop's call and reports on the status line.
namespace fileops {

void CopyCommand();      // id 11
void DeleteCommand();    // id 12
// Where DELETE's question writes its lines: 17 cells from this x, lines from this y, 13 apart
// (four lines; three, when only files or only directories are selected, start 7 lower).
constexpr int kQuestionX = 288, kQuestionY = 134;
void RenameCommand();    // id 13
void MoveCommand();      // id 14
void MakeDirCommand();   // id 15
void AttribCommand();    // id 16
void SearchCommand();    // id 17
void DirSizeCommand();   // id 21

}  // namespace fileops
