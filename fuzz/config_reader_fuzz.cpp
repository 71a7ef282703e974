// zephanor.cfg as any bytes: read from memory and from a file on a drive, the two readings must
// agree, and the Settings record must come out whole (tables ended, numbers in their ranges).
#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "base/config.h"
#include "fuzz/bodies.h"
#include "fuzz/fuzz_support.h"
#include "platform/machine/keyboard.h"
#include "tools/open_by_type.h"

namespace fuzzbody {
namespace {

constexpr int kTableGuard = 1 << 20;

// The texts of a type table up to its end byte, as the program walks it.
std::vector<std::string> TableTexts(const uint8_t* table) {
  std::vector<std::string> texts;
  if (table == nullptr) return texts;
  FUZZ_CHECK(table[0] == 0);
  const char* p = reinterpret_cast<const char*>(table) + 1;
  for (int guard = 0; static_cast<uint8_t>(*p) != config::kTableEnd; ++guard) {
    if (guard > kTableGuard) {
      fuzzsupport::Fail(__FILE__, __LINE__, "a type table without its end byte");
      break;
    }
    texts.emplace_back(p);
    p += std::strlen(p) + 1;
  }
  return texts;
}

std::string Helper(const char* text) { return text == nullptr ? std::string("<undefined>") : text; }

// Everything a reading leaves, as text, for comparing two readings.
std::string Snapshot() {
  const config::Settings& s = config::settings;
  std::string out;
  for (const char* helper : {s.PKUNZIP, s.PKZIP, s.P_ARJ, s.P_RAR, s.P_LHA, s.TEXT_EDIT,
                             s.HEX_EDIT, s.RELABEL, s.FORMAT, s.SHELL}) {
    out += Helper(helper) + '\n';
  }
  for (const uint8_t* table : {s.FILETYPES, s.SHOW, s.PLAY}) {
    out += "table";
    for (const std::string& text : TableTexts(table)) out += " [" + text + "]";
    out += '\n';
  }
  out += s.date_bchar;
  for (const int32_t number :
       {s.max_DIR_size, s.Double_click_time, s.ask_delete, s.ask_overwrite, s.status_delay,
        s.show_copy_progress, s.check_shape, s.tab_size, s.quick, s.system, s.unconditional,
        s.check_bad_clusters, s.win_long_names, s.keep_dates, s.use_trash, s.smooth_scroll, s.xspeed, s.yspeed}) {
    out += ' ' + std::to_string(number);
  }
  return out;
}

void CheckSettings() {
  const config::Settings& s = config::settings;
  FUZZ_CHECK(s.FILETYPES != nullptr && s.SHOW != nullptr && s.PLAY != nullptr);
  for (const uint8_t* list : {s.SHOW, s.PLAY}) {
    for (const std::string& text : TableTexts(list)) {
      FUZZ_CHECK(!text.empty() && text.size() <= static_cast<size_t>(config::kMaxTypeExtension));
    }
  }
  FUZZ_CHECK(s.max_DIR_size >= config::kMinDirSize && s.max_DIR_size <= config::kMaxDirSize);
  FUZZ_CHECK(s.date_bchar != 0);
  // The lookup the double click makes walks the pairs without reading past the end.
  (void)openbytype::LookupFileType("TXT");
  (void)openbytype::LookupFileType("");
}

// IntValue's rule read another way: the digit run as a text, leading zeros dropped, and a run of
// more than ten digits beyond any 32-bit value.
int32_t ReferenceIntValue(const std::string& line) {
  const size_t equals = line.find('=');
  if (equals == std::string::npos) return 0;
  const size_t start = line.find_first_not_of(" \t", equals + 1);
  if (start == std::string::npos) return 0;
  const bool negative = line[start] == '-';
  const size_t first = line[start] == '-' || line[start] == '+' ? start + 1 : start;
  size_t last = first;
  while (last < line.size() && line[last] >= '0' && line[last] <= '9') ++last;
  std::string digits = line.substr(first, last - first);
  digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
  const long long magnitude = digits.size() > 10 ? 1LL << 40 : digits.empty() ? 0 : std::stoll(digits);
  const long long value = negative ? -magnitude : magnitude;
  return static_cast<int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

int ConfigReader(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  fuzzsupport::MapDrives();
  const char* text = reinterpret_cast<const char*>(data);
  const int length = static_cast<int>(size);

  kbd::Clear();
  kbd::HostPush(kbd::kEnterKey);  // for the wait after a missing helper
  config::ResetSettings();
  FUZZ_CHECK(config::ReadConfigText(text, length) == config::kRead);
  CheckSettings();
  const std::string fromMemory = Snapshot();

  FUZZ_CHECK(fuzzsupport::WriteDriveFile("zephanor.cfg", data, size));
  kbd::Clear();
  kbd::HostPush(kbd::kEnterKey);
  config::ResetSettings();
  FUZZ_CHECK(config::ReadConfig("Y:\\") == config::kRead);
  CheckSettings();
  FUZZ_CHECK(Snapshot() == fromMemory);

  // A second reading over the first replaces it whole.
  kbd::Clear();
  kbd::HostPush(kbd::kEnterKey);
  FUZZ_CHECK(config::ReadConfigText(text, length) == config::kRead);
  FUZZ_CHECK(Snapshot() == fromMemory);

  const std::string line(text, strnlen(text, size));
  FUZZ_CHECK(config::IntValue(line.c_str()) == ReferenceIntValue(line));

  kbd::Clear();
  config::ResetSettings();
  return 0;
}

}  // namespace fuzzbody
