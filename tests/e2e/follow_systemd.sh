#!/usr/bin/env bash
# The timed runs on a real systemd user manager: Debian's, run for the user
# "nobody" in a private mount namespace where /run/systemd/system exists (PID
# 1 here need not be systemd), in a cgroup handed to that user. /start
# schedules the timer at the computed moment; a change of the time zone
# (relinking /etc/localtime inside the namespace: the manager keeps its own
# clock, so faketime cannot move it) fires it, and the timed run changes the
# wallpaper on the X server by itself.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

skip() {
  echo "skipped: $*" >&2
  exit 77
}
[ "$(id -u)" -eq 0 ] || skip "a user manager for another user needs root"
MANAGER=/lib/systemd/systemd
[ -x "$MANAGER" ] || skip "systemd is not installed"
need setpriv unshare nsenter systemd-run systemctl Xvfb
id nobody >/dev/null 2>&1 || skip "no user nobody"
GROUP=$(id -gn nobody)

# The cgroup hierarchies the manager needs, a group of its own in each.
CGROUPS=()
if [ "$(stat -fc %T /sys/fs/cgroup)" = cgroup2fs ]; then
  roots=(/sys/fs/cgroup)
else
  roots=(/sys/fs/cgroup/systemd /sys/fs/cgroup/unified)
fi
for root in "${roots[@]}"; do
  [ -e "$root/cgroup.procs" ] || continue
  mkdir "$root/hinatamado-e2e-$$" 2>/dev/null || skip "cannot make a cgroup in $root"
  CGROUPS+=("$root/hinatamado-e2e-$$")
done
[ "${#CGROUPS[@]}" -gt 0 ] || skip "no cgroup hierarchy to hand to the user manager"

MADE_RUN_SYSTEMD=
[ -d /run/systemd ] || { mkdir /run/systemd && MADE_RUN_SYSTEMD=1; }
MANAGER_PID=
finish() {
  if [ -n "$MANAGER_PID" ]; then
    kill "$MANAGER_PID" 2>/dev/null || true
    wait "$MANAGER_PID" 2>/dev/null || true
  fi
  local group pid
  for group in "${CGROUPS[@]}"; do
    for pid in $(find "$group" -name cgroup.procs -exec cat {} + 2>/dev/null); do kill -9 "$pid" 2>/dev/null || true; done
  done
  sleep 0.2
  for group in "${CGROUPS[@]}"; do find "$group" -depth -type d -exec rmdir {} \; 2>/dev/null || true; done
  [ -z "$MADE_RUN_SYSTEMD" ] || rmdir /run/systemd 2>/dev/null || true
  cleanup
}
trap finish EXIT

# The user's own folders; the program and the pictures readable by it.
chmod 0755 "$WORK" "$APP"
USER_AREA="$WORK/nobody"
RT="$USER_AREA/run"
USER_HOME="$USER_AREA/home"
mkdir -p "$RT" "$USER_HOME/.config/autostart" "$USER_AREA/pictures"
chmod 0700 "$RT"
: >"$USER_HOME/.config/autostart/ひなたまど.desktop"  # the start-up switch is on
"$PROBE" picture "$USER_AREA/pictures/赤.png" 64 48 '#ff0000'
"$PROBE" picture "$USER_AREA/pictures/青.png" 64 48 '#0000ff'
chown -R nobody:"$GROUP" "$USER_AREA"

start_xvfb 320x240x24 "$WORK"

# The picture of this hour in UTC, and the one of this hour in Tokyo; never
# close to the hour, so that it cannot turn meanwhile.
while [ "$(date -u +%-M)" -ge 57 ]; do sleep 20; done
utc_hour=$(date -u +%-H)
tokyo_hour=$(TZ=Asia/Tokyo date +%-H)
next_hour=$(date -u -d "$(date -u '+%Y-%m-%d %H:00') UTC 1 hour" '+%Y-%m-%d %H:00:00')
write_settings '[QOVA]' 'Groups=標準' 'Select=0' '[標準]' \
  "1=$USER_AREA/pictures/赤.png<<,$utc_hour-$utc_hour," "2=$USER_AREA/pictures/青.png<<,$tokyo_hour-$tokyo_hour,"
chmod 0644 "$APP/QOVA.ini"

# /etc of the namespace: a copy whose localtime the test relinks.
cp -a /etc "$WORK/etc"
ln -sfn /usr/share/zoneinfo/Etc/UTC "$WORK/etc/localtime"
cat >"$WORK/manager.sh" <<SH
set -e
mount --make-rprivate /
mount --bind "$WORK/etc" /etc
mount -t tmpfs tmpfs /run/systemd
mkdir /run/systemd/system
for group in ${CGROUPS[*]}; do echo \$\$ >"\$group/cgroup.procs"; done
for group in ${CGROUPS[*]}; do chown -R nobody "\$group"; done
exec setpriv --reuid=nobody --regid=$GROUP --clear-groups env -i HOME="$USER_HOME" USER=nobody \
  XDG_RUNTIME_DIR="$RT" PATH=/usr/bin:/bin LANG=C.UTF-8 $MANAGER --user
SH
unshare -m bash "$WORK/manager.sh" >"$WORK/manager.log" 2>&1 &
MANAGER_PID=$!

as_user() {
  nsenter -t "$MANAGER_PID" -m -- setpriv --reuid=nobody --regid="$GROUP" --clear-groups env -i HOME="$USER_HOME" \
    XDG_RUNTIME_DIR="$RT" DBUS_SESSION_BUS_ADDRESS="unix:path=$RT/bus" DISPLAY="$DISPLAY" PATH=/usr/bin:/bin \
    LANG=C.UTF-8 "$@"
}
manager_up() { [ -S "$RT/bus" ] && as_user systemctl --user show-environment >/dev/null 2>&1; }
tries=0
until manager_up; do
  tries=$((tries + 1))
  kill -0 "$MANAGER_PID" 2>/dev/null || skip "the user manager does not run here: $(tail -n3 "$WORK/manager.log")"
  [ "$tries" -lt 100 ] || skip "the user manager did not come up: $(tail -n3 "$WORK/manager.log")"
  sleep 0.1
done

timers() { as_user systemctl --user list-timers --all --no-legend --plain 2>/dev/null | grep -o 'hinatamado-follow-[0-9-]*\.timer' || true; }

rc=0
as_user timeout -k 5 30 "$APP/hinatamado" /start </dev/null 2>"$WORK/stderr" || rc=$?
[ "$rc" -eq 0 ] || fail "/start ended with $rc"
[ ! -s "$WORK/stderr" ] || fail "/start reported: $(cat "$WORK/stderr")"
shows 10 10 '#ff0000' || fail "/start did not set the picture of this hour"
first=$(timers)
[ "$(wc -w <<<"$first")" -eq 1 ] || fail "expected one timer after /start: $first"
calendar=$(as_user systemctl --user show "$first" -p TimersCalendar)
[[ $calendar == *"OnCalendar=$next_hour UTC"* ]] || fail "the timer is not at $next_hour UTC: $calendar"

# Tokyo's hour now: the manager fires the timer, the timed run sets the
# other picture and schedules the next run under a new name.
ln -sfn /usr/share/zoneinfo/Asia/Tokyo "$WORK/etc/localtime.new"
mv -T "$WORK/etc/localtime.new" "$WORK/etc/localtime"
tries=0
until shows 10 10 '#0000ff'; do
  tries=$((tries + 1))
  [ "$tries" -lt 200 ] || fail "the timed run did not change the wallpaper: $(as_user journalctl --user -n 20 2>&1 || true)"
  sleep 0.1
done
another_timer() { [ -n "$(timers | grep -vx "$first")" ]; }
wait_until "the timed run's own timer" another_timer
[ "$(timers | wc -l)" -eq 1 ] || fail "the earlier timer was not stopped: $(timers)"
grep -qxF "$USER_AREA/pictures/青.png" "$USER_HOME/.local/state/hinatamado/follow" ||
  fail "the state of the timed change was not stored"
echo "ok: the user manager's timer changed the wallpaper"
