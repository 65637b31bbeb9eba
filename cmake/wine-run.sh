#!/bin/sh
# Runs one Windows program under Wine: `wine-run.sh PROGRAM.exe ARGS...`.
# With HINATAMADO_WINE_SESSION set (the tests set it), the program runs in that
# session's prefix and on its X server (see tests/win32/wine-session.sh).
# Wine's output goes through a file: helper processes that Wine starts
# (explorer, services) inherit the first process's standard output, and a
# caller reading a pipe would wait for them forever.
set -eu
if [ -n "${HINATAMADO_WINE_SESSION:-}" ]; then
  session=$HINATAMADO_WINE_SESSION
  [ -s "$session/display" ] || { echo "no Wine session in $session" >&2; exit 1; }
  WINEPREFIX="$session/prefix"
  DISPLAY=":$(head -n1 "$session/display")"
  export WINEPREFIX DISPLAY
fi
export WINEDEBUG="${WINEDEBUG:--all}" LC_ALL="${HINATAMADO_WINE_LOCALE:-ja_JP.UTF-8}" LANG=ja_JP.UTF-8
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=wine
out=$(mktemp "${TMPDIR:-/tmp}/wine-run.XXXXXX")
trap 'rm -f "$out"' EXIT
rc=0
"$wine" "$@" >"$out" 2>&1 </dev/null || rc=$?
cat "$out"
exit "$rc"
