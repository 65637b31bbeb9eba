#!/usr/bin/env bash
# Installs what building, running and testing ひなたまど needs on Debian 12.
set -euo pipefail

packages=(
  # build
  cmake g++ make pkg-config qt6-base-dev libglib2.0-dev libx11-dev libxrandr-dev libxext-dev libjpeg-dev libpng-dev libwebp-dev libheif-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # fuzz targets: clang with libFuzzer
  clang-14 libclang-rt-14-dev
  # run and test: X server and screenshots, GSettings, time shifting, fonts
  xvfb xauth x11-apps x11-utils x11-xserver-utils imagemagick gsettings-desktop-schemas libglib2.0-bin
  faketime fonts-noto-cjk desktop-file-utils
  # Qt's own dialog texts in the user's language; the SVG icon's renderer
  qt6-translations-l10n libqt6svg6
  # the desktops' own components, driven for real by the tests
  libxrandr-dev dbus procps xfconf xfdesktop4 xfwm4 pcmanfm pcmanfm-qt sway swaybg grim
  cinnamon-desktop-data mate-desktop-common
  # the Debian package and its checks
  dpkg-dev file lintian appstream
  # the Windows program: cross compiler, GoogleTest sources, Wine, a Japanese locale
  mingw-w64 g++-mingw-w64-x86-64-posix googletest wine wine64 locales
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
if [ ${#missing[@]} -gt 0 ]; then
  "${sudo[@]}" apt-get update
  "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

# Wine takes its ANSI code page (932) from this locale.
if ! locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$'; then
  "${sudo[@]}" sed -i 's/^# *\(ja_JP\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^ja_JP\.UTF-8 UTF-8' /etc/locale.gen || echo 'ja_JP.UTF-8 UTF-8' | "${sudo[@]}" tee -a /etc/locale.gen >/dev/null
  "${sudo[@]}" locale-gen
fi
