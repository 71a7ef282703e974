#pragma once
// FORMAT, RELABEL and DRIVE INFO: whole disks. Format and relabel build the command lines of
// the configured programs; the drive report goes through the swap file into the viewer.
#include <cstdint>

namespace diskutils {

void FormatCommand();     // id 25
void RelabelCommand();    // id 3
void DriveInfoCommand();  // id 22

// The format options in the dialog's order: quick, system, unconditional, check bad clusters.
constexpr int32_t kFormatOptions = 4;
// The format program's command line: FORMAT text, " X:", the switches of the options that are
// 1, and " /v:" with the label when there is one (between double quotes when it holds a blank,
// so the interpreter keeps it one word). False when it does not fit in size bytes.
[[nodiscard]] bool FormatCommandLine(const char* program, char letter,
                                     const int32_t (&options)[kFormatOptions], const char* label,
                                     char* out, int32_t size);

// The drive report's lines for the drive, its label text (with its leading blank) and its
// disk-free figures, into out (size bytes, cut if ever too small).
struct ReportFigures {
  int64_t freeBytes, totalBytes;
  int64_t bytesPerSector, sectorsPerCluster;
  int64_t freeClusters, totalClusters;
};
void DriveReport(char letter, const char* label, const ReportFigures& figures, char* out,
                 int32_t size);

}  // namespace diskutils
