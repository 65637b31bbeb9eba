#!/usr/bin/env bash
# `--help` and `--version` are answered on standard output and change
# nothing, beside a settings file whose album would change the wallpaper;
# any other argument still makes the unattended change.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

one_red_picture_on_gnome
touch -d '2020-01-01 00:00' "$APP/QOVA.ini"
cp -p "$APP/QOVA.ini" "$WORK/QOVA.before"
before=$(wallpaper_uri)

untouched() {
  cmp -s "$APP/QOVA.ini" "$WORK/QOVA.before" && [ "$(stat -c %Y "$APP/QOVA.ini")" = "$(stat -c %Y "$WORK/QOVA.before")" ] ||
    fail "$1 touched the settings file"
  [ "$(ls -A "$APP" | LC_ALL=C sort | tr '\n' ' ')" = "QOVA.ini hinatamado " ] ||
    fail "$1 left files beside the program: $(ls -A "$APP")"
  [ "$(wallpaper_uri)" = "$before" ] || fail "$1 changed the wallpaper"
  [ ! -e "$XDG_CONFIG_HOME/glib-2.0/settings/keyfile" ] || fail "$1 wrote the desktop's settings"
}

for argument in --help --version; do
  rc=0
  timeout -k 5 30 "$APP/hinatamado" "$argument" </dev/null >"$WORK/stdout" 2>"$WORK/stderr" || rc=$?
  [ "$rc" -eq 0 ] || fail "hinatamado $argument ended with $rc"
  [ ! -s "$WORK/stderr" ] || fail "hinatamado $argument wrote to standard error: $(cat "$WORK/stderr")"
  untouched "hinatamado $argument"
  case $argument in
  --help)
    grep -qxF '使い方: hinatamado [/start | /follow]' "$WORK/stdout" && grep -qxF 'Usage: hinatamado [/start | /follow]' "$WORK/stdout" ||
      fail "the usage text: $(cat "$WORK/stdout")"
    ;;
  --version)
    [ "$(cat "$WORK/stdout")" = "hinatamado 4.01" ] || fail "the version text: $(cat "$WORK/stdout")"
    ;;
  esac
done

# Only those two exact arguments: a near one is the unattended change.
rc=$(run_unattended -h)
[ "$rc" -eq 0 ] || fail "hinatamado -h ended with $rc"
[ "$(wallpaper_uri)" = "'file://$WORK/plain/red.png'" ] || fail "hinatamado -h did not change the wallpaper"
echo "ok: --help and --version answer and change nothing"
