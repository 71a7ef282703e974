#pragma once
// The DOS error codes, attribute bits and path length every part of the DOS file services speaks
// in, from the directory tables up to the services of dos.h.
#include <cstdint>

namespace dos {

// DOS error codes the program can meet.
enum : int {
  kOk = 0,
  kErrInvalidFunction = 1,
  kErrFileNotFound = 2,
  kErrPathNotFound = 3,
  kErrTooManyFiles = 4,
  kErrAccessDenied = 5,
  kErrInvalidHandle = 6,
  kErrInvalidDrive = 15,
  kErrCurrentDirectory = 16,  // attempt to remove the current directory
  kErrNotSameDevice = 17,
  kErrNoMoreFiles = 18,
  kErrWriteProtect = 19,
  kErrNotReady = 21,
  kErrWriteFault = 29,
  kErrReadFault = 30,
  kErrGeneralFailure = 31,
  kErrDiskFull = 39,  // reported by writes that could not write every byte (DOS writes short)
  kErrFileExists = 80,
  kErrInvalidName = 123,  // a name the host's file system does not take (not a DOS 7 code)
  // A directory a command works in has left its drive meanwhile: another program moved it (or
  // one above it) out of the drive's root, or removed it (not a DOS 7 code).
  kErrDirectoryGone = 124,
  kErrNameTaken = 125,    // CopyPlace: a file holds the name now; the copy waits (not a DOS code)
  kErrKindDiffers = 126,  // a directory where a file would go, or a file where a directory would
  kErrNoTrash = 127,      // MoveToTrash: this file system has no trash, or none can be made
};

// Attribute bits.
enum : uint8_t {
  kAttrReadOnly = 0x01, kAttrHidden = 0x02, kAttrSystem = 0x04, kAttrVolume = 0x08,
  kAttrDirectory = 0x10, kAttrArchive = 0x20,
};

constexpr int kMaxPath = 260;  // longest DOS path text including its zero

}  // namespace dos
