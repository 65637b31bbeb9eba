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
