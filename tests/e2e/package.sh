#!/usr/bin/env bash
# The Debian package as built by `cmake --build build --target package`,
# unpacked into a folder tree of its own (dpkg -x: nothing on this machine is
# installed or changed): lintian finds no error, the menu entry and the
# metainfo validate, and /usr/bin/hinatamado /start, run from that tree by a
# user who cannot write its folder, reads the per-user settings file; its
# window opens from that tree. The executable names its library's folder by
# its full path, so a copy of it elsewhere loads no library planted beside
# the copy. Run with its library from another folder, the program loads no
# window module that anyone but root or its user could have put there, nor
# one from the current folder, and still changes the wallpaper.
# Usage: package.sh HINATAMADO E2E_PROBE BUILD_FOLDER
set -euo pipefail
source "$(dirname "$0")/lib.sh"
BUILD=$(realpath "$3")
need cpack dpkg-deb readelf desktop-file-validate appstreamcli gsettings
[ -f "$BUILD/CPackConfig.cmake" ] || { echo "skipped: no CPack configuration in $BUILD" >&2; exit 77; }

cpack --config "$BUILD/CPackConfig.cmake" -B "$WORK/package" >"$WORK/cpack.log" 2>&1 || fail "cpack: $(tail -5 "$WORK/cpack.log")"
deb=$(compgen -G "$WORK/package/hinatamado_*.deb") || fail "no package was made"
depends=$(dpkg-deb -f "$deb" Depends)
[[ $depends == *libqt6widgets6* ]] || fail "Depends has no Qt 6 ($depends)"
# Qt's platform plug-ins, which dpkg-shlibdeps cannot see: X11 and Wayland.
for plugins in qt6-qpa-plugins qt6-wayland; do
  [[ ", $depends," == *", $plugins,"* ]] || fail "Depends has no $plugins ($depends)"
done
# GIO, opened only when a GSettings route runs, comes in GLib's package.
[[ ", $depends," == *", libglib2.0-0 "* ]] || fail "Depends has no libglib2.0-0 for GIO ($depends)"
[[ $depends == *libwebp7* && $depends == *libheif1* ]] || fail "Depends has no libwebp or libheif for WebP, HEIC and AVIF pictures ($depends)"
if command -v lintian >/dev/null; then
  # Nothing to say: any tag it prints (its notes on running as root go to
  # standard error) fails.
  lintian --fail-on error,warning "$deb" >"$WORK/lintian.log" 2>"$WORK/lintian.err" ||
    fail "lintian: $(cat "$WORK/lintian.log" "$WORK/lintian.err")"
  [ ! -s "$WORK/lintian.log" ] || fail "lintian: $(cat "$WORK/lintian.log")"
fi

# Unpacked where only root (or the user running the test) can write, as an
# installation is: in the build folder, not under the shared /tmp.
TREE=$(mktemp -d "$BUILD/e2e-package.XXXXXX")
SHARED=$(mktemp -d /tmp/hinatamado-planted.XXXXXX)
chmod 755 "$TREE"
trap 'chmod -R u+w "$TREE"; rm -rf "$TREE" "$SHARED"; cleanup' EXIT
ROOT="$TREE/root"
dpkg -x "$deb" "$ROOT"
for file in usr/bin/hinatamado usr/share/applications/hinatamado.desktop \
  usr/share/icons/hicolor/scalable/apps/hinatamado.svg usr/share/doc/hinatamado/copyright \
  usr/share/man/man1/hinatamado.1.gz usr/share/man/ja/man1/hinatamado.1.gz; do
  [ -e "$ROOT/$file" ] || fail "the package has no /$file"
done
# The program's library and its module in the package's own folder, which
# the executable's run path names in full.
module_dir=$(cd "$ROOT/usr" && { compgen -G "lib/hinatamado" || compgen -G "lib/*/hinatamado"; }) ||
  fail "the package has no folder of its own under /usr/lib"
for file in libhinatamado-common.so hinatamado-window.so; do
  [ -f "$ROOT/usr/$module_dir/$file" ] || fail "the package has no /usr/$module_dir/$file"
done
run_path=$(readelf -d "$ROOT/usr/bin/hinatamado" | sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]$/\2/p')
[ "$run_path" = "/usr/$module_dir" ] || fail "the run path of /usr/bin/hinatamado is '$run_path', not /usr/$module_dir"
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
fi
# Not installed, the unpacked program takes its library from the unpacked
# folder through the dynamic loader's library path.
env_user=(env HOME="$WORK/user" XDG_CONFIG_HOME="$WORK/user/config" XDG_RUNTIME_DIR= GSETTINGS_BACKEND=keyfile
  XDG_CURRENT_DESKTOP=GNOME LD_LIBRARY_PATH="$ROOT/usr/$module_dir")
rc=0
"${as_user[@]}" "${env_user[@]}" timeout -k 5 30 "$ROOT/usr/bin/hinatamado" /start </dev/null 2>"$WORK/stderr" || rc=$?
[ "$rc" -eq 0 ] || fail "/usr/bin/hinatamado /start ended with $rc: $(cat "$WORK/stderr")"
[ ! -s "$WORK/stderr" ] || fail "/usr/bin/hinatamado /start reported: $(cat "$WORK/stderr")"
uri=$("${as_user[@]}" "${env_user[@]}" gsettings get org.gnome.desktop.background picture-uri)
[ "$uri" = "\"file://$WORK/user/pictures/%E7%AA%93%20it's.png\"" ] || fail "picture-uri is $uri"
[ ! -e "$ROOT/usr/bin/QOVA.ini" ] || fail "a settings file was made beside /usr/bin/hinatamado"
# The window comes from the window module the package installs for the
# program: started from the unpacked tree it opens and stays until ended.
rc=0
"${as_user[@]}" "${env_user[@]}" QT_QPA_PLATFORM=offscreen timeout 3 "$ROOT/usr/bin/hinatamado" </dev/null \
  >"$WORK/window.log" 2>&1 || rc=$?
[ "$rc" -eq 124 ] || fail "the window of /usr/bin/hinatamado ended with $rc: $(cat "$WORK/window.log")"

# Copies of the package's program with a module planted beside the library
# each runs with, run by the user running the test (root in CI, as in the
# attack). A planted module or library that is loaded leaves a mark.
need cc convert
chmod -R u+w "$ROOT/usr"
printf '%s\n' '#include <fcntl.h>' '#include <unistd.h>' \
  "__attribute__((constructor)) static void mark(void) { close(open(\"$WORK/mark\", O_CREAT | O_WRONLY, 0644)); }" \
  >"$WORK/planted.c"
cc -shared -fPIC -o "$WORK/planted.so" "$WORK/planted.c" || fail "cannot build the planted module"

# A copy of the executable alone, under /tmp beside a planted library where
# a run path relative to the executable would look: the copy takes the
# library from the package's folder (not installed here: it cannot start).
mkdir -p "$SHARED/alone/bin" "$SHARED/alone/$module_dir"
cp "$ROOT/usr/bin/hinatamado" "$SHARED/alone/bin/"
cp "$WORK/planted.so" "$SHARED/alone/$module_dir/libhinatamado-common.so"
rm -f "$WORK/mark"
rc=0
timeout 10 "$SHARED/alone/bin/hinatamado" --version </dev/null >"$WORK/alone.log" 2>&1 || rc=$?
[ ! -e "$WORK/mark" ] || fail "a copy of /usr/bin/hinatamado loaded the library planted beside it"
if [ ! -e "/usr/$module_dir/libhinatamado-common.so" ]; then
  { [ "$rc" -eq 127 ] && grep -qF libhinatamado-common.so "$WORK/alone.log"; } ||
    fail "a copy of /usr/bin/hinatamado without its library ended with $rc: $(cat "$WORK/alone.log")"
fi

copy_with_planted_module() {
  mkdir -p "$1/bin" "$1/$module_dir"
  cp "$ROOT/usr/bin/hinatamado" "$1/bin/"
  cp "$ROOT/usr/$module_dir/libhinatamado-common.so" "$1/$module_dir/"
  cp "$WORK/planted.so" "$1/$module_dir/hinatamado-window.so"
}
for folder in trusted group every other other-folder; do copy_with_planted_module "$TREE/$folder"; done
copy_with_planted_module "$SHARED/X"
copy_with_planted_module "$SHARED/Y"
# The copy under /tmp finds a module folder someone else made there, as in
# the attack; a folder of one's own under the sticky /tmp is safe.
if [ "$(id -u)" -eq 0 ]; then
  chown -R nobody "$SHARED/X/lib"
  shared_reason="belongs to another user"
else
  chmod o+w "$SHARED/X/lib"
  shared_reason="the folder $SHARED/X/lib is writable by every user"
fi
chmod g+w "$TREE/group/$module_dir"
# A link in a safe folder to the module of the copy under /tmp.
mkdir -p "$TREE/linked/bin" "$(dirname "$TREE/linked/$module_dir")"
cp "$ROOT/usr/bin/hinatamado" "$TREE/linked/bin/"
ln -s "$SHARED/X/$module_dir" "$TREE/linked/$module_dir"
chmod o+w "$TREE/every/$module_dir/hinatamado-window.so"
# No module of its own; the current folder holds one, and the library search
# path has an empty entry, which the dynamic loader takes for the current
# folder.
mkdir -p "$TREE/bare/bin" "$TREE/bare/$module_dir" "$TREE/bare/cwd"
cp "$ROOT/usr/bin/hinatamado" "$TREE/bare/bin/"
cp "$ROOT/usr/$module_dir/libhinatamado-common.so" "$TREE/bare/$module_dir/"
cp "$WORK/planted.so" "$TREE/bare/cwd/hinatamado-window.so"
rows=("$SHARED/X|$shared_reason"
  "$TREE/linked|$shared_reason"
  "$TREE/group|the folder $TREE/group/$module_dir is writable by its group"
  "$TREE/every|the file $TREE/every/$module_dir/hinatamado-window.so is writable by every user"
  "$TREE/bare|hinatamado-window.so is not in the program's folder ($TREE/bare/$module_dir)")
if [ "$(id -u)" -eq 0 ]; then
  chown nobody "$TREE/other/$module_dir/hinatamado-window.so" "$TREE/other-folder/$module_dir"
  rows+=("$TREE/other|hinatamado-window.so belongs to another user"
    "$TREE/other-folder|the folder $TREE/other-folder/$module_dir belongs to another user")
else
  echo "not root: the rows of a module owned by another user are left out (only root can give it away)"
fi
for row in "${rows[@]}"; do
  copy=${row%%|*} reason=${row#*|}
  rm -f "$WORK/mark"
  rc=0
  (cd "$TREE/bare/cwd" && LD_LIBRARY_PATH=":$TREE/bare/none:$copy/$module_dir" QT_QPA_PLATFORM=offscreen \
    timeout 10 "$copy/bin/hinatamado" </dev/null >"$WORK/window.log" 2>&1) || rc=$?
  [ ! -e "$WORK/mark" ] || fail "$copy/bin/hinatamado loaded a planted module"
  [ "$rc" -eq 1 ] || fail "the window of $copy/bin/hinatamado ended with $rc: $(cat "$WORK/window.log")"
  { [ "$(wc -l <"$WORK/window.log")" -eq 1 ] && grep -qF "$reason" "$WORK/window.log"; } ||
    fail "the window of $copy/bin/hinatamado said: $(cat "$WORK/window.log")"
done
# Where no one else can change it, the same module is loaded: the mark shows.
for copy in "$TREE/trusted" "$SHARED/Y"; do
  rm -f "$WORK/mark"
  rc=0
  LD_LIBRARY_PATH="$copy/$module_dir" QT_QPA_PLATFORM=offscreen timeout 10 "$copy/bin/hinatamado" </dev/null \
    >"$WORK/window.log" 2>&1 || rc=$?
  { [ -e "$WORK/mark" ] && [ "$rc" -eq 1 ]; } || fail "the safe copy $copy did not load its module: $(cat "$WORK/window.log")"
done
# Nor beside a library found through a relative folder, the current one.
rm -f "$WORK/mark"
rc=0
(cd "$TREE/trusted/$module_dir" && LD_LIBRARY_PATH=. QT_QPA_PLATFORM=offscreen timeout 10 "$TREE/trusted/bin/hinatamado" \
  </dev/null >"$WORK/window.log" 2>&1) || rc=$?
{ [ ! -e "$WORK/mark" ] && [ "$rc" -eq 1 ] && grep -qF "library was found in a relative folder" "$WORK/window.log"; } ||
  fail "the copy whose library was found in the current folder loaded its module: $(cat "$WORK/window.log")"

# The logon change of the copy under /tmp, on plain X where a GIF needs the
# module: a PNG still becomes the wallpaper; a GIF fails with its reason.
start_xvfb 320x240x24
"$PROBE" picture "$WORK/user/pictures/red.png" 16 12 '#ff0000'
convert "$WORK/user/pictures/red.png" "$WORK/user/pictures/red.gif"
rm -f "$WORK/mark"
for picture in red.png red.gif; do
  printf '%s\r\n' '[QOVA]' 'Groups=標準' 'Select=0' '[標準]' "1=$WORK/user/pictures/$picture" >"$SHARED/X/bin/QOVA.ini"
  before=$("$PROBE" rootpmap)
  rc=0
  LD_LIBRARY_PATH="$SHARED/X/$module_dir" timeout -k 5 30 "$SHARED/X/bin/hinatamado" /start </dev/null \
    2>"$WORK/stderr" || rc=$?
  if [ "$picture" = red.png ]; then
    [ "$rc" -eq 0 ] || fail "/start of $picture from the copy under /tmp ended with $rc"
    [ ! -s "$WORK/stderr" ] || fail "/start of $picture from the copy under /tmp reported: $(cat "$WORK/stderr")"
    [ "$("$PROBE" rootpmap)" != "$before" ] || fail "$picture did not become the wallpaper"
  else
    [ "$rc" -eq 1 ] || fail "/start of $picture from the copy under /tmp ended with $rc, not as a failed change"
    { [ "$(wc -l <"$WORK/stderr")" -eq 1 ] && grep -qF "no reader for this picture: " "$WORK/stderr" &&
      grep -qF "$shared_reason" "$WORK/stderr"; } ||
      fail "/start of $picture from the copy under /tmp reported: $(cat "$WORK/stderr")"
  fi
done
[ ! -e "$WORK/mark" ] || fail "the logon change loaded a planted module"
echo "ok: the package validates, its /usr/bin/hinatamado /start uses the per-user settings file, copies load no planted library or module"
