#!/bin/sh
# cmake --install into a scratch prefix: every file it writes lies under the prefix and nothing
# else appears there; the pieces are where the desktop looks for them; the installation, moved
# elsewhere, starts headless through its launcher, also through a link and from the PATH.
#   install_test.sh CMAKE BUILD_DIR BINDIR LIBDIR DATADIR MANDIR ICON_SIZE...
set -eu
cmake=$1
build=$2
bindir=$3
libdir=$4
datadir=$5
mandir=$6
shift 6
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
unset XDG_CONFIG_HOME

fail() {
  echo "install_test: $*" >&2
  exit 1
}

prefix=$scratch/prefix
"$cmake" --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1 ||
  { cat "$scratch/install.log" >&2; fail "the install failed"; }

# Every file the install wrote, by its own list, lies under the prefix; and the prefix holds
# nothing else.
manifest=$build/install_manifest.txt
[ -s "$manifest" ] || fail "no install manifest"
while IFS= read -r file; do
  case $file in
    "$prefix"/*) [ -f "$file" ] || fail "listed but missing: $file" ;;
    *) fail "installed outside the prefix: $file" ;;
  esac
done <"$manifest"
sort "$manifest" >"$scratch/listed"
find "$prefix" ! -type d | sort >"$scratch/found"
cmp -s "$scratch/listed" "$scratch/found" || fail "the prefix holds files the install did not list"

program=$prefix/$libdir/zephanor
for file in "$bindir/zephanor" "$libdir/zephanor/zephanor" "$libdir/zephanor/zephanor.cfg" \
            "$libdir/zephanor/HELPERS/edit" "$datadir/applications/zephanor.desktop" \
            "$datadir/icons/hicolor/scalable/apps/zephanor.svg" "$mandir/man1/zephanor.1"; do
  [ -f "$prefix/$file" ] || fail "missing: $file"
done
[ -x "$prefix/$bindir/zephanor" ] && [ -x "$program/zephanor" ] || fail "not executable"
grep -qx 'Icon=zephanor' "$prefix/$datadir/applications/zephanor.desktop" ||
  fail "the desktop entry does not name the icon"
grep -q '<svg ' "$prefix/$datadir/icons/hicolor/scalable/apps/zephanor.svg" || fail "no SVG icon"
# Each size's PNG is that size: width and height in the IHDR chunk, bytes 16 to 23.
for size in "$@"; do
  png=$prefix/$datadir/icons/hicolor/${size}x${size}/apps/zephanor.png
  [ -f "$png" ] || fail "missing icon: ${size}x${size}"
  hex=$(printf '%08x%08x' "$size" "$size")
  [ "$(od -An -tx1 -j16 -N8 "$png" | tr -d ' \n')" = "$hex" ] || fail "icon ${size}x${size} has another size"
done
# The launcher holds no absolute path into the prefix.
if grep -q "$prefix" "$prefix/$bindir/zephanor"; then fail "the launcher names the prefix"; fi

# Moved elsewhere, the installation still runs: through its launcher, a link to it, the PATH.
moved=$scratch/moved
mv "$prefix" "$moved"
home=$scratch/home
mkdir -p "$home" "$scratch/links"
ln -s "$moved/$bindir/zephanor" "$scratch/links/zeph"
printf 'frames 3\nstatus\nquit\n' >"$home/script.txt"
for launcher in "$moved/$bindir/zephanor" "$scratch/links/zeph" zephanor; do
  out=$scratch/out.txt
  status=0
  (cd "$home" && HOME=$home PATH="$moved/$bindir:/usr/bin:/bin" \
     "$launcher" --headless --script script.txt >"$out" 2>"$scratch/err.txt" </dev/null) || status=$?
  [ "$status" -eq 0 ] || { cat "$scratch/err.txt" >&2; fail "$launcher: exit status $status"; }
  grep -q '^Reading configuration file:' "$out" || fail "$launcher: no configuration read"
  if grep -q 'not found' "$out"; then cat "$out" >&2; fail "$launcher: helpers not found"; fi
  grep -q '^status: Welcome to Korvale Manager' "$out" || fail "$launcher: no main screen"
done
echo "install_test: ok"
