#!/usr/bin/env bash
# Fails on any include that runs upward: a file of one layer may include only its own folder and
# the folders of lower layers. The layers come from the build (ZEPH_INCLUDE_ORDER in
# CMakeLists.txt), bottom first; a layer may be a folder inside another ("platform/dos/tables"),
# and a file belongs to the deepest layer its folder lies in. The folders in OUTSIDE stand outside
# the order and may include anything.
#   check_includes.sh SOURCE_DIR LAYER...
set -euo pipefail
top=$1
shift
layers=("$@")
outside=(tests bench fuzz art helpers)

declare -A rank=()
for i in "${!layers[@]}"; do rank[${layers[$i]}]=$i; done
is_outside() {
  local folder
  for folder in "${outside[@]}"; do [ "$1" = "$folder" ] && return 0; done
  return 1
}
# The layer of a path (a file's own or an included one): its deepest folder that is a layer, or
# "" when none is.
layer_of() {
  local dir=${1%/*}
  [ "$dir" = "$1" ] && dir=""
  while [ -n "$dir" ]; do
    if [ -n "${rank[$dir]+set}" ]; then
      echo "$dir"
      return
    fi
    [ "${dir%/*}" = "$dir" ] && break
    dir=${dir%/*}
  done
  echo ""
}

failed=0
cd "$top"
while IFS= read -r file; do
  is_outside "${file%%/*}" && continue
  own=$(layer_of "$file")
  if [ -z "$own" ]; then
    echo "$file: its folder is in no layer (add it to ZEPH_LAYERS or ZEPH_PLATFORM_PARTS)"
    failed=1
    continue
  fi
  while IFS=: read -r line target; do
    [ "${target%%/*}" = "$target" ] && continue  # a generated header beside the build
    included=$(layer_of "$target")
    if [ -z "$included" ]; then
      echo "$file:$line: includes $target, whose folder is in no layer"
      failed=1
    elif [ "${rank[$included]}" -gt "${rank[$own]}" ]; then
      echo "$file:$line: includes $target, from $included/, above $own/"
      failed=1
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" |
           sed 's/^\([0-9]*\):[^"]*"\([^"]*\)".*/\1:\2/')
done < <(find . -mindepth 1 \( -path ./.git -o -path './build*' \) -prune -o \
              -type f \( -name '*.cpp' -o -name '*.h' \) -print | sed 's|^\./||' | sort)

[ "$failed" -eq 0 ] && echo "every include runs downward: ${layers[*]}"
exit "$failed"
