# Shared by the Windows end-to-end scripts, run by CTest inside the Wine
# session: `NAME.sh WINE_RUN HINATAMADO_EXE PROBE_EXE RECORDER_DLL`.
# Sourced after `set -euo pipefail`.
WINE_RUN=$1
HINATAMADO_BUILT=$2
PROBE=$3
RECORDER=$4
WORK=$(mktemp -d "${TMPDIR:-/tmp}/hinatamado-wine.XXXXXX")
BACKGROUND=()

cleanup() {
  local pid
  for pid in "${BACKGROUND[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The Windows name of a path of this machine (Wine's drive Z: is /).
win() { printf 'Z:%s' "${1//\//\\}"; }

# The program in a folder of its own, with a Japanese name and a blank.
APP="$WORK/ひなたまど アプリ"
mkdir -p "$APP"
cp "$HINATAMADO_BUILT" "$APP/hinatamado.exe"
INI="$(win "$APP")\\QOVA.ini"

probe() { sh "$WINE_RUN" "$PROBE" "$@"; }

# Runs the program and waits for it to end by itself; prints the exit code.
run_program() {
  local rc=0
  timeout -k 5 60 sh "$WINE_RUN" "$APP/hinatamado.exe" "$@" >"$WORK/program.log" 2>&1 || rc=$?
  [ "$rc" -ne 124 ] || fail "hinatamado.exe $* did not end: $(cat "$WORK/program.log")"
  echo "$rc"
}

# Starts the program in the background; PROGRAM_PID is its runner.
start_program() {
  sh "$WINE_RUN" "$APP/hinatamado.exe" "$@" >"$WORK/background.log" 2>&1 &
  PROGRAM_PID=$!
  BACKGROUND+=("$PROGRAM_PID")
}

wait_program() {
  local waited=0
  while kill -0 "$PROGRAM_PID" 2>/dev/null; do
    sleep 0.2
    waited=$((waited + 1))
    [ "$waited" -lt 300 ] || fail "the program did not end"
  done
  wait "$PROGRAM_PID" || fail "the program ended with $?: $(cat "$WORK/background.log")"
}

# The settings file, written key by key by the system's own profile function.
profile_write() { probe profile-write "$INI" "$@" || fail "profile-write $*"; }

wallpaper() { probe wallpaper | tr -d '\r'; }

expect_wallpaper() {
  local now
  now=$(wallpaper)
  [ "$now" = "$1" ] || fail "${2:-wallpaper}: expected '$1', got '$now'"
}
