#!/bin/sh
# The program headless under valgrind's memcheck: start-up alone (startup), or start-up and a
# copy of a small tree from E: to F: (copy). Any error memcheck finds fails the run (exit 9).
#   valgrind_run.sh VALGRIND ZEPHANOR startup|copy
set -eu
# The runs take their home (and so their configuration home) from HOME, never the user's.
unset XDG_CONFIG_HOME
valgrind=$1
program=$2
mode=$3
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cp "$program" "$dir/zephanor"
mkdir -p "$dir/src/sub" "$dir/dst"
printf 'hello\r\n' >"$dir/src/a.txt"
printf 'inner' >"$dir/src/sub/b.txt"
# Every helper names the configuration itself, so start-up does not stop to report one missing.
for key in PKUNZIP PKZIP P_ARJ P_RAR P_LHA TEXT_EDIT HEX_EDIT RELABEL FORMAT SHELL; do
  printf '%s="Z:\\ZEPHANOR.CFG"\n' "$key"
done >"$dir/zephanor.cfg"
printf 'ask_overwrite=0\n' >>"$dir/zephanor.cfg"

if [ "$mode" = copy ]; then
  # E: in the left panel, F: in the right, the left active again, ALL, then COPY.
  cat >"$dir/script.txt" <<'SCRIPT'
frames 3
click 310 330
key E
frames 5
click 450 200 right
frames 3
click 310 330
key F
frames 5
click 100 200 right
frames 3
click 315 45
frames 3
click 316 393
frames 60
status
quit
SCRIPT
else
  printf 'frames 10\nstatus\nquit\n' >"$dir/script.txt"
fi

cd "$dir"
HOME="$dir" "$valgrind" -q --error-exitcode=9 --leak-check=no ./zephanor \
  --drive "E=$dir/src" --drive "F=$dir/dst" --headless --script script.txt </dev/null
if [ "$mode" = copy ]; then
  cmp "$dir/src/a.txt" "$dir/dst/a.txt"
  cmp "$dir/src/sub/b.txt" "$dir/dst/sub/b.txt"
fi
