#!/usr/bin/env bash
# Fails when anything but the change object (platform/dos/tables/dos_change.cpp) makes one of the host calls
# that change names or attributes, or tells the directory tables and the free space of a change by
# hand: every such change must have its memory kept right in that one place.
#   change_object_only.sh SOURCE_DIR
set -euo pipefail
cd "$1"

# The changing rows of the host-call table (platform/host/dos_sys.h), by wrapper and by table member.
wrappers='Mkdirat|Unlinkat|Renameat|Linkat|Symlinkat|Exchangeat|Replaceat|Setxattr|Fsetxattr|Removexattr|Fchmod|Fchmodat|Futimens'
members='mkdirat|unlinkat|renameat|linkat|symlinkat|exchangeat|replaceat|setxattr|fsetxattr|removexattr|fchmod|fchmodat|futimens'
# The cache's own calls for a change, made around it.
told='dosdir::(Changing|Added|Removed|Invalidate|InvalidateDir|Touched|TouchedDir|Restamped|Gone)\b|dosdrive::Space(Used|Freed)\b'

sources=$(find . -path ./tests -prune -o -path ./bench -prune -o -path ./fuzz -prune -o -path './build*' -prune \
  -o -path ./.git -prune -o \( -name '*.cpp' -o -name '*.h' \) -print | sed 's|^\./||' | sort)
if ! grep -q '^platform/dos/tables/dos_change.cpp$' <<<"$sources"; then
  echo "platform/dos/tables/dos_change.cpp not found below $1"
  exit 1
fi
failed=0
report() {
  echo "$1"
  failed=1
}
for file in $sources; do
  case "$file" in
    platform/dos/tables/dos_change.cpp) continue ;;
  esac
  # The table itself and its wrappers are made in dos_sys.
  if [ "$file" != platform/host/dos_sys.cpp ] && [ "$file" != platform/host/dos_sys.h ]; then
    while IFS= read -r hit; do report "$file:$hit: a changing host call outside the change object"; done \
      < <(grep -nE "dossys::($wrappers)\b|Calls\(\)\.($members)\b" "$file" || true)
    while IFS= read -r hit; do report "$file:$hit: a file created outside the change object"; done \
      < <(grep -nE 'Openat\(.*O_CREAT' "$file" || true)
  fi
  case "$file" in
    platform/dos/tables/dos_dirtable*.cpp | platform/dos/tables/dos_drive.cpp | platform/dos/tables/dos_change.h) continue ;;
  esac
  while IFS= read -r hit; do report "$file:$hit: the tables or free space told of a change by hand"; done \
    < <(grep -nE "$told" "$file" || true)
done
exit $failed
