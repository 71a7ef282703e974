# Shared by the helpers (sourced, never run): the drive table Korvale Manager hands its
# programs, and small checks. Every helper quotes its variables and never evaluates text.

# Prints the message on standard error and ends with status 1.
die() {
  printf '%s\n' "$*" >&2
  exit 1
}

# A relative operand that begins with "-" made safe for tools without "--".
# Usage: safe_operand NAME; the result is in $operand.
safe_operand() {
  case $1 in
    -*) operand=./$1 ;;
    *) operand=$1 ;;
  esac
}

# True when argument $1 is a switch, which is then in $switch. The program hands a switch over
# as typed ("-d"), or as a path when an entry of the current directory bears its name
# ("$PWD/-d"); any other path is an operand whatever its name begins with ("/x/-d.zip"). A
# switch never holds a dot; every archive the program names has its extension.
is_switch() {
  case $1 in
    -*) switch=$1; return 0 ;;
  esac
  [ "${1%/*}" = "$PWD" ] || return 1
  switch=${1##*/}
  case $switch in
    -*.*) return 1 ;;
    -*) return 0 ;;
  esac
  return 1
}

# The host root of drive letter $1 (upper case) in $root; false when the drive is not mapped.
drive_root() {
  case $1 in
    [A-Z]) ;;
    *) return 1 ;;
  esac
  root=$(printenv "ZEPHANOR_DRIVE_$1") || return 1
  [ -n "$root" ]
}

# True when letter $1 is in the list $2 ("AB").
letter_in() {
  case $2 in
    *"$1"*) return 0 ;;
  esac
  return 1
}

# True when the drive table was handed over (the helper runs under Korvale Manager).
have_drive_table() {
  [ -n "${ZEPHANOR_REMOVABLE+set}" ]
}

# The letters whose root is exactly the directory $1 (links resolved), in $letters.
letters_of_root() {
  letters=
  for l in A B C D E F G H I J K L M N O P Q R S T U V W X Y Z; do
    if drive_root "$l" && [ "$root" = "$1" ]; then letters=$letters$l; fi
  done
}

# The letter of the drive whose root holds the host path $1 most closely, in $letter.
letter_of_path() {
  letter=
  best=0
  for l in A B C D E F G H I J K L M N O P Q R S T U V W X Y Z; do
    drive_root "$l" || continue
    case $1/ in
      "$root"/*)
        if [ "${#root}" -gt "$best" ]; then best=${#root}; letter=$l; fi ;;
    esac
  done
  [ -n "$letter" ]
}

# A volume label written to the root directory $1: the user.DOSLABEL attribute, or removed
# when $2 is empty. The value goes over as hex, so no label text is read as an option.
write_label() {
  command -v setfattr >/dev/null 2>&1 || die "setfattr is not installed (Debian package attr)."
  if [ -z "$2" ]; then
    getfattr -n user.DOSLABEL -- "$1" >/dev/null 2>&1 || return 0
    setfattr -x user.DOSLABEL -- "$1"
    return
  fi
  hex=$(printf '%s' "$2" | od -An -tx1 | tr -d ' \n')
  setfattr -n user.DOSLABEL -v "0x$hex" -- "$1"
}

# Upper case of $1 in $upper.
to_upper() {
  upper=$(printf '%s' "$1" | tr 'a-z' 'A-Z')
}

# Prints the first file of archive $1 that extracting into directory $2 would put over an
# existing entry, as "NEWSIZE YYYY-MM-DD HH:MM OLDSIZE YYYY-MM-DD HH:MM NAME" (the archived
# file, then what is there); nothing when no such file exists. Directories that exist already
# are merged into, never replaced, so only files count. Every archiver's listing is read through
# lsar, whose columns are the same for all of them. No name read from an archive is trusted as a
# path: one that leads out of the target (a ".." part, a leading "/" or "\") is never looked
# for, since each archiver puts such an entry somewhere else; the first is named before the
# report as "OUTSIDE NAME".
report_existing() {
  command -v lsar >/dev/null 2>&1 || die "lsar is not installed (Debian package unar)."
  [ -d "$2" ] || die "No such directory: $2"
  safe_operand "$1"
  listing=$(lsar -l "$operand") || die "Can't read archive: $1"
  outside=
  printf '%s\n' "$listing" |
    sed -n 's/^ *[0-9][0-9]*\. \(.....\)  *\([0-9][0-9]*\)  *[^ ][^ ]*  *[^ ][^ ]*  *\([0-9][0-9-]*\) \([0-9][0-9:]*\)  \(.*\)$/\1 \2 \3 \4 \5/p' |
    while IFS= read -r entry; do
      flags=${entry%% *}; entry=${entry#* }
      size=${entry%% *}; entry=${entry#* }
      day=${entry%% *}; entry=${entry#* }
      minute=${entry%% *}; name=${entry#* }
      case $flags in *D*) continue ;; esac
      case $name in */ | '') continue ;; esac
      case /$(printf '%s' "$name" | tr '\\' /)/ in
        *'/../'* | //*)
          [ -n "$outside" ] || printf 'OUTSIDE %s\n' "$name"
          outside=1
          continue ;;
      esac
      there=$2/$name
      [ -e "$there" ] || [ -L "$there" ] || continue
      old=$(stat -c '%s %Y' -- "$there") || continue
      when=$(date -d "@${old#* }" '+%Y-%m-%d %H:%M') || continue
      printf '%s %s %s %s %s %s\n' "$size" "$day" "$minute" "${old%% *}" "$when" "$name"
      break
    done
}
