#pragma once
// The double click on a panel row: enter a directory, start a program file, or do what the
// FILETYPES table of the configuration says for the file's extension.
#include <cstdint>

namespace openbytype {

// Panel 1 or 2, row 0 to 24 of the visible list (counted from the panel's top entry). Called by
// the panel click on a double click; reports its failures on the status line, returns nothing.
void OpenByType(int panelNumber, int32_t row);
// The panel's ".." row opened as a double click opens it, wherever the list stands; nothing when
// the listing has none (a root).
void OpenParent(int panelNumber);

// The action FILETYPES gives an extension (whole texts compared ignoring case), or nullptr when
// the table has no such pair. The text belongs to the configuration.
[[nodiscard]] const char* LookupFileType(const char* extension);

}  // namespace openbytype
