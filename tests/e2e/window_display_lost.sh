#!/usr/bin/env bash
# A real window whose X server goes away while a dialog is open: the program ends as the window's
# close ends it (the dialog cancelled, the farewell line, status 0), and nothing the dialog asked
# for is done.
# Usage: window_display_lost.sh PATH/TO/zephanor
set -u
. "$(dirname "$0")/window_common.sh"

scratch_program "$1"
xvfb=""
trap '[ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; rm -rf "$scratch"' EXIT
# Our own server, so the test can take it away; it tells its display number when it is ready.
Xvfb -displayfd 3 -screen 0 1400x1000x24 -nolisten tcp 3>"$scratch/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 1 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
[ -s "$scratch/display" ] || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -n 1 "$scratch/display")"

HOME=$scratch "$scratch/zephanor" --scale 1 >"$scratch/out.txt" 2>"$scratch/err.txt" &
pid=$!
wid=$(find_window) || { echo "no window appeared"; kill "$pid"; cat "$scratch/err.txt"; exit 1; }
sleep 1
# MAKE DIR's dialog, a name typed into it, not accepted.
xdotool windowfocus --sync "$wid" 2>/dev/null
xdotool key F7
sleep 0.5
xdotool type --delay 50 NOTMADE
sleep 0.5
kill "$xvfb"
wait "$xvfb" 2>/dev/null
xvfb=""
for _ in $(seq 1 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  echo "the program did not end after its display went away"; kill -9 "$pid"; exit 1
fi
wait "$pid"
status=$?
[ "$status" -eq 0 ] || { echo "exit status $status"; cat "$scratch/err.txt"; exit 1; }
grep -qx 'Thank You for using Korvale Manager.' "$scratch/out.txt" ||
  { echo "no farewell line:"; cat "$scratch/out.txt"; exit 1; }
[ ! -e "$scratch/NOTMADE" ] && [ ! -e "$scratch/notmade" ] ||
  { echo "the cancelled dialog made its directory"; exit 1; }
echo "display loss test passed"
