# Shared by the scripts that drive a real window under Xvfb (sourced, not run).

# The runs take their home (and so their configuration home) from HOME, never the user's.
unset XDG_CONFIG_HOME

# A configuration whose helpers all exist, so start-up does not stop to report missing ones.
quiet_config() {
  local key
  for key in PKUNZIP PKZIP P_ARJ P_RAR P_LHA TEXT_EDIT HEX_EDIT RELABEL FORMAT SHELL; do
    printf '%s="Z:\\ZEPHANOR.CFG"\n' "$key"
  done
}

# Prints the id of the program's window once it appears (60 s at most: a machine busy with the
# other tests may start it slowly); fails otherwise. The title is the program's name, followed
# by where the active panel is once the panels are read.
find_window() {
  local wid=""
  for _ in $(seq 1 600); do
    wid=$(xdotool search --name '^Korvale Manager( - .*)?$' 2>/dev/null | head -n 1)
    [ -n "$wid" ] && { echo "$wid"; return 0; }
    sleep 0.1
  done
  return 1
}

# A scratch directory, removed when the script ends, holding a copy of the program ($1) and the
# quiet configuration; sets scratch and moves there.
scratch_program() {
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  cd "$scratch" || exit 1
  cp "$1" "$scratch/zephanor"
  quiet_config >"$scratch/zephanor.cfg"
}

# The script's function inner under a fresh Xvfb: the script runs itself again there.
under_xvfb() {
  if [ "${ZEPHANOR_UNDER_XVFB:-}" = 1 ]; then inner "$@"; exit; fi
  ZEPHANOR_UNDER_XVFB=1 exec xvfb-run -a -s '-screen 0 1400x1000x24' "$0" "$@"
}
