#!/usr/bin/env bash
# Typing into a real window under Xvfb with a German keyboard layout: MAKE DIR takes letters
# typed with Shift, with dead keys and with AltGr, and writes them to disk as UTF-8; a letter code
# page 437 lacks (the euro sign) is refused, the rest of the name kept.
# Usage: window_typing.sh PATH/TO/zephanor
set -u
. "$(dirname "$0")/window_common.sh"

# Types into the active window: xdotool's own text for plain keys, named keys for the rest.
make_dir() {
  xdotool key F7
  sleep 0.5
  "$@"
  sleep 0.5
  xdotool key Return
  sleep 1
}
fotos() {
  xdotool type --delay 40 'Fotos '
  xdotool key shift+adiaeresis  # xdotool types capitals outside ASCII in lower case
  xdotool type --delay 40 'rger über Straße'
}
dessert() {
  xdotool type --delay 40 'Cr'
  xdotool key dead_grave e
  xdotool type --delay 40 'me br'
  xdotool key dead_circumflex u
  xdotool type --delay 40 'l'
  xdotool key dead_acute e
  xdotool type --delay 40 'e @home €'
}

inner() {
  # xdotool reads its text in the locale's character set.
  export LC_ALL=C.UTF-8
  scratch_program "$1"
  setxkbmap -layout de || { echo "no German layout"; return 1; }
  HOME=$scratch "$scratch/zephanor" --scale 1 >"$scratch/out.txt" 2>"$scratch/err.txt" &
  local pid=$! wid
  wid=$(find_window) || { echo "no window appeared"; kill "$pid"; cat "$scratch/err.txt"; return 1; }
  sleep 1
  xdotool windowfocus --sync "$wid" 2>/dev/null
  make_dir fotos
  make_dir dessert
  kill "$pid"
  wait "$pid" 2>/dev/null
  local want
  for want in 'Fotos Ärger über Straße' 'Crème brûlée @home'; do
    [ -d "$scratch/$want" ] || { echo "no directory '$want' among:"; ls -b "$scratch"; return 1; }
  done
  echo "window typing test passed"
}
under_xvfb "$@"
