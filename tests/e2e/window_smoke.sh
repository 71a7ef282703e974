#!/usr/bin/env bash
# A real window under Xvfb: start, read the title, click the close box, expect the farewell line
# and status 0.
# Usage: window_smoke.sh PATH/TO/zephanor
set -u
. "$(dirname "$0")/window_common.sh"

inner() {
  scratch_program "$1"
  HOME=$scratch "$scratch/zephanor" --scale 2 >"$scratch/out.txt" 2>"$scratch/err.txt" &
  local pid=$! wid
  if ! wid=$(find_window); then
    echo "no window appeared"; kill "$pid" 2>/dev/null; cat "$scratch/err.txt"; return 1
  fi
  # The window can show before start-up has read the panels; on a busy machine a short click
  # could come and go before the main loop looks at the buttons, so it is held a while.
  sleep 1
  # Once the panels are read, the title says where the active panel is (5 s at most).
  local want="Korvale Manager - C:\\ - $scratch" title=""
  for _ in $(seq 1 50); do
    title=$(xdotool getwindowname "$wid" 2>/dev/null)
    [ "$title" = "$want" ] && break
    sleep 0.1
  done
  [ "$title" = "$want" ] || { echo "window title '$title', expected '$want'"; kill "$pid"; return 1; }
  # The close box is the 17 x 17 square at the top left of the 640 x 480 picture (scale 2).
  xdotool mousemove --window "$wid" 12 12
  sleep 0.3
  xdotool mousedown 1
  sleep 1
  xdotool mouseup 1
  for _ in $(seq 1 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    echo "the program did not end after the close box"; kill "$pid"; return 1
  fi
  wait "$pid"
  local status=$?
  [ "$status" -eq 0 ] || { echo "exit status $status"; cat "$scratch/err.txt"; return 1; }
  grep -qx 'Thank You for using Korvale Manager.' "$scratch/out.txt" ||
    { echo "no farewell line:"; cat "$scratch/out.txt"; return 1; }
  echo "window smoke test passed"
}
under_xvfb "$@"
