#pragma once
// OPTIONS: zephanor.cfg opened in the configured text editor and read again when it ends.

namespace options {

void OptionsCommand();  // id 4; no gate

}  // namespace options
