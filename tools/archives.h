#pragma once
// LIST ARCHIVE, EXTRACT ARCHIVE and MAKE/ADD ARCHIVE: the selected archives listed into the
// swap file and shown, unpacked into the other panel's directory, or the selected files and
// directories packed into an archive there, all by the configured archivers.
#include <cstdint>

namespace archives {

void ListArchiveCommand();  // id 18
void ExtractCommand();      // id 19
void PackCommand();         // id 20

// --- The command lines, on their own ----------------------------------------------------------

enum class Archiver : int { kNone, kZip, kArj, kRar, kLha };

// Paths handed to archivers are built in buffers of this size, list command lines in 300 bytes;
// what does not fit is refused.
constexpr int32_t kPathBytes = 500;
constexpr int32_t kListLineBytes = 300;

// Listing and extracting: by the extension as written ("zip", "arj", "rar", "lha", "lzh").
[[nodiscard]] Archiver ListArchiver(const char* extension);
// A FILETYPES action that lists an archive ("LIST_ZIP" and so on, ignoring case, as a prefix).
[[nodiscard]] Archiver ListActionArchiver(const char* action);
// Packing: by the typed name's extension (after its last dot) ignoring case; ZIP unless it is
// ARJ or RAR.
[[nodiscard]] Archiver PackArchiver(const char* archiveName);
// The helper text of an archiver (PKUNZIP for listing and extracting ZIP, PKZIP for packing).
[[nodiscard]] const char* ArchiverProgram(Archiver archiver, bool packing);

// The interpreter's command line listing `name` into the swap file; false when it does not fit.
[[nodiscard]] bool ListCommandLine(Archiver archiver, const char* name, char* out, int32_t size);

// An archiver's arguments, pointing into the record itself or at constant texts.
struct Arguments {
  const char* args[6];
  int count;
  char built[2][kPathBytes];
};
// Extracting name into target, replacing the files there or (keepExisting) leaving them be.
[[nodiscard]] bool ExtractArguments(Archiver archiver, const char* name, const char* target,
                                    bool keepExisting, Arguments* out);
// The shipped helpers' question before extracting: which file of name would go over one in
// target. The helper prints one line (see ExistingReport) or nothing.
[[nodiscard]] bool ExistingArguments(const char* name, const char* target, Arguments* out);

// "NEWSIZE YYYY-MM-DD HH:MM OLDSIZE YYYY-MM-DD HH:MM NAME": the archived file and the one there;
// before it, "OUTSIDE NAME" lines may name entries the helper did not look for because their
// names lead out of the target. No name read from an archive is trusted as a path: a reported
// file whose name leads out of the target (a ".." part, a leading "/") is taken as such an entry
// too, never asked about.
struct ExistingReport {
  uint64_t newSize;
  uint16_t newDate, newTime;
  uint64_t oldSize;
  uint16_t oldDate, oldTime;
  char name[kPathBytes];
  char outside[kPathBytes];  // the first entry leading out of the target, "" when none
};
// 1 for a report, 0 when nothing would be replaced (outside may still name an entry), -1 for
// anything else.
[[nodiscard]] int ParseExistingReport(const char* text, ExistingReport* out);
[[nodiscard]] bool PackArguments(Archiver archiver, const char* archive, const char* entry,
                                 bool directory, Arguments* out);

}  // namespace archives
