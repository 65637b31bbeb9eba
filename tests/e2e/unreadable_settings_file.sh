#!/usr/bin/env bash
# A QOVA.ini the user may not read: nothing is applied, the file stays as it
# is. Root reads everything, so the program runs as "nobody".
set -euo pipefail
source "$(dirname "$0")/lib.sh"

if [ "$(id -u)" -ne 0 ] || ! id nobody >/dev/null 2>&1 || ! command -v setpriv >/dev/null; then
  echo "SKIP: needs root, the user nobody and setpriv to run the program as another user"
  exit 77
fi
group=$(id -gn nobody)
as_nobody() {
  setpriv --reuid=nobody --regid="$group" --clear-groups --reset-env -- \
    env HOME="$HOME" XDG_CONFIG_HOME="$XDG_CONFIG_HOME" XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" \
    GSETTINGS_BACKEND=keyfile XDG_CURRENT_DESKTOP=GNOME PATH="/usr/bin:/bin" "$@"
}

# nobody may pass through the test folder, run the program and keep its own
# home and runtime folder, but not read QOVA.ini.
chmod 0711 "$WORK"
chmod 0755 "$APP" "$APP/hinatamado" "$PICTURES"
chown -R nobody "$WORK/home" "$WORK/run"
"$PROBE" picture "$PICTURES/red.png" 16 12 '#ff0000'
chmod 0644 "$PICTURES/red.png"
write_settings '[QOVA]' 'Groups=標準' 'Select=0' '[標準]' "1=$PICTURES/red.png"
chmod 0600 "$APP/QOVA.ini"
cp -p "$APP/QOVA.ini" "$WORK/settings-before"
as_nobody test -r "$APP/QOVA.ini" && { echo "SKIP: nobody can read the file anyway"; exit 77; }
before=$(as_nobody gsettings get org.gnome.desktop.background picture-uri)

rc=0
as_nobody timeout -k 5 30 "$APP/hinatamado" /start </dev/null || rc=$?
[ "$rc" -ne 124 ] || fail "hinatamado /start did not end"
[ "$rc" -lt 128 ] || fail "hinatamado crashed on an unreadable QOVA.ini (exit $rc)"
cmp -s "$APP/QOVA.ini" "$WORK/settings-before" || fail "the unreadable QOVA.ini was changed"
[ "$(stat -c '%U %a' "$APP/QOVA.ini")" = "root 600" ] || fail "the owner or mode of QOVA.ini changed"
after=$(as_nobody gsettings get org.gnome.desktop.background picture-uri)
[ "$after" = "$before" ] || fail "a wallpaper was applied from a file that could not be read: $after"
nothing_executed
echo "ok: the unreadable settings file was left alone"
