#!/usr/bin/env bash
# Keys pressed in a real window under Xvfb reach a program in the text console as xterm sends
# them, the shift keys held with them included: SHELL is a helper that records the bytes it reads.
# Usage: window_console_keys.sh PATH/TO/zephanor
set -u
. "$(dirname "$0")/window_common.sh"

inner() {
  scratch_program "$1"
  quiet_config | sed 's/^SHELL=.*/SHELL="Z:\\KEYS"/' >"$scratch/zephanor.cfg"
  cat >"$scratch/keys" <<SCRIPT
#!/bin/sh
stty raw -echo
while :; do
  c=\$(dd bs=1 count=1 2>/dev/null | od -An -tx1 | tr -d ' \n')
  printf '%s ' "\$c" >> '$scratch/keys.bytes'
  [ "\$c" = 71 ] && break
done
stty sane
SCRIPT
  chmod +x "$scratch/keys"
  HOME=$scratch "$scratch/zephanor" --scale 1 >"$scratch/out.txt" 2>"$scratch/err.txt" &
  local pid=$! wid
  wid=$(find_window) || { echo "no window appeared"; kill "$pid"; cat "$scratch/err.txt"; return 1; }
  sleep 1
  # SHELL, the grid's fourth row in its last column (scale 1).
  xdotool mousemove --window "$wid" 575 450
  sleep 0.3
  xdotool mousedown 1
  sleep 0.5
  xdotool mouseup 1
  sleep 1
  xdotool windowfocus --sync "$wid" 2>/dev/null
  xdotool key ctrl+End shift+Up alt+Next ctrl+shift+F5 q
  sleep 1
  kill "$pid"
  wait "$pid" 2>/dev/null
  local want="1b 5b 31 3b 35 46 1b 5b 31 3b 32 41 1b 5b 36 3b 33 7e 1b 5b 31 35 3b 36 7e 71 "
  local got
  got=$(cat "$scratch/keys.bytes" 2>/dev/null)
  [ "$got" = "$want" ] || { echo "the console program read '$got', expected '$want'"; return 1; }
  echo "window console keys test passed"
}
under_xvfb "$@"
