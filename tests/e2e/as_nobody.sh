# Sourced first by a script that must not run as root (sway refuses it):
# as root, the script runs again as nobody on copies of the program, the
# probe and the scripts it sources, which that user can run, and ends with
# its status; as anyone else, nothing happens.
#   source "$(dirname "$0")/as_nobody.sh" PROGRAM PROBE
if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv >/dev/null && id nobody >/dev/null 2>&1 || { echo "skipped: no setpriv or nobody" >&2; exit 77; }
  copy=$(mktemp -d "${TMPDIR:-/tmp}/hinatamado-nobody.XXXXXX")
  cp "$1" "$copy/hinatamado"
  cp "$2" "$copy/e2e_probe"
  cp "$(dirname "$0")/lib.sh" "$(dirname "$0")/as_nobody.sh" "$0" "$(dirname "$0")/../../scripts/xvfb.sh" "$copy/"
  # The sanitized run's leak suppressions, where the user can read them.
  if [[ ${LSAN_OPTIONS:-} == suppressions=* ]]; then
    suppressions=${LSAN_OPTIONS#suppressions=}
    suppressions=${suppressions%%:*}
    cp "$suppressions" "$copy/lsan-suppressions.txt"
    export LSAN_OPTIONS="suppressions=$copy/lsan-suppressions.txt${LSAN_OPTIONS#suppressions="$suppressions"}"
  fi
  chown -R nobody "$copy"
  rc=0
  TMPDIR=$copy setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups \
    bash "$copy/$(basename "$0")" "$copy/hinatamado" "$copy/e2e_probe" || rc=$?
  rm -rf "$copy"
  exit "$rc"
fi
