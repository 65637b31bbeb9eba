# Shared by the end-to-end scripts: usage `NAME.sh HINATAMADO E2E_PROBE`.
# Sourced after `set -euo pipefail`.

HINATAMADO_BUILT=$(realpath "$1")
PROBE=$(realpath "$2")
WORK=$(mktemp -d "${TMPDIR:-/tmp}/hinatamado-e2e.XXXXXX")
STARTED_PIDS=()

cleanup() {
  stop_xvfb
  local pid
  for pid in "${STARTED_PIDS[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  # A service the session bus started (xfconfd) may still write its files
  # as it ends.
  rm -rf "$WORK" 2>/dev/null || { sleep 1; rm -rf "$WORK"; }
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# A home of our own: nothing of the real user's is read or changed, and the
# GSettings keyfile backend keeps the desktop settings in a plain file.
mkdir -p "$WORK/home/.config" "$WORK/run"
chmod 0700 "$WORK/run"
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" XDG_RUNTIME_DIR="$WORK/run"
export GSETTINGS_BACKEND=keyfile
unset DISPLAY WAYLAND_DISPLAY SWAYSOCK XDG_CURRENT_DESKTOP DBUS_SESSION_BUS_ADDRESS

# The program reads QOVA.ini from its own folder, so each test gets a copy.
APP="$WORK/app"
mkdir -p "$APP"
cp "$HINATAMADO_BUILT" "$APP/hinatamado"

# start_xvfb [SIZE]: a private X server for this test, ended on exit.
# (beside this file when the scripts were copied for another user).
if [ -f "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh" ]; then
  . "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"
else
  . "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xvfb.sh"
fi

# Writes QOVA.ini from the lines given, CR LF ended as the profile format is.
write_settings() {
  printf '%s\r\n' "$@" >"$APP/QOVA.ini"
}

# A GNOME session (keyfile backend) and a settings file whose one album
# holds one red picture, $WORK/plain/red.png: `/start` would make it the
# wallpaper.
one_red_picture_on_gnome() {
  export XDG_CURRENT_DESKTOP=GNOME
  mkdir -p "$WORK/plain"
  "$PROBE" picture "$WORK/plain/red.png" 16 12 '#ff0000'
  write_settings '[QOVA]' 'Groups=標準' 'Select=0' '[標準]' "1=$WORK/plain/red.png"
}

wallpaper_uri() {
  gsettings get org.gnome.desktop.background picture-uri
}

# Runs the program and waits for it to end by itself; prints the exit code.
run_unattended() {
  local rc=0
  timeout -k 5 30 "$APP/hinatamado" "$@" </dev/null || rc=$?
  [ "$rc" -ne 124 ] || fail "hinatamado $* did not end"
  echo "$rc"
}

# Starts the album manager window in the background (no display needed).
start_window() {
  QT_QPA_PLATFORM=offscreen "$APP/hinatamado" "$@" </dev/null >"$WORK/window.log" 2>&1 &
  WINDOW_PID=$!
  STARTED_PIDS+=("$WINDOW_PID")
}

# The window on the X server of $DISPLAY, its process in WINDOW_PID, waited
# for until it is mapped.
open_window() {
  QT_QPA_PLATFORM=xcb "$APP/hinatamado" </dev/null >"$WORK/window.log" 2>&1 &
  WINDOW_PID=$!
  STARTED_PIDS+=("$WINDOW_PID")
  window_up() {
    kill -0 "$WINDOW_PID" 2>/dev/null || fail "the window ended: $(cat "$WORK/window.log")"
    "$PROBE" mapped hinatamado
  }
  wait_until "the window" window_up
}

# Waits for the window's process to end; sets WINDOW_RC to its exit code.
window_end() {
  window_gone() { ! kill -0 "$WINDOW_PID" 2>/dev/null || grep -q '^State:.*Z' "/proc/$WINDOW_PID/status"; }
  wait_until "the window to end" window_gone
  WINDOW_RC=0
  wait "$WINDOW_PID" || WINDOW_RC=$?
}

# Ends the window at once, storing nothing (SIGTERM would close it, and so
# store, as at the end of a session).
stop_window() {
  kill -KILL "$WINDOW_PID" 2>/dev/null || true
  wait "$WINDOW_PID" 2>/dev/null || true
}

# Files and folders named so that any step that hands them to a shell runs
# something, and any step that cuts at blanks breaks them.
PICTURES="$WORK/it's \"our\" \$(touch $WORK/executed); \`touch $WORK/executed\` 写真"
mkdir -p "$PICTURES"
cd "$WORK"
nothing_executed() {
  [ ! -e "$WORK/executed" ] || fail "a file name was run as a command"
}

# Makes the picture at `$1` the one picture of the selected album.
use_picture() {
  write_settings '[QOVA]' 'Groups=標準' 'Select=0' '[標準]' "1=$1"
}

# Runs /start with its address space bounded to `$1` MiB, far below what a
# decoder that believed a hostile file would take; prints the exit code. Its
# peak memory in KiB goes to $WORK/peak.
run_bounded() {
  local rc=0 bound=(prlimit --as=$(($1 * 1024 * 1024)))
  # AddressSanitizer reserves far more address space than any such bound;
  # in the sanitized build the sanitizer watches the decoder instead.
  [ -z "${HINATAMADO_SANITIZED:-}" ] || bound=()
  timeout -k 5 60 /usr/bin/time -f %M -o "$WORK/peak" "${bound[@]}" "$APP/hinatamado" /start </dev/null || rc=$?
  [ "$rc" -ne 124 ] || fail "hinatamado /start did not end"
  echo "$rc"
}

# Whether colour `$1` is close to `$2` (#rrggbb): JPEG and scaling shift
# pure colours a little.
near() {
  local seen=$1 wanted=$2 i
  for i in 1 3 5; do
    local a=$((16#${seen:i:2})) b=$((16#${wanted:i:2}))
    [ $((a > b ? a - b : b - a)) -le 40 ] || return 1
  done
}

# Skips the test (ctest's SKIP_RETURN_CODE) when a desktop component is not
# installed; scripts/setup.sh installs them all.
need() {
  local program
  for program in "$@"; do
    command -v "$program" >/dev/null || { echo "skipped: $program is not installed" >&2; exit 77; }
  done
}

# The names that break any step which quotes, escapes, splits or parses a
# name on its way to the desktop, each its own picture in the hostile
# folder, red and blue by turns so that every change shows on screen.
# A command run by mistake runs in $WORK, where nothing_executed looks.
HOSTILE_NAMES=("it's.png" 'back\slash.png' '$(touch executed).png' 'semi;colon.png' $'new\nline.png'
  '-leading.png' '夏の窓.png')
HOSTILE_PATHS=()
HOSTILE_COLOURS=()
make_hostile_pictures() {
  local i colour
  for i in "${!HOSTILE_NAMES[@]}"; do
    colour='#ff0000'
    [ $((i % 2)) -eq 0 ] || colour='#0000ff'
    HOSTILE_PATHS+=("$PICTURES/${HOSTILE_NAMES[$i]}")
    HOSTILE_COLOURS+=("$colour")
    "$PROBE" picture "$PICTURES/${HOSTILE_NAMES[$i]}" 64 48 "$colour"
  done
}

# Makes `$1` the wallpaper as the logon change does: `hinatamado /start` with
# a one-picture album. A name the settings file cannot hold (a line break)
# goes through the program's own routine directly. Anything the program
# writes to standard error fails the test.
apply_picture() {
  local path=$1 rc
  if [[ $path == *$'\n'* ]]; then
    "$PROBE" apply "$path" || fail "the wallpaper routine failed for $path"
    return
  fi
  write_settings '[QOVA]' 'Groups=標準' 'Select=0' '[標準]' "1=$path"
  rc=$(run_unattended /start 2>"$WORK/stderr")
  [ "$rc" -eq 0 ] || fail "hinatamado /start ended with $rc"
  [ ! -s "$WORK/stderr" ] || fail "hinatamado /start reported: $(cat "$WORK/stderr")"
}

# The logon change with no desktop to take the picture: exit code 1, and one
# line on standard error that contains `$1`.
expect_one_failure_line() {
  local rc
  write_settings '[QOVA]' 'Groups=標準' 'Select=0' '[標準]' "1=${HOSTILE_PATHS[0]}"
  rc=$(run_unattended /start 2>"$WORK/stderr")
  [ "$rc" -eq 1 ] || fail "hinatamado /start ended with $rc"
  [ "$(wc -l <"$WORK/stderr")" -eq 1 ] || fail "expected one line on standard error: $(cat "$WORK/stderr")"
  grep -q "^hinatamado: .*$1" "$WORK/stderr" || fail "standard error says: $(cat "$WORK/stderr")"
}

# Whether colour `$1` is within 40 of `$2` in every channel (both #rrggbb):
# JPEG shifts pure colours a little.
near() {
  local i d
  for i in 1 3 5; do
    d=$((16#${1:$i:2} - 16#${2:$i:2}))
    [ "${d#-}" -lt 40 ] || return 1
  done
}
shows_near() { near "$("$PROBE" pixel "$1" "$2")" "$3"; }

# A phone's JPEG stored turned, a WebP, a HEIC and an AVIF (`e2e_probe
# phone`), each made the wallpaper after a plain blue picture, must show
# upright: red on the left, blue on the right. `$1` reads a pixel's colour
# near what is wanted (X Y COLOUR), `$2` and `$3` are the screen's size.
expect_phone_pictures_upright() {
  local check=$1 width=$2 height=$3 p
  for p in phone.jpg web.webp phone.heic phone.avif; do
    "$PROBE" phone "$PICTURES/$p" 64 48
    apply_picture "${HOSTILE_PATHS[1]}"
    wait_until "the blue picture before $p" "$check" $((width / 16)) $((height / 4)) "${HOSTILE_COLOURS[1]}"
    apply_picture "$PICTURES/$p"
    wait_until "$p upright on screen" "$check" $((width / 16)) $((height / 4)) '#ff0000'
    wait_until "$p upright on screen" "$check" $((width - width / 16)) $((height * 3 / 4)) '#0000ff'
  done
}

# Waits (at most 10 s) until the command after `$1` succeeds;# Waits (at most 10 s) until the command after `$1` succeeds; `$1` says
# what was awaited.
wait_until() {
  local what=$1 tries=0
  shift
  until "$@"; do
    tries=$((tries + 1))
    [ "$tries" -lt 100 ] || fail "waited in vain for $what"
    sleep 0.1
  done
}

# The X server shows `$3` at `$1`,`$2`.
shows() {
  [ "$("$PROBE" pixel "$1" "$2")" = "$3" ]
}

# The program's own box (titled ひなたまど) is shown; Return answers it.
answer_box() {
  wait_until "the program's box" "$PROBE" titled ひなたまど
  [ -z "${BOX_SHOT:-}" ] || import -window root "$BOX_SHOT"
  "$PROBE" key-to ひなたまど Return || fail "no box to answer"
}

# A session bus of the test's own, started after the home above is set:
# the services it starts (xfconfd) take the daemon's environment.
# Under the sanitizers, Qt's X11 plug-in meets two faults not of this
# program: libxkbcommon hands strndup a keymap name that is not
# NUL-terminated, which the strict string checks take for an overflow, and
# libdbus keeps what it allocates to the end. A script that opens the
# window on X11 relaxes those two checks for its processes.
relax_sanitizers_for_qt_on_x11() {
  [ -n "${ASAN_OPTIONS:-}" ] || return 0
  ASAN_OPTIONS="${ASAN_OPTIONS/strict_string_checks=1/strict_string_checks=0}"
  export ASAN_OPTIONS="${ASAN_OPTIONS/detect_leaks=1/detect_leaks=0}"
}

start_session_bus() {
  need dbus-daemon
  dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$WORK/bus" 2>"$WORK/bus.log" &
  STARTED_PIDS+=($!)
  wait_until "the session bus" test -s "$WORK/bus"
  DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$WORK/bus")
  export DBUS_SESSION_BUS_ADDRESS
}

# A desktop window (a child of the root window covering it) is mapped.
desktop_window_up() {
  xwininfo -root -children 2>/dev/null | grep -q " ${1}+0+0 "
}
