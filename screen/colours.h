#pragma once
// The named indexes of the skin palette that the program draws with.
#include <cstdint>

namespace colour {

constexpr uint8_t kBlack = 0;         // fields; transparent in masked pictures
constexpr uint8_t kDirectory = 5;     // light green: directory rows
constexpr uint8_t kDotEntry = 6;      // light purple: "." and ".."
constexpr uint8_t kCutMark = 8;       // amber: the mark at the end of a line cut at the edge
constexpr uint8_t kWhite = 15;
constexpr uint8_t kPanel = 21;        // panel background, paper of the glyph sheet
constexpr uint8_t kBevelShadow = 26;
constexpr uint8_t kSelectedRow = 28;
constexpr uint8_t kEdgeDark = 29;
constexpr uint8_t kThumbDragged = 31;
constexpr uint8_t kStatus = 32;       // status line and info background
constexpr uint8_t kEdgeLight = 35;
constexpr uint8_t kBevelHighlight = 40;
constexpr uint8_t kCursorFrame = 41;  // the active path bar's light green line: the panel cursor
constexpr uint8_t kText = 47;
constexpr uint8_t kGlyphInk = 255;

}  // namespace colour
