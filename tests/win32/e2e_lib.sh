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

# Small real pictures: the program hands the wallpaper only a picture that
# decodes whole. A 2x2 bitmap and a 16x16 baseline JPEG.
BMP_HEX=424d460000000000000036000000280000000200000002000000010018000000000010000000130b0000130b000000000000000000000000ff00ff0000000000ff00ff000000
JPEG_HEX=ffd8ffe000104a46494600010100000100010000ffdb00430006040506050406060506070706080a100a0a09090a140e0f0c1017141818171416161a1d251f1a1b231c1616202c20232627292a29191f2d302d283025282928ffdb0043010707070a080a130a0a13281a161a2828282828282828282828282828282828282828282828282828282828282828282828282828282828282828282828282828ffc00011080010001003012200021101031101ffc400160001010100000000000000000000000000000407ffc4001810000301010000000000000000000000000016a16263ffc40014010100000000000000000000000000000005ffc4001811000203000000000000000000000000000015166162ffda000c03010002110311003f00ad9f7433ee98733f4a19fa50c83e46dc59ffd9
from_hex() { printf "$(sed 's/../\\x&/g' <<<"$1")"; }
write_bmp() { from_hex "$BMP_HEX" >"$1"; }
write_jpeg() { from_hex "$JPEG_HEX" >"$1"; }
