#pragma once
// The fuzz bodies: each takes one input of one kind and checks the rules that must hold for any
// input. libFuzzer calls one of them per target; the regression test replays the kept inputs.
#include <cstddef>
#include <cstdint>

namespace fuzzbody {

int ConfigReader(const uint8_t* data, size_t size);  // zephanor.cfg, from memory and from a file
int PcxDecoder(const uint8_t* data, size_t size);    // the skins' run-length data
int DosNames(const uint8_t* data, size_t size);      // names of a directory: aliases, matching
int DosPath(const uint8_t* data, size_t size);       // DOS paths through the file services
int CommandLine(const uint8_t* data, size_t size);   // the command interpreter's parser
int LineEdit(const uint8_t* data, size_t size);      // keys typed into the 8.3 line editor
int Mask(const uint8_t* data, size_t size);          // a mask and a name
int Viewer(const uint8_t* data, size_t size);        // a text file and the keys read over it
int NameEditor(const uint8_t* data, size_t size);    // keys typed into the long-name editor
int RunLine(const uint8_t* data, size_t size);       // keys typed into the run dialog, its words

struct Target {
  const char* name;  // the folder of its corpus and regressions
  int (*body)(const uint8_t*, size_t);
};
inline constexpr Target kTargets[] = {
    {"config_reader", ConfigReader}, {"pcx_decoder", PcxDecoder}, {"dos_names", DosNames},
    {"dos_path", DosPath},           {"command_line", CommandLine}, {"line_edit", LineEdit},
    {"mask", Mask},                  {"viewer", Viewer},
    {"name_editor", NameEditor},     {"run_line", RunLine},
};

}  // namespace fuzzbody
