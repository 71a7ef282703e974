#!/usr/bin/env bash
# Typing into a real window under Xvfb with a German keyboard layout: MAKE DIR takes letters
# typed with Shift, with dead keys and with AltGr, and writes them to disk as UTF-8, a letter code
# page 437 lacks (the euro sign) among them.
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
  xdotool type --delay 40 'rger über Stra'
  # A letter the keymap lacks is typed through a keycode xdotool maps for it and maps back at
  # once; a loaded machine can read that keycode after the mapping went, so it is sent alone.
  xdotool key ssharp
  xdotool type --delay 40 'e'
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
  local pid wid attempt
  # A window that has not appeared is started once more before the test fails: on a fresh
  # build's first full run the first start has twice shown no window within a minute (the
  # program's output said nothing), and a second start has always shown it.
  for attempt in 1 2; do
    HOME=$scratch "$scratch/zephanor" --scale 1 >"$scratch/out.txt" 2>"$scratch/err.txt" &
    pid=$!
    wid=$(find_window) && break
    echo "no window appeared (start $attempt)"
    cat "$scratch/err.txt"
    kill "$pid"
    wait "$pid" 2>/dev/null
    [ "$attempt" = 2 ] && return 1
  done
  sleep 1
  xdotool windowfocus --sync "$wid" 2>/dev/null
  make_dir fotos
  make_dir dessert
  kill "$pid"
  wait "$pid" 2>/dev/null
  local want
  for want in 'Fotos Ärger über Straße' 'Crème brûlée @home €'; do
    [ -d "$scratch/$want" ] || { echo "no directory '$want' among:"; ls -b "$scratch"; return 1; }
  done
  echo "window typing test passed"
}
under_xvfb "$@"
