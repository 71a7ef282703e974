#!/usr/bin/env bash
# The window's costs under Xvfb: CPU of an idle running window, how long input to an idle window
# waits for the program, the CPU time of one presented frame while the pointer moves (every frame
# changes), and the peak RSS. Prints one table.
# Usage: bench/window_cost.sh PATH/TO/zephanor [SECONDS]
set -u
# The runs take their home (and so their configuration home) from HOME, never the user's.
unset XDG_CONFIG_HOME
exe=$(realpath "$1")
seconds=${2:-10}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
. "$(dirname "$0")/../tests/e2e/window_common.sh"

inner() {
  cd "$scratch" || exit 1
  cp "$exe" "$scratch/zephanor"
  quiet_config >"$scratch/zephanor.cfg"
  exe=$scratch/zephanor
  # Nanoseconds on a CPU of all the process's threads (finer than the clock ticks of stat).
  cpu_of() { cat "/proc/$1"/task/*/schedstat | awk '{ s += $1 } END { printf "%.0f", s }'; }
  # Times its threads went to sleep: about one wake-up each.
  sleeps_of() { cat "/proc/$1"/task/*/status | awk '/^voluntary_ctxt_switches/ { s += $2 } END { print s }'; }
  HOME=$scratch ZEPHANOR_STATS=1 "$exe" --scale 2 >/dev/null 2>"$scratch/err.txt" &
  local pid=$! wid
  wid=$(find_window) || { echo "no window"; kill "$pid"; return 1; }
  # Single moves with 0.8 s of quiet before each (idle after 0.5 s): each finds the window idle.
  for i in 1 2 3; do
    sleep 0.8
    xdotool mousemove --window "$wid" $((200 + i * 20)) 200
  done
  # The start-up message leaves the status line 4.5 s after the start: idle is measured after it.
  sleep 3
  local before after sleeps_before sleeps_after
  before=$(cpu_of "$pid"); sleeps_before=$(sleeps_of "$pid")
  sleep "$seconds"
  after=$(cpu_of "$pid"); sleeps_after=$(sleeps_of "$pid")
  local idle wakeups
  idle=$(awk -v a="$before" -v b="$after" -v s="$seconds" 'BEGIN{printf "%.2f", 100*(b-a)/1e9/s}')
  wakeups=$(awk -v a="$sleeps_before" -v b="$sleeps_after" -v s="$seconds" 'BEGIN{printf "%.0f", (b-a)/s}')
  # Move the pointer for a while: each move redraws the pointer, so frames are presented.
  for i in $(seq 1 300); do
    xdotool mousemove --window "$wid" $((100 + (i % 200) * 3)) $((100 + (i % 50) * 4))
    sleep 0.016
  done
  local rss; rss=$(awk '/^VmHWM/ { print $2 }' "/proc/$pid/status")
  xdotool mousemove --window "$wid" 12 12; sleep 0.2; xdotool mousedown 1; sleep 0.2; xdotool mouseup 1
  wait "$pid"
  local present idle_input
  present=$(grep -o 'present: .*' "$scratch/err.txt")
  idle_input=$(grep -o 'input to an idle window: .*' "$scratch/err.txt")
  printf '%-34s %12s %10s\n' "case" "figure" "target"
  printf '%-34s %11s%% %9s%%\n' "idle window, CPU of one core" "$idle" "1.0"
  printf '%-34s %12s %10s\n' "idle window, wake-ups a second" "$wakeups" "-"
  printf '%-34s %12s %10s\n' "presented frame (2x)" "$(echo "$present" | sed 's/.*, \([0-9.]*\) ms.*/\1 ms/')" "0.5 ms"
  printf '%-34s %12s %10s\n' "input to an idle window, worst" "$(echo "$idle_input" | sed 's/.* \([0-9.]*\) ms at worst/\1 ms/')" "17 ms"
  printf '%-34s %9s kB %10s\n' "peak RSS, window" "$rss" "-"
  echo "$present"
  echo "$idle_input"
}
# Under Xvfb this script runs itself again to do the work.
if [ "${ZEPHANOR_UNDER_XVFB:-}" = 1 ]; then inner; exit; fi
ZEPHANOR_UNDER_XVFB=1 xvfb-run -a -s '-screen 0 1400x1000x24' "$0" "$@"
