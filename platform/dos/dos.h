#pragma once
// DOS file services (INT 21h) and the Windows 95 long-name services (INT 21h AX = 71xxh) over
// the host's file system, with drive letters mapped to host directories.
//
// Every call returns a DOS result: 0 for success, otherwise a DOS error code (kErr...). Outputs
// are cleared on failure. Paths are DOS paths in the code page in force, characters it lacks as
// their sequences (see codepage::NextChar) ("C:\WORK\FILE.TXT", "..\X",
// "FILE.TXT"), resolved from the drive's root without ever leaving it.
//
// The facade is the exception boundary: the program core is built without exceptions, so every
// call is noexcept. Inside, the layer keeps names in std::string and std::vector; the only
// exception they can throw is std::bad_alloc, and running out of memory there ends the process
// (std::terminate) instead of returning a half-done result. That loses no file: every file
// command leaves whole files behind wherever it is cut off, as the crash point tests prove.
#include <cstdint>

#include "platform/dos/tables/dos_codes.h"

namespace dos {

// Open modes (AL of 3Dh): access in the low bits. kOpenText added to the mode opens in text
// mode (CR LF read as LF, LF written as CR LF, as DOS C libraries do); binary otherwise.
enum : int { kOpenRead = 0, kOpenWrite = 1, kOpenReadWrite = 2, kOpenText = 0x1000 };
// Seek origins (AL of 42h).
enum : int { kSeekSet = 0, kSeekCurrent = 1, kSeekEnd = 2 };

// Find-first/next record (the DTA): the 8.3 name as DOS shows it, 64-bit size.
struct FindData {
  uint8_t attribute;
  uint16_t time;  // DOS time word: hours << 11 | minutes << 5 | seconds / 2
  uint16_t date;  // DOS date word: (year - 1980) << 9 | month << 5 | day
  uint64_t size;
  char name[13];  // "NAME.EXT", zero-terminated
  // A directory that is a link or another file system's mount point: it can be entered and
  // listed, but a walk that copies, moves or deletes must not descend into it.
  bool link;
  uint8_t reserved[64];  // search state of the layer; the program does not read it
};

// Long-name find record: the long name and the alias.
struct LfnFindData {
  uint8_t attribute;
  uint16_t time;
  uint16_t date;
  uint64_t size;
  char longName[kMaxPath];
  char shortName[14];
};

// Handles: 21h 3Dh, 3Ch, 3Fh, 40h, 42h, 3Eh. Handles are small numbers from 5 up (40 of
// them). Create makes a new name as an 8.3 name (cut to 8 + 3 as DOS does) or truncates an
// existing file; its handle is binary (SetTextMode switches any handle).
[[nodiscard]] int Open(const char* path, int mode, int* handle) noexcept;
[[nodiscard]] int Create(const char* path, uint8_t attribute, int* handle) noexcept;
[[nodiscard]] int SetTextMode(int handle, bool text) noexcept;
[[nodiscard]] int Read(int handle, void* buffer, int count, int* done) noexcept;
// Write sets *done to the bytes written even when it fails: a full disk gives kErrDiskFull with
// *done < count (DOS's short write, so code that only compares done with count still sees
// it); an I/O error gives kErrWriteFault; a write-protected drive kErrWriteProtect.
[[nodiscard]] int Write(int handle, const void* buffer, int count, int* done) noexcept;
[[nodiscard]] int Seek(int handle, int64_t offset, int origin, int64_t* position) noexcept;
int Close(int handle) noexcept;

// Files and directories: 41h, 56h, 43h, 39h, 3Ah, 3Bh, 47h, 57h.
[[nodiscard]] int Delete(const char* path) noexcept;
[[nodiscard]] int Rename(const char* from, const char* to) noexcept;
[[nodiscard]] int GetAttributes(const char* path, uint8_t* attribute) noexcept;
[[nodiscard]] int SetAttributes(const char* path, uint8_t attribute) noexcept;
[[nodiscard]] int MakeDirectory(const char* path) noexcept;
[[nodiscard]] int RemoveDirectory(const char* path) noexcept;
[[nodiscard]] int ChangeDirectory(const char* path) noexcept;
// The current directory of drive (0 = current, 1 = A:, ...) without drive and leading
// backslash, as 47h gives it ("WORK\SUB", or "" at the root).
[[nodiscard]] int GetCurrentDirectory(int drive, char* path, int size) noexcept;
[[nodiscard]] int GetFileTime(int handle, uint16_t* time, uint16_t* date) noexcept;
[[nodiscard]] int SetFileTime(int handle, uint16_t time, uint16_t date) noexcept;

// Search: 4Eh / 4Fh (and the find-close the layer needs to free its search state).
[[nodiscard]] int FindFirst(const char* pattern, uint8_t attributes, FindData* data) noexcept;
[[nodiscard]] int FindNext(FindData* data) noexcept;
void FindClose(FindData* data) noexcept;
// While on, a FindFirst whose attributes admit hidden and system files may leave unread the
// hidden, system and archive bits the host keeps apart from a file's own data: its entries then
// show read-only and directory alone. For a walk that adds up sizes or matches names, which
// shows and decides nothing by those bits; every other listing reads them as ever.
void ListSizesAndNames(bool on) noexcept;

// Disks: 0Eh, 19h, 36h (with the FAT32 7303h figures), 30h.
// SelectDisk: drive 0 = A:; returns the number of logical drives (LASTDRIVE, 26).
int SelectDisk(int drive) noexcept;
[[nodiscard]] int CurrentDisk() noexcept;  // 0 = A:
struct DiskFree {
  uint32_t sectorsPerCluster;
  uint32_t bytesPerSector;
  uint32_t freeClusters;
  uint32_t totalClusters;
};
[[nodiscard]] int GetDiskFree(int drive, DiskFree* free) noexcept;  // drive 0 = current, 1 = A:
[[nodiscard]] int DosVersion() noexcept;  // major version in the low byte, minor in the high byte

// Long names: 7139h, 714Eh, 714Fh, 71A1h, 7156h, 71A0h. With --machine lfn=0 they fail with
// kErrInvalidFunction as plain DOS does.
[[nodiscard]] int LfnMakeDirectory(const char* path) noexcept;
[[nodiscard]] int LfnFindFirst(const char* pattern, uint16_t allowed, uint16_t required,
                               LfnFindData* data, int* handle) noexcept;
[[nodiscard]] int LfnFindNext(int handle, LfnFindData* data) noexcept;
int LfnFindClose(int handle) noexcept;
[[nodiscard]] int LfnRename(const char* from, const char* to) noexcept;
// 71A0h on a root such as "C:\": file-system name, maximum name and path lengths.
[[nodiscard]] int LfnVolumeInformation(const char* root, char* fileSystem, int size,
                                       int* maxName, int* maxPath) noexcept;

// Not a DOS service: the host path of the file or directory a DOS path names, for handing it
// to a host program. An absent last component gives the host name a file created under that
// name would get; a link leading out of the drive and wildcards are refused. 0, or a DOS error
// with out set to ""; a path that does not fit in size bytes is refused (kErrPathNotFound).
[[nodiscard]] int HostPath(const char* dosPath, char* out, int size) noexcept;

// Not a DOS service: the host directory a drive (0 = A:) is mapped to, as program text to show
// ("/home/ann/My Project", characters the code page lacks as their sequences), and whether the
// drive is write-protected (--drive ...,ro). kErrInvalidDrive for a letter without a mapping;
// kErrPathNotFound when the text does not fit in size bytes. Outputs cleared on failure.
[[nodiscard]] int DriveHostText(int drive, char* out, int size, bool* readOnly) noexcept;

// Not a DOS service: makes in dir a symbolic link with the same text as the link `from`, as
// "cp -r" copies links, named as CopyPlace names a copy. A file or link at the name is replaced
// in one step only with replace (the user agreed), else kErrNameTaken; a directory there is
// kErrKindDiffers; one this command placed, kErrFileExists. kErrAccessDenied when `from` is not
// a link (a mount point); otherwise 0 or a DOS error.
[[nodiscard]] int CopyLink(const char* from, const char* dir, bool keepHostName, bool replace) noexcept;

// Not a DOS service: deletes the file path names, as Delete does, only while it is still the
// file last opened for reading and unchanged since (size and modification time): a move's source
// that another program changed or replaced while it was copied stays (kErrAccessDenied).
[[nodiscard]] int DeleteRead(const char* path) noexcept;

// Not DOS services: how the file commands put copies in place without ever losing a file.
//
// CopyBegin: a new file for a copy into directory dir, open for writing (binary). It has no
// name yet (where the file system cannot make such a file, a ZK*.$$$ name marked as ours), so
// nothing of it stays behind if the program stops before it is placed.
[[nodiscard]] int CopyBegin(const char* dir, int* handle) noexcept;
// CopyPlace: gives the complete copy behind handle its name in dir and closes the handle; on
// failure nothing of the copy stays. The name is that of the entry nameOf names (the source),
// as the host spells it byte for byte when keepHostName is set, else (or where dir's file system
// refuses that name) its DOS long name, or its 8.3 name in 8.3 mode. Whether a file holds that
// name is the host's answer at this moment, never what an earlier listing showed. An existing
// file is replaced only when replace is set (the user agreed), it holds exactly the host name the
// copy takes (in 8.3 mode: the entry the 8.3 name finds), is a plain file and was not placed since
// the last CopyForgetPlaced; the name then holds the old file or the new one at every moment.
// Such a file met without replace gives kErrNameTaken and keeps the copy and its handle, so the
// caller may ask and call again (or CopyDrop). A symbolic link at the name is replaced the same
// way, in one step and never written through; a directory there is kErrKindDiffers; anything
// else kErrFileExists or kErrAccessDenied. A short close is kErrWriteFault. alias (13 bytes) gets the 8.3 name the copy
// is listed under.
[[nodiscard]] int CopyPlace(int handle, const char* nameOf, const char* dir, bool keepHostName, bool replace,
                            char* alias) noexcept;
// CopyTarget: whether CopyPlace of nameOf into dir would replace an existing file or link (by
// the same rules), and its size and DOS date and time; *exists false when the copy would take a
// new name or be refused. 0 or a DOS error.
[[nodiscard]] int CopyTarget(const char* nameOf, const char* dir, bool keepHostName, bool* exists,
                             uint64_t* size, uint16_t* date, uint16_t* time) noexcept;
// CopyCarry: the copy behind handle takes the permission bits of the file nameOf names, as cp
// gives them (within the umask, no set-id bits; the owner may still write it), and with
// keepDates its access and modification times. Call it once the data is written. A DOS error.
[[nodiscard]] int CopyCarry(int handle, const char* nameOf, bool keepDates) noexcept;
// CopyDrop: the copy is given up and its handle closed; nothing of it stays.
void CopyDrop(int handle) noexcept;
// A new command begins: what earlier commands placed may be replaced again.
void CopyForgetPlaced() noexcept;
// A directory in dir named as nameOf is (same rules as CopyPlace, a directory of exactly that
// name taken as it is: *made false; anything else there, kErrKindDiffers). alias gets its 8.3
// name.
[[nodiscard]] int MakeDirectoryLike(const char* nameOf, const char* dir, bool keepHostName, bool* made,
                                    char* alias) noexcept;
// A rename of `from` into dir on the same drive under its own host name byte for byte (or, where
// the file system refuses it, its DOS long name); never replacing anything. alias as above.
[[nodiscard]] int MoveKeepingName(const char* from, const char* dir, char* alias) noexcept;
// Temporaries of copies this run could not remove or give back (a drive that went away) are
// tried again; returns how many are still left.
int SettleCopies() noexcept;

// 6601h / 6602h: the global code page. SetCodePage takes 437, 850, 852, 866 or 737 and gives
// kErrInvalidFunction for any other; from then on names, aliases, the screen's characters and
// typed letters are of that code page.
[[nodiscard]] int SetCodePage(int codePage) noexcept;
[[nodiscard]] int CodePage() noexcept;
// Not DOS services: the desktop's trash (the freedesktop.org trash of the entry's file system).
// TrashUsable: whether the file, link or directory path names could go to the trash now (false
// on a file system without one, such as tmpfs, or where none can be made). 0 or a DOS error
// (a write-protected drive: kErrWriteProtect), *usable false then.
[[nodiscard]] int TrashUsable(const char* path, bool* usable) noexcept;
// MoveToTrash: the file, link (itself) or directory (whole, in one step) path names goes to the
// trash with its record, as the host names it at this moment; nothing is ever removed. A mount
// point, a directory with a file system mounted below it and a directory holding a drive's
// current directory are refused. kErrNoTrash where its
// file system has no trash after all; otherwise 0 or a DOS error, nothing changed.
[[nodiscard]] int MoveToTrash(const char* path) noexcept;
// Whether a file that CopyPlace replaces goes to the trash under its own name with its record
// (where that needs no copying: the trash on its own file system) rather than being removed.
// Off until set.
void CopyReplacedToTrash(bool on) noexcept;

// INT 13h AH = 04h verify of floppy drive 0 (A:) or 1 (B:): 0 ready, 80h time-out.
[[nodiscard]] int BiosVerify(int drive) noexcept;

}  // namespace dos
