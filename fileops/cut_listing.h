#pragma once
// A command that takes what ALL, INV. or PAT. marked in a listing cut at max_DIR_size would leave
// the entries past the cut behind without a word: it asks first.

namespace fileops {

// True to go on: the active panel is not cut, its marks were not made for the whole listing, or
// the user answered yes to "only the listed entries are taken".
[[nodiscard]] bool CutListingAgreed();

}  // namespace fileops
