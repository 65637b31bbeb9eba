#!/usr/bin/env bash
# GNOME session: `hinatamado /start` stores the eligible picture as a file URI.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

export XDG_CURRENT_DESKTOP=GNOME
mkdir -p "$WORK/plain"
"$PROBE" picture "$WORK/plain/red.png" 16 12 '#ff0000'
"$PROBE" picture "$WORK/plain/green.png" 16 12 '#00ff00'
write_settings '[QOVA]' 'Groups=標準' 'Select=0' \
  '[標準]' "1=$WORK/plain/green.png<<2/30,," "2=$WORK/plain/red.png"

rc=$(run_unattended /start)
[ "$rc" -eq 0 ] || fail "hinatamado /start ended with $rc"
uri=$(wallpaper_uri)
[ "$uri" = "'file://$WORK/plain/red.png'" ] || fail "picture-uri is $uri"
grep -q "picture-uri=" "$XDG_CONFIG_HOME/glib-2.0/settings/keyfile" || fail "nothing was written to the keyfile"
echo "ok: picture-uri is $uri"

# GNOME would show a picture cut short half grey: the change is refused in
# one line and the stored picture stays.
head -c $(($(stat -c %s "$WORK/plain/green.png") - 16)) "$WORK/plain/green.png" >"$WORK/plain/cut.png"
cp "$APP/QOVA.ini" "$WORK/settings"
write_settings '[QOVA]' 'Groups=標準' 'Select=0' '[標準]' "1=$WORK/plain/cut.png"
rc=$(run_unattended /start 2>"$WORK/stderr")
[ "$rc" -eq 1 ] || fail "hinatamado /start with a picture cut short ended with $rc"
[ "$(wc -l <"$WORK/stderr")" -eq 1 ] || fail "expected one line on standard error: $(cat "$WORK/stderr")"
grep -q "^hinatamado: $WORK/plain/cut.png: " "$WORK/stderr" || fail "standard error says: $(cat "$WORK/stderr")"
[ "$(wallpaper_uri)" = "$uri" ] || fail "the picture cut short was stored: $(wallpaper_uri)"
cp "$WORK/settings" "$APP/QOVA.ini"
echo "ok: a picture cut short is refused: $(cat "$WORK/stderr")"

# GIO is opened only when a GSettings route runs: a system whose GIO cannot
# be loaded gets the program's own one line, not a loader's refusal to start.
mkdir -p "$WORK/no-gio"
echo "not a library" >"$WORK/no-gio/libgio-2.0.so.0"
rc=$(LD_LIBRARY_PATH="$WORK/no-gio" run_unattended /start 2>"$WORK/stderr")
[ "$rc" -eq 1 ] || fail "hinatamado /start without GIO ended with $rc: $(cat "$WORK/stderr")"
[ "$(wc -l <"$WORK/stderr")" -eq 1 ] || fail "expected one line on standard error: $(cat "$WORK/stderr")"
grep -q '^hinatamado: GIO is not available: ' "$WORK/stderr" || fail "standard error says: $(cat "$WORK/stderr")"
echo "ok: without GIO: $(cat "$WORK/stderr")"

# dconf, the store GNOME really uses, with no session bus to reach it: the
# change is lost, and the program says so in its own one line with a
# failing exit code (dconf's own warning is not printed besides).
giomodules=$(pkg-config --variable=giomoduledir gio-2.0)
[ -e "$giomodules/libdconfsettings.so" ] || { echo "skipped: no dconf GSettings backend" >&2; exit 77; }
# With its session bus the same change is stored and read back from dconf.
(
  start_session_bus
  export GSETTINGS_BACKEND=dconf
  rc=$(run_unattended /start 2>"$WORK/stderr")
  [ "$rc" -eq 0 ] || fail "hinatamado /start with dconf ended with $rc: $(cat "$WORK/stderr")"
  [ ! -s "$WORK/stderr" ] || fail "hinatamado /start with dconf reported: $(cat "$WORK/stderr")"
  uri=$(wallpaper_uri)
  [ "$uri" = "'file://$WORK/plain/red.png'" ] || fail "dconf's picture-uri is $uri"
  [ -s "$XDG_CONFIG_HOME/dconf/user" ] || fail "dconf wrote no database"
  echo "ok: dconf with its session bus stores $uri"
  kill "${STARTED_PIDS[@]}"
)
rm -f "$XDG_CONFIG_HOME/dconf/user"
rc=$(GSETTINGS_BACKEND=dconf DBUS_SESSION_BUS_ADDRESS="unix:path=$WORK/no-bus" run_unattended /start 2>"$WORK/stderr")
[ "$rc" -eq 1 ] || fail "hinatamado /start without a session bus ended with $rc: $(cat "$WORK/stderr")"
[ "$(wc -l <"$WORK/stderr")" -eq 1 ] || fail "expected one line on standard error: $(cat "$WORK/stderr")"
grep -q '^hinatamado: org.gnome.desktop.background picture-uri was not stored' "$WORK/stderr" ||
  fail "standard error says: $(cat "$WORK/stderr")"
echo "ok: without a session bus: $(cat "$WORK/stderr")"
