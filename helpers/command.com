#!/bin/sh
# COMMAND.COM: the user's own shell, interactive; "exit" returns to Korvale Manager.
shell=${SHELL:-/bin/sh}
[ -x "$shell" ] || shell=/bin/sh
exec "$shell" -i
