#!/usr/bin/env bash
# Fails on any include that runs upward: a file of one layer may include only its own folder and
# the folders of lower layers. The layers come from the build (ZEPH_LAYERS in CMakeLists.txt),
# bottom first; the folders in OUTSIDE stand outside the order and may include anything.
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

failed=0
cd "$top"
while IFS= read -r file; do
  folder=${file%%/*}
  is_outside "$folder" && continue
  if [ -z "${rank[$folder]+set}" ]; then
    echo "$file: the folder $folder/ is in no layer (add it to ZEPH_LAYERS)"
    failed=1
    continue
  fi
  while IFS=: read -r line target; do
    included=${target%%/*}
    [ "$included" = "$target" ] && continue  # a generated header beside the build
    if [ -z "${rank[$included]+set}" ]; then
      echo "$file:$line: includes $target, from $included/, which is in no layer"
      failed=1
    elif [ "${rank[$included]}" -gt "${rank[$folder]}" ]; then
      echo "$file:$line: includes $target, from the $included layer above $folder"
      failed=1
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" |
           sed 's/^\([0-9]*\):[^"]*"\([^"]*\)".*/\1:\2/')
done < <(find . -mindepth 1 \( -path ./.git -o -path './build*' \) -prune -o \
              -type f \( -name '*.cpp' -o -name '*.h' \) -print | sed 's|^\./||' | sort)

[ "$failed" -eq 0 ] && echo "every include runs downward: ${layers[*]}"
exit "$failed"
