#!/usr/bin/env bash
# The Debian package as built by `cmake --build build --target package`,
# unpacked into a folder tree of its own (dpkg -x: nothing on this machine is
# installed or changed): lintian finds no error, the menu entry and the
# metainfo validate, and /usr/bin/hinatamado /start, run from that tree by a
# user who cannot write its folder, reads the per-user settings file; its
# window opens from that tree.
# Usage: package.sh HINATAMADO E2E_PROBE BUILD_FOLDER
set -euo pipefail
source "$(dirname "$0")/lib.sh"
BUILD=$(realpath "$3")
need cpack dpkg-deb desktop-file-validate appstreamcli gsettings
[ -f "$BUILD/CPackConfig.cmake" ] || { echo "skipped: no CPack configuration in $BUILD" >&2; exit 77; }

cpack --config "$BUILD/CPackConfig.cmake" -B "$WORK/package" >"$WORK/cpack.log" 2>&1 || fail "cpack: $(tail -5 "$WORK/cpack.log")"
deb=$(compgen -G "$WORK/package/hinatamado_*.deb") || fail "no package was made"
depends=$(dpkg-deb -f "$deb" Depends)
[[ $depends == *libqt6widgets6* ]] || fail "Depends has no Qt 6 ($depends)"
# Qt's platform plug-ins, which dpkg-shlibdeps cannot see: X11 and Wayland.
for plugins in qt6-qpa-plugins qt6-wayland; do
  [[ ", $depends," == *", $plugins,"* ]] || fail "Depends has no $plugins ($depends)"
done
if command -v lintian >/dev/null; then
  # Nothing to say: any tag it prints (its notes on running as root go to
  # standard error) fails.
  lintian --fail-on error,warning "$deb" >"$WORK/lintian.log" 2>"$WORK/lintian.err" ||
    fail "lintian: $(cat "$WORK/lintian.log" "$WORK/lintian.err")"
  [ ! -s "$WORK/lintian.log" ] || fail "lintian: $(cat "$WORK/lintian.log")"
fi

ROOT="$WORK/root"
dpkg -x "$deb" "$ROOT"
for file in usr/bin/hinatamado usr/share/applications/hinatamado.desktop \
  usr/share/icons/hicolor/scalable/apps/hinatamado.svg usr/share/doc/hinatamado/copyright \
  usr/share/man/man1/hinatamado.1.gz usr/share/man/ja/man1/hinatamado.1.gz; do
  [ -e "$ROOT/$file" ] || fail "the package has no /$file"
done
desktop-file-validate "$ROOT/usr/share/applications/hinatamado.desktop" || fail "the menu entry does not validate"
# Each manual page names the command and its options in its own language.
zcat "$ROOT/usr/share/man/man1/hinatamado.1.gz" | grep -q '^\.SH OPTIONS' || fail "the English manual page"
zcat "$ROOT/usr/share/man/ja/man1/hinatamado.1.gz" | grep -q '^\.SH オプション' || fail "the Japanese manual page"
grep -qx 'Name=ひなたまど' "$ROOT/usr/share/applications/hinatamado.desktop" || fail "the menu entry's name"
metainfo=$(compgen -G "$ROOT/usr/share/metainfo/*.metainfo.xml") || fail "the package has no metainfo"
appstreamcli validate --no-net "$metainfo" >"$WORK/appstream.log" 2>&1 || fail "metainfo: $(cat "$WORK/appstream.log")"

# The logon change of a user whose /usr/bin is not theirs: the settings file
# is the one in their configuration folder.
mkdir -p "$WORK/user/config/hinatamado" "$WORK/user/pictures"
"$PROBE" picture "$WORK/user/pictures/窓 it's.png" 16 12 '#ff0000'
printf '%s\r\n' '[QOVA]' 'Groups=標準' 'Select=0' '[標準]' "1=$WORK/user/pictures/窓 it's.png" \
  >"$WORK/user/config/hinatamado/QOVA.ini"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv >/dev/null && id nobody >/dev/null 2>&1 || { echo "skipped: no setpriv or nobody" >&2; exit 77; }
  chmod 755 "$WORK"
  chown -R nobody "$WORK/user"
  as_user=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups)
else
  chmod -R a-w "$ROOT/usr"
  trap 'chmod -R u+w "$ROOT"; cleanup' EXIT
fi
env_user=(env HOME="$WORK/user" XDG_CONFIG_HOME="$WORK/user/config" XDG_RUNTIME_DIR= GSETTINGS_BACKEND=keyfile
  XDG_CURRENT_DESKTOP=GNOME)
rc=0
"${as_user[@]}" "${env_user[@]}" timeout -k 5 30 "$ROOT/usr/bin/hinatamado" /start </dev/null 2>"$WORK/stderr" || rc=$?
[ "$rc" -eq 0 ] || fail "/usr/bin/hinatamado /start ended with $rc: $(cat "$WORK/stderr")"
[ ! -s "$WORK/stderr" ] || fail "/usr/bin/hinatamado /start reported: $(cat "$WORK/stderr")"
uri=$("${as_user[@]}" "${env_user[@]}" gsettings get org.gnome.desktop.background picture-uri)
[ "$uri" = "\"file://$WORK/user/pictures/%E7%AA%93%20it's.png\"" ] || fail "picture-uri is $uri"
[ ! -e "$ROOT/usr/bin/QOVA.ini" ] || fail "a settings file was made beside /usr/bin/hinatamado"
# The window comes from the window module the package installs for the
# program: started from the unpacked tree it opens and stays until ended.
compgen -G "$ROOT/usr/lib/*hinatamado/hinatamado-window.so" >/dev/null ||
  compgen -G "$ROOT/usr/lib/*/hinatamado/hinatamado-window.so" >/dev/null || fail "the package has no window module"
rc=0
"${as_user[@]}" "${env_user[@]}" QT_QPA_PLATFORM=offscreen timeout 3 "$ROOT/usr/bin/hinatamado" </dev/null \
  >"$WORK/window.log" 2>&1 || rc=$?
[ "$rc" -eq 124 ] || fail "the window of /usr/bin/hinatamado ended with $rc: $(cat "$WORK/window.log")"
echo "ok: the package validates, and its /usr/bin/hinatamado /start uses the per-user settings file"
