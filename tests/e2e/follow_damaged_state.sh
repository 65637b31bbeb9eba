#!/usr/bin/env bash
# A timed run beside a state file larger than any state can be (damaged, or
# made to exhaust the run): the run goes on as with no state, changes the
# wallpaper, writes a fresh state, and reads none of the large file. A
# state of ordinary size is still read: the run that finds its picture set
# changes nothing.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

# The most a state holds (kMostFollowStateBytes, platform/TimedRuns.h).
MOST=$((64 * 1024 * 1024))
one_red_picture_on_gnome
mkdir -p "$XDG_CONFIG_HOME/autostart"
: >"$XDG_CONFIG_HOME/autostart/ひなたまど.desktop"  # the start-up switch is on
export XDG_STATE_HOME="$WORK/state"
STATE="$XDG_STATE_HOME/hinatamado/follow"
mkdir -p "$(dirname "$STATE")"
# No user manager is asked to schedule anything: stand-ins that succeed.
mkdir -p "$WORK/bin"
printf '#!/bin/sh\nexit 0\n' >"$WORK/bin/systemd-run"
cp "$WORK/bin/systemd-run" "$WORK/bin/systemctl"
chmod +x "$WORK/bin/systemd-run" "$WORK/bin/systemctl"
export PATH="$WORK/bin:$PATH"
red="'file://$WORK/plain/red.png'"
other="'file:///elsewhere.png'"

# The timed run with its address space bounded to 128 MiB, far below what
# reading the large files would take; prints the exit code.
run_follow() {
  local rc=0
  timeout -k 5 60 prlimit --as=$((128 * 1024 * 1024)) "$APP/hinatamado" /follow </dev/null 2>"$WORK/stderr" || rc=$?
  [ "$rc" -ne 124 ] || fail "hinatamado /follow did not end"
  echo "$rc"
}

# Each case: the state file before the run, and whether the run changes the
# wallpaper.
cases=(
  "ordinary:keeps"
  "just-larger:changes"
  "gigabyte:changes"
)
for case in "${cases[@]}"; do
  name=${case%%:*} expected=${case#*:}
  rm -f "$STATE"
  case $name in
    ordinary) printf 'hinatamado follow state 1\n%s\n%s\n' "$WORK/plain/red.png" "$WORK/plain/red.png" >"$STATE" ;;
    just-larger) truncate -s $((MOST + 1)) "$STATE" ;;
    gigabyte) truncate -s 1G "$STATE" ;;
  esac
  gsettings set org.gnome.desktop.background picture-uri "$other"
  # AddressSanitizer reserves far more address space than the bound.
  if [ -n "${HINATAMADO_SANITIZED:-}" ]; then
    rc=0
    timeout -k 5 60 "$APP/hinatamado" /follow </dev/null 2>"$WORK/stderr" || rc=$?
  else
    rc=$(run_follow)
  fi
  [ "$rc" -eq 0 ] || fail "$name: hinatamado /follow ended with $rc: $(cat "$WORK/stderr")"
  [ ! -s "$WORK/stderr" ] || fail "$name: hinatamado /follow reported: $(cat "$WORK/stderr")"
  uri=$(wallpaper_uri)
  if [ "$expected" = keeps ]; then
    [ "$uri" = "$other" ] || fail "$name: the state was not read: the run changed the wallpaper to $uri"
    [ "$(head -n1 "$STATE")" = "hinatamado follow state 1" ] || fail "$name: the state is gone"
  else
    [ "$uri" = "$red" ] || fail "$name: the run did not change the wallpaper as with no state: $uri"
    size=$(stat -c %s "$STATE")
    [ "$size" -lt 4096 ] || fail "$name: no fresh state was written ($size bytes)"
    [ "$(cat "$STATE")" = "$(printf 'hinatamado follow state 1\n%s\n%s' "$WORK/plain/red.png" "$WORK/plain/red.png")" ] ||
      fail "$name: the fresh state is: $(cat "$STATE")"
  fi
done
echo "ok: a state larger than any state can be is taken for none, unread"
