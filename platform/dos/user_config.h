#pragma once
// The user's own configuration. The shipped zephanor.cfg in the program's directory is the
// default for everyone; a user who has their own copy (by the XDG rule, under
// $XDG_CONFIG_HOME/zephanor) reads and edits that one instead, under the same DOS name
// Z:\ZEPHANOR.CFG, so the program itself never knows which of the two it reads.
namespace userconfig {

// Host side: the per-user file by the XDG rule into out: $XDG_CONFIG_HOME/zephanor/zephanor.cfg
// when XDG_CONFIG_HOME is an absolute path, else $HOME/.config/zephanor/zephanor.cfg. Returns
// 0, or -1 (out empty) when neither gives an absolute place or the path does not fit.
[[nodiscard]] int FileFor(const char* xdgConfigHome, const char* home, char* out, int size);
// Host side: the per-user file of this run, or nullptr or "" for none (then Z:\ZEPHANOR.CFG is
// always the shipped file).
void Use(const char* hostFile);

// Before the user edits the configuration: when the run has a per-user file and it does not
// exist yet, the shipped file is copied there first (missing directories made private, the
// copy readable by the user only). An existing per-user file is never replaced. Returns 0 when
// Z:\ZEPHANOR.CFG now names the file to edit, otherwise a DOS error (nothing was made).
[[nodiscard]] int MakeOwnCopy() noexcept;

}  // namespace userconfig
