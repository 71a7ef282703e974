#pragma once
// Reading a directory into a listing, the listing's order, and the texts of a row's fields.
#include <cstdint>

#include "panels/panel.h"

namespace listing {

// DOS search attributes of a listing: files of every kind and subdirectories, no volume label.
constexpr uint8_t kListAttributes = 0x37;

// Reads the directory named by path into entries (and the exact sizes beside them), showing
// "Reading directory..." while it works. Returns the rows stored, or -1 when the directory cannot
// be opened: the status text then stays, the array is blank and the totals are untouched.
// More entries than max_DIR_size: the first ones are kept, cut is set and the status line shows
// kLimitReached.
[[nodiscard]] int32_t ReadDirectory(const char* path, panel::DirEntry* entries, int64_t* sizes,
                                    int64_t& totalBytes, int32_t& dirCount, int32_t& fileCount,
                                    bool& cut);

// The status text of a listing cut at max_DIR_size.
constexpr char kLimitReached[] = "MAX_DIR_SIZE reached!!! Edit options!";

// Puts rows 0 to count - 1 into ascending byte order of their text, kind letter first, through
// the work array; the sizes travel with their rows and rows from count on stay blank.
void SortListing(panel::DirEntry* entries, int64_t* sizes, int32_t count);

// Five characters R S H A D ('-' where a bit is clear) and a zero into out; 1 when the attribute
// byte marks a directory, else 0.
int AttributeText(uint8_t attribute, char out[6]);

// Day, the date_bchar separator, month, separator, two-digit year ('5/3/97', '1/1/05'): at most
// 8 characters and a zero into out.
void DateText(uint16_t date, char out[9]);

// A non-negative byte count in at most width characters (width 8 or more) and a zero into out:
// the decimal digits when they fit, otherwise a shortened decimal form such as "4.29 GB" or
// "123.45 TB" (two decimals, cut rather than rounded, so it never shows more than there is).
// Returns the characters written; the text is not padded.
int32_t NumberText(int64_t value, int32_t width, char* out);

// The 9-character size field of a file row, then a zero: NumberText in 8 characters,
// right-aligned, so the field always begins with a blank ("  0.12 GB" for 123,456,789 bytes).
void SizeField(int64_t bytes, char out[10]);

}  // namespace listing
