// Directory reading, the listing order and the field texts of a row.
#include "panels/listing.h"

#include <algorithm>
#include <cstring>

#include "base/ascii.h"
#include "base/config.h"
#include "base/status_line.h"
#include "platform/dos/dos.h"

namespace listing {
namespace {

constexpr char kReading[] = "Reading directory...";
constexpr int32_t kCompareBytes = 37;  // the whole text, kind letter to the end of the size field

// Decimal digits of a non-negative value into out (at least 20 bytes); returns their number.
int32_t Digits(int64_t value, char* out) {
  char reversed[20];
  int32_t n = 0;
  uint64_t v = value < 0 ? 0 : static_cast<uint64_t>(value);
  do {
    reversed[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  for (int32_t i = 0; i < n; ++i) out[i] = reversed[n - 1 - i];
  out[n] = '\0';
  return n;
}

// The pattern "path\*.*" into out; false when it does not fit a DOS path.
bool SearchPattern(const char* path, char* out, int32_t size) {
  const size_t length = std::strlen(path);
  const bool hasSlash = length > 0 && path[length - 1] == '\\';
  const char* tail = hasSlash ? "*.*" : "\\*.*";
  if (length + std::strlen(tail) + 1 > static_cast<size_t>(size)) return false;
  std::memcpy(out, path, length);
  std::strcpy(out + length, tail);
  return true;
}

// One row from a search result; returns the kind letter it got.
char BuildRow(const dos::FindData& found, panel::DirEntry& row) {
  char* text = row.text;
  std::memset(text, ' ', panel::kEntryBytes);
  char attributes[6];
  const int isDirectory = AttributeText(found.attribute, attributes);
  std::memcpy(text + panel::kAttributesAt, attributes, 5);
  char date[9];
  DateText(found.date, date);
  const size_t dateLength = std::strlen(date);
  std::memcpy(text + panel::kDateAt + panel::kDateWidth - dateLength, date, dateLength);
  char kind = panel::kFile;
  const char* sizeText = nullptr;
  char size[panel::kSizeWidth + 1];
  if (isDirectory != 0 && found.name[0] == '.') {
    kind = panel::kDot;
    sizeText = found.name[1] == '.' ? "    <PAR>" : "    <CUR>";
  } else if (isDirectory != 0) {
    kind = panel::kDirectory;
    sizeText = "    <DIR>";
  } else {
    SizeField(static_cast<int64_t>(found.size), size);
    sizeText = size;
  }
  std::memcpy(text + panel::kSizeAt, sizeText, panel::kSizeWidth);
  // The name: at most 12 characters, so byte 13 stays a blank; files in lower case.
  for (int32_t i = 0; i < panel::kNameWidth - 1 && found.name[i] != '\0'; ++i) {
    const char c = found.name[i];
    text[panel::kNameAt + i] = kind == panel::kFile ? ascii::Lower(c) : c;
  }
  text[0] = kind;
  text[panel::kEndAt] = '\0';
  return kind;
}

}  // namespace

int32_t ReadDirectory(const char* path, panel::DirEntry* entries, int64_t* sizes,
                      int64_t& totalBytes, int32_t& dirCount, int32_t& fileCount, bool& cut) {
  panel::BlankRows(entries, sizes, panel::Rows());
  cut = false;
  statusline::ShowMessage(kReading);

  char pattern[dos::kMaxPath];
  dos::FindData found;
  if (!SearchPattern(path, pattern, sizeof pattern)) return -1;
  int result = dos::FindFirst(pattern, kListAttributes, &found);
  // An empty root has nothing to find, which is not a directory that cannot be opened.
  const bool empty = result == dos::kErrNoMoreFiles || result == dos::kErrFileNotFound;
  if (result != dos::kOk && !empty) return -1;
  const int32_t limit = config::MaxDirEntries();
  int64_t total = 0;
  int32_t dirs = 0, files = 0, count = 0;
  bool full = false;
  while (result == dos::kOk) {
    if (count >= limit) {
      full = true;
      break;
    }
    const char kind = BuildRow(found, entries[count]);
    total += static_cast<int64_t>(found.size);
    if (kind == panel::kDirectory) ++dirs;
    if (kind == panel::kFile) {
      ++files;
      sizes[count] = static_cast<int64_t>(found.size);
    }
    ++count;
    result = dos::FindNext(&found);
  }
  if (!empty) dos::FindClose(&found);
  statusline::ClearStatusLine();
  if (full) statusline::PutStatusText(statusline::kMessageX, kLimitReached);
  totalBytes = total;
  dirCount = dirs;
  fileCount = files;
  cut = full;
  return count;
}

void SortListing(panel::DirEntry* entries, int64_t* sizes, int32_t count) {
  int32_t* order = panel::SortOrder();
  panel::DirEntry* work = panel::WorkArray();
  int64_t* workSizes = panel::WorkSizes();
  if (count > panel::Rows()) count = panel::Rows();
  if (count <= 1 || order == nullptr) return;
  for (int32_t i = 0; i < count; ++i) order[i] = i;
  std::sort(order, order + count, [entries](int32_t a, int32_t b) {
    return std::memcmp(entries[a].text, entries[b].text, kCompareBytes) < 0;
  });
  for (int32_t i = 0; i < count; ++i) {
    work[i] = entries[order[i]];
    workSizes[i] = sizes[order[i]];
  }
  std::memcpy(entries, work, sizeof(panel::DirEntry) * static_cast<size_t>(count));
  std::memcpy(sizes, workSizes, sizeof(int64_t) * static_cast<size_t>(count));
}

int AttributeText(uint8_t attribute, char out[6]) {
  out[0] = (attribute & dos::kAttrReadOnly) ? 'R' : '-';
  out[1] = (attribute & dos::kAttrSystem) ? 'S' : '-';
  out[2] = (attribute & dos::kAttrHidden) ? 'H' : '-';
  out[3] = (attribute & dos::kAttrArchive) ? 'A' : '-';
  out[4] = (attribute & dos::kAttrDirectory) ? 'D' : '-';
  out[5] = '\0';
  return (attribute & dos::kAttrDirectory) ? 1 : 0;
}

void DateText(uint16_t date, char out[9]) {
  const int32_t day = date & 0x1F;
  const int32_t month = (date >> 5) & 0x0F;
  // Two real digits of the year: 1997 shows 97, 2026 shows 26 (not the first two digits of 146).
  const int32_t year = (1980 + (date >> 9)) % 100;
  char* p = out;
  p += Digits(day, p);
  *p++ = config::settings.date_bchar;
  p += Digits(month, p);
  *p++ = config::settings.date_bchar;
  *p++ = static_cast<char>('0' + year / 10);
  *p++ = static_cast<char>('0' + year % 10);
  *p = '\0';
}

int32_t NumberText(int64_t value, int32_t width, char* out) {
  char digits[21];
  const int32_t n = Digits(value, digits);
  if (n <= width) {
    std::memcpy(out, digits, static_cast<size_t>(n) + 1);
    return n;
  }
  // Shortened: whole units and two decimals, in the smallest unit whose whole units are below
  // 1000 and fit the width beside ".dd XB".
  static constexpr struct {
    int64_t unit;
    const char* name;
  } kUnits[] = {{1000000000LL, " GB"}, {1000000000000LL, " TB"},
                {1000000000000000LL, " PB"}, {1000000000000000000LL, " EB"}};
  int64_t wholeLimit = 1;
  for (int32_t room = width - 6; room > 0 && wholeLimit < 1000; --room) wholeLimit *= 10;
  size_t u = 0;
  while (u + 1 < sizeof kUnits / sizeof kUnits[0] && value / kUnits[u].unit >= wholeLimit) ++u;
  const int64_t whole = value / kUnits[u].unit;
  const int64_t hundredths = (value % kUnits[u].unit) / (kUnits[u].unit / 100);
  char* p = out;
  p += Digits(whole, p);
  *p++ = '.';
  *p++ = static_cast<char>('0' + hundredths / 10);
  *p++ = static_cast<char>('0' + hundredths % 10);
  std::strcpy(p, kUnits[u].name);
  return static_cast<int32_t>(std::strlen(out));
}

void SizeField(int64_t bytes, char out[10]) {
  char text[24];
  // One character short of the field, so a blank always parts it from the attributes before it.
  const int32_t n = NumberText(bytes, panel::kSizeWidth - 1, text);
  std::memset(out, ' ', panel::kSizeWidth);
  std::memcpy(out + panel::kSizeWidth - n, text, static_cast<size_t>(n));
  out[panel::kSizeWidth] = '\0';
}

}  // namespace listing
