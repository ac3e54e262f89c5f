#!/bin/sh
# The program's --help and --version as help2man reads them for the manual page: each heading of
# the help (a line at the left edge ending in ':', such as "Exit status:") is marked as a section
# of the page ("*Exit status*"). help2man knows Options, Environment and Files as sections by
# itself and would make any other heading a subsection of the one before it.
#
#   COBBLE_MAN_PROGRAM=<program> help2man [options] packaging/help-sections.sh
if [ -z "$COBBLE_MAN_PROGRAM" ]; then
  echo "help-sections.sh: COBBLE_MAN_PROGRAM names no program" >&2
  exit 2
fi
text=$("$COBBLE_MAN_PROGRAM" "$@") || exit
printf '%s\n' "$text" | sed 's/^\([A-Za-z][^:]*\):$/*\1*/'
