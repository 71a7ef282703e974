// Parser of the font's text source. Blank lines and lines starting with ';' separate blocks.
#include "font/font_source.h"

#include <fstream>
#include <sstream>

namespace fontsource {
namespace {

// Formats the message as "line N: what" and returns false, so a caller can return its result
// directly.
bool Fail(std::string* error, int line, const std::string& what) {
  *error = "line " + std::to_string(line) + ": " + what;
  return false;
}

bool IsSkipped(std::string_view line) { return line.empty() || line.front() == ';'; }

// "code N" with N in 0..255, then optional free text after a blank.
bool ParseHeader(std::string_view line, int* code) {
  constexpr std::string_view kWord = "code ";
  if (line.substr(0, kWord.size()) != kWord) return false;
  line.remove_prefix(kWord.size());
  int value = 0;
  size_t digits = 0;
  // At most four digits are read, so the value cannot overflow; "code 0065" gives 65, and "code
  // 12345" stops after four digits and is then refused because a digit, not a blank, follows.
  while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9' && digits < 4) {
    value = value * 10 + (line[digits] - '0');
    ++digits;
  }
  if (digits == 0 || value >= kCodes) return false;
  // After the number only the end of the line or a blank may follow, so "code 65x" is refused.
  if (digits < line.size() && line[digits] != ' ') return false;
  *code = value;
  return true;
}

}  // namespace

bool Parse(std::string_view text, Font* font, std::string* error) {
  *font = Font{};
  int lineNumber = 0;
  // Holds the header line of each defined code, only for the duplicate message.
  int headerLine[kCodes] = {};
  size_t at = 0;
  // Hands out the next line without its end (a CR before the LF is dropped too).
  auto nextLine = [&](std::string_view* line) {
    if (at >= text.size()) return false;
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    *line = text.substr(at, end - at);
    if (!line->empty() && line->back() == '\r') line->remove_suffix(1);
    // After a last line without a newline, at passes the text's size, so the next call reports the
    // end.
    at = end + 1;
    ++lineNumber;
    return true;
  };
  std::string_view line;
  while (nextLine(&line)) {
    if (IsSkipped(line)) continue;
    int code = 0;
    if (!ParseHeader(line, &code)) {
      return Fail(error, lineNumber, "expected a header 'code N' with N from 0 to 255");
    }
    if (font->glyphs[code].present) {
      return Fail(error, lineNumber,
                  "code " + std::to_string(code) + " already defined at line " +
                      std::to_string(headerLine[code]));
    }
    headerLine[code] = lineNumber;
    Glyph glyph{};
    glyph.present = true;
    for (int row = 0; row < kGlyphHeight; ++row) {
      // A blank line, a comment or a new header before all rows are read means too few rows; the
      // message gives how many were read.
      if (!nextLine(&line) || IsSkipped(line) || line.substr(0, 5) == "code ") {
        return Fail(error, lineNumber,
                    "code " + std::to_string(code) + " has " + std::to_string(row) +
                        " rows, expected " + std::to_string(kGlyphHeight));
      }
      if (line.size() != kGlyphWidth) {
        return Fail(error, lineNumber,
                    "row is " + std::to_string(line.size()) + " pixels wide, expected " +
                        std::to_string(kGlyphWidth));
      }
      uint8_t bits = 0;
      for (int x = 0; x < kGlyphWidth; ++x) {
        if (line[x] == '#') {
          // The leftmost pixel is the high bit: a row whose first and third pixels are '#' gives
          // 0x80 | 0x20 = 0xA0.
          bits = static_cast<uint8_t>(bits | (0x80 >> x));
        } else if (line[x] != '.') {
          return Fail(error, lineNumber, "pixel must be '#' or '.'");
        }
      }
      glyph.rows[row] = bits;
    }
    // A thirteenth row would be silently taken for the next header's error otherwise.
    size_t save = at;
    int saveLine = lineNumber;
    if (nextLine(&line) && !IsSkipped(line) && line.substr(0, 5) != "code ") {
      return Fail(error, lineNumber,
                  "code " + std::to_string(code) + " has more than " +
                      std::to_string(kGlyphHeight) + " rows");
    }
    // The look-ahead line is given back, so the main loop reads it again as the next header or
    // separator.
    at = save;
    lineNumber = saveLine;
    // A glyph is stored only once all its rows are valid; on a failure the glyphs stored before it
    // stay in the font.
    font->glyphs[code] = glyph;
  }
  return true;
}

bool ParseFile(const char* path, Font* font, std::string* error) {
  // Binary mode keeps the CR of each CRLF, which nextLine then drops.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = std::string("cannot read ") + path;
    return false;
  }
  std::ostringstream all;
  all << in.rdbuf();
  return Parse(all.str(), font, error);
}

// True when every row is zero, which also holds for a code the source never defined.
bool IsBlank(const Glyph& glyph) {
  for (uint8_t row : glyph.rows) {
    if (row != 0) return false;
  }
  return true;
}

}  // namespace fontsource
