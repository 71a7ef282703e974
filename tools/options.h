#pragma once
// OPTIONS: zephanor.cfg opened in the configured text editor and read again when it ends. The
// user edits their own copy, made from the shipped file the first time.

namespace options {

void OptionsCommand();  // id 4; no gate

}  // namespace options
