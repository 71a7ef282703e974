# Shared by the scripts that drive a real window under Xvfb (sourced, not run).

# A configuration whose helpers all exist, so start-up does not stop to report missing ones.
quiet_config() {
  local key
  for key in PKUNZIP PKZIP P_ARJ P_RAR P_LHA TEXT_EDIT HEX_EDIT RELABEL FORMAT SHELL; do
    printf '%s="Z:\\ZEPHANOR.CFG"\n' "$key"
  done
}

# Prints the id of the program's window once it appears (10 s at most); fails otherwise. The
# title is the program's name, followed by where the active panel is once the panels are read.
find_window() {
  local wid=""
  for _ in $(seq 1 100); do
    wid=$(xdotool search --name '^Korvale Manager( - .*)?$' 2>/dev/null | head -n 1)
    [ -n "$wid" ] && { echo "$wid"; return 0; }
    sleep 0.1
  done
  return 1
}
