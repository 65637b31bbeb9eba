#!/usr/bin/env bash
# The program's files on Linux as they are linked: the executable lends the
# window module nothing (the module takes the program's code from the
# program's library, as the executable does), the library lends only the
# program's own code, and the executable's run path, through which the
# dynamic loader finds the library, names only full folders (never the
# current one, nor one relative to wherever a copy of it lies). The library
# and the module carry no run path of their own. The executable loads no
# GLib at its start (nor the libpcre2 GLib brings): only the GSettings routes
# use it, and they open it when they run. Nor does it load Xlib: the root
# window route and the XFCE route's layout speak to the X server through XCB.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
need nm c++filt readelf ldd
folder=$(dirname "$HINATAMADO_BUILT")
library=$folder/libhinatamado-common.so module=$folder/hinatamado-window.so

exported=$(nm -D --defined-only "$HINATAMADO_BUILT" | c++filt | grep 'hinatamado::' || true)
[ -z "$exported" ] || fail "the executable exports the program's code: $(head -5 <<<"$exported")"
foreign=$(nm -D --defined-only "$library" | c++filt | grep -v 'hinatamado::' || true)
[ -z "$foreign" ] || fail "the library exports more than the program's code: $(head -5 <<<"$foreign")"
for file in "$HINATAMADO_BUILT" "$module"; do
  readelf -d "$file" | grep -qF '(NEEDED)             Shared library: [libhinatamado-common.so]' ||
    fail "$file does not link the program's library"
done

run_path() { readelf -d "$1" | sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]$/\2/p'; }
path=$(run_path "$HINATAMADO_BUILT")
[ -n "$path" ] || fail "the executable has no run path"
IFS=: read -ra entries <<<"$path:"
for entry in "${entries[@]}"; do
  [[ $entry == /* && $entry != *'$'* ]] || fail "the executable's run path '$path' has the entry '$entry'"
done
for file in "$library" "$module"; do
  [ -z "$(run_path "$file")" ] || fail "$file has a run path of its own: $(run_path "$file")"
done
glib=$(ldd "$HINATAMADO_BUILT" | grep -E '^\s*lib(glib|gio|gobject)-2\.0|^\s*libpcre2' || true)
[ -z "$glib" ] || fail "the executable loads GLib at its start: $(tr -s ' \t\n' ' ' <<<"$glib")"
xlib=$(ldd "$HINATAMADO_BUILT" | grep -E '^\s*lib(X11|Xext|Xrandr|Xrender)\.so' || true)
[ -z "$xlib" ] || fail "the executable loads Xlib at its start: $(tr -s ' \t\n' ' ' <<<"$xlib")"
echo "ok: the executable exports nothing of the program, its run path is '$path'"
