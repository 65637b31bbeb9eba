# Shared by the end-to-end scripts: usage `NAME.sh HINATAMADO E2E_PROBE`.
# Sourced after `set -euo pipefail`.

HINATAMADO_BUILT=$1
PROBE=$2
WORK=$(mktemp -d "${TMPDIR:-/tmp}/hinatamado-e2e.XXXXXX")
STARTED_PIDS=()

cleanup() {
  stop_xvfb
  local pid
  for pid in "${STARTED_PIDS[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$WORK"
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
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xvfb.sh"

# Writes QOVA.ini from the lines given, CR LF ended as the profile format is.
write_settings() {
  printf '%s\r\n' "$@" >"$APP/QOVA.ini"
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

stop_window() {
  kill "$WINDOW_PID" 2>/dev/null || true
  wait "$WINDOW_PID" 2>/dev/null || true
}

# Files and folders named so that any step that hands them to a shell runs
# something, and any step that cuts at blanks breaks them.
PICTURES="$WORK/it's \"our\" \$(touch $WORK/executed); \`touch $WORK/executed\` 写真"
mkdir -p "$PICTURES"
nothing_executed() {
  [ ! -e "$WORK/executed" ] || fail "a file name was run as a command"
}
