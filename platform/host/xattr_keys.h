#pragma once
// The extended attributes the DOS services keep on host files, named once for the services, their
// helpers' tests and the tests that plant them.

namespace xattrkeys {

// A file's hidden, system and archive bits, as Samba keeps them ("0x%x" or its binary form).
inline constexpr char kDosAttributes[] = "user.DOSATTRIB";
// A drive root's volume label.
inline constexpr char kVolumeLabel[] = "user.DOSLABEL";
// The mark of a copy's temporary (dos_copy_marks.h).
inline constexpr char kCopyMark[] = "user.zephanor.copy";

}  // namespace xattrkeys
