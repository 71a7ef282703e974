// Host options: --drive, --scale, --fullscreen, --mouse, --headless, --script, --machine.
#include "platform/frontends/options.h"

#include <charconv>
#include <climits>
#include <cstring>

namespace hostoptions {
namespace {

// Accepts only a string that is a whole decimal integer: "12x" fails because from_chars stops
// before the end, and an empty string, a leading blank or '+', or a value outside int fails too.
bool ParseInt(const std::string& text, int* value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, *value);
  return ec == std::errc() && ptr == end;
}

// One numeric --machine key: its name, the member of machine::Settings it sets, and the inclusive
// range its value must lie in.
struct MachineKey {
  const char* key;
  int machine::Settings::*field;
  int min, max;
};

// Searched in order by MachineOption; "hook" is not here because its value is a path, not a
// number.
constexpr MachineKey kMachineKeys[] = {
    {"vbe", &machine::Settings::vbe, 0, 1},
    {"vram", &machine::Settings::vramKB, 0, 16384},
    {"mode101", &machine::Settings::mode101, 0, 1},
    {"gran", &machine::Settings::granKB, 1, 64},
    {"winb", &machine::Settings::winB, 0, 1},
    {"mouse", &machine::Settings::mouse, 0, 1},
    {"dos", &machine::Settings::dos, 3, 9},
    {"lfn", &machine::Settings::lfn, 0, 1},
    {"crash_at", &machine::Settings::crashAt, 0, INT_MAX},
    {"hook_at", &machine::Settings::hookAt, 1, INT_MAX},
};

// Splits at the first '=', so a value may itself contain '='. For "vram=2048" the key is "vram",
// 2048 lies in 0 to 16384, and it is stored in vramKB. Returns 0, or -1 with the message in error.
int MachineOption(const std::string& value, machine::Settings* settings, std::string* error) {
  const size_t equals = value.find('=');
  if (equals == std::string::npos) {
    *error = "--machine needs KEY=VALUE, got '" + value + "'";
    return -1;
  }
  const std::string key = value.substr(0, equals);
  // The hook's value is kept as written; only an empty value is refused.
  if (key == "hook") {
    settings->hook = value.substr(equals + 1);
    if (settings->hook.empty()) {
      *error = "--machine hook needs a program";
      return -1;
    }
    return 0;
  }
  int number = 0;
  for (const MachineKey& k : kMachineKeys) {
    if (key != k.key) continue;
    // One message covers both a non-number and a number outside the key's range.
    if (!ParseInt(value.substr(equals + 1), &number) || number < k.min || number > k.max) {
      *error = "--machine " + key + " takes a number from " + std::to_string(k.min) + " to " +
               std::to_string(k.max);
      return -1;
    }
    // The range check already excludes 0, so the modulo is defined: gran=16 passes, gran=24 fails
    // because 64 % 24 is 16.
    if (k.field == &machine::Settings::granKB && (64 % number) != 0) {
      *error = "--machine gran must divide 64";
      return -1;
    }
    // Writes through the member pointer, so adding a key needs only a new row in the table.
    settings->*k.field = number;
    return 0;
  }
  *error = "unknown --machine key '" + key + "'";
  return -1;
}

// Takes one option with its value (empty when it takes none) into out. 0, or -1 with a reason.
int TakeOption(const std::string& arg, const std::string& value, const char* given, HostOptions* out,
               std::string* error) {
  // --drive appends, so each repetition adds a drive; every other option keeps only the last value
  // given.
  if (arg == "--drive") {
    out->drives.push_back(value);
  } else if (arg == "--scale") {
    // from_chars writes scale only on a successful parse; an out-of-range number is still stored,
    // but the -1 ends parsing.
    if (!ParseInt(value, &out->scale) || out->scale < 1 || out->scale > 8) {
      *error = "--scale takes a number from 1 to 8";
      return -1;
    }
  } else if (arg == "--fullscreen") {
    out->fullscreen = true;
  } else if (arg == "--mouse") {
    if (value != "seamless" && value != "capture") {
      *error = "--mouse takes seamless or capture";
      return -1;
    }
    out->captureMouse = value == "capture";
  } else if (arg == "--headless") {
    out->headless = true;
  } else if (arg == "--script") {
    out->script = value;
  } else if (arg == "--machine") {
    // Several --machine options may be given; each sets one key of the same settings.
    if (MachineOption(value, &out->machine, error) != 0) return -1;
  } else if (arg == "--help" || arg == "-h") {
    out->help = true;
  } else if (arg == "--version") {
    out->version = true;
  } else {
    *error = "unknown option '" + std::string(given) + "' (see --help)";
    return -1;
  }
  return 0;
}

// The options that only make sense together. 0, or -1 with a reason.
int CheckTogether(const HostOptions& out, std::string* error) {
  // Run once after every argument has been taken, so these pairs may appear in any order on the
  // command line.
  if (!out.script.empty() && !out.headless) {
    *error = "--script goes with --headless";
    return -1;
  }
  if (out.headless && out.script.empty()) {
    *error = "--headless needs --script FILE";
    return -1;
  }
  // hook_at must be at least 1 once given, so a positive value means it was set; the key and the
  // path must both be present or both absent.
  if ((out.machine.hookAt > 0) != !out.machine.hook.empty()) {
    *error = "--machine hook_at=N and hook=PATH go together";
    return -1;
  }
  return 0;
}

}  // namespace

// Returns -1 at the first bad argument, leaving out partly filled.
int Parse(int argc, char** argv, HostOptions* out, std::string* error) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::string value;
    bool hasValue = false;
    // Only "--" options are split at '=': "--scale=2" and "--scale 2" give the same result, and
    // "-h" is never split.
    if (arg.rfind("--", 0) == 0) {
      const size_t equals = arg.find('=');
      if (equals != std::string::npos) {
        value = arg.substr(equals + 1);
        arg = arg.substr(0, equals);
        hasValue = true;
      }
    }
    const bool takesValue = arg == "--drive" || arg == "--scale" || arg == "--mouse" ||
                            arg == "--script" || arg == "--machine";
    if (takesValue && !hasValue) {
      if (i + 1 >= argc) {
        *error = arg + " needs a value";
        return -1;
      }
      // The next argument becomes the value whatever it looks like, so "--drive --fullscreen" maps
      // a drive to "--fullscreen".
      value = argv[++i];
    } else if (!takesValue && hasValue) {
      *error = arg + " takes no value";
      return -1;
    }
    // When the value came from the following argument, i has already moved past it, so i - 1
    // points back at the option's own name.
    const char* given = argv[takesValue && !hasValue ? i - 1 : i];
    if (TakeOption(arg, value, given, out, error) != 0) return -1;
  }
  return CheckTogether(*out, error);
}

// Returns a string literal, which lives as long as the program and needs no freeing.
const char* HelpText() {
  return "Usage: zephanor [options]\n"
         "Korvale Manager, a two-panel file manager, in a 640 x 480 window.\n"
         "\n"
         "  --drive L=DIR[,ro][,removable][,label=NAME][,free=BYTES][,notready]\n"
         "                      map drive letter L to the host directory DIR\n"
         "                      (defaults: C: home, D: /, Z: the program's directory)\n"
         "  --scale N           window scale 1 to 8 (default: the largest that fits)\n"
         "  --fullscreen        start full screen (Alt+Enter toggles)\n"
         "  --mouse=seamless    the pointer follows the desktop pointer (default)\n"
         "  --mouse=capture     the window captures the mouse; Ctrl+F10 releases it\n"
         "  --headless --script FILE\n"
         "                      run without a window, driven by a script\n"
         "  --machine KEY=VALUE emulated machine: vbe=0|1 vram=KB mode101=0|1 gran=KB\n"
         "                      winb=0|1 mouse=0|1 dos=N lfn=0|1\n"
         "                      crash_at=N (tests: killed at the N'th host file call;\n"
         "                      0: never, the number of such calls printed at the end)\n"
         "                      hook_at=N hook=PATH (tests: the program PATH runs before\n"
         "                      the N'th host file call, and the run goes on once it ends;\n"
         "                      ended with status 75, it runs again before the next call)\n"
         "  --help, --version\n"
         "\n"
         "Keys in the main screen (each does what its button does):\n"
         "  Up Down PgUp PgDn   scroll the active panel; Home End: its first / last page\n"
         "  Tab                 make the other panel active\n"
         "  Backspace           go to the parent directory\n"
         "  F3 READ  F4 EDIT TEXT  F5 COPY  F6 MOVE  F7 MAKE DIR  F8 DELETE  F10 EXIT\n"
         "  Ctrl+R              REFRESH the active panel\n"
         "  + - * /             ALL, NONE, INV., PAT.\n"
         "  r, R, Insert        redraw everything\n"
         "The mouse wheel scrolls the panel under the pointer, the viewer and the drive list.\n";
}

}  // namespace hostoptions
