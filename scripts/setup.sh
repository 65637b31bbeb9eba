#!/usr/bin/env bash
# Installs what building, running and testing ひなたまど needs on Debian 12.
set -euo pipefail

packages=(
  # build
  cmake g++ make pkg-config qt6-base-dev libglib2.0-dev libx11-dev libxrandr-dev libxext-dev libxcb1-dev libxcb-shm0-dev libxcb-randr0-dev libjpeg-dev libpng-dev libwebp-dev libheif-dev libpixman-1-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # the session manager of the end-of-session test; XTest, with which the tests press buttons
  libsm-dev libice-dev libxtst-dev
  # fuzz targets: clang with libFuzzer
  clang-14 libclang-rt-14-dev
  # run and test: X server and screenshots, GSettings, time shifting, fonts
  xvfb xauth x11-apps x11-utils x11-xserver-utils imagemagick gsettings-desktop-schemas libglib2.0-bin
  dconf-gsettings-backend
  faketime fonts-noto-cjk fonts-wine desktop-file-utils time
  # the Windows icon, rendered from the same SVG
  librsvg2-bin
  # Qt's own dialog texts in the user's language; the SVG icon's renderer;
  # the window on X11 and on Wayland
  qt6-translations-l10n libqt6svg6 qt6-qpa-plugins qt6-wayland
  # the desktops' own components, driven for real by the tests
  libxrandr-dev dbus procps xfconf xfdesktop4 xfwm4 pcmanfm pcmanfm-qt sway swaybg wlr-randr
  cinnamon-desktop-data mate-desktop-common grim
  # the timed runs: the user's service manager, run in a namespace of its own by the tests
  systemd util-linux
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

# Wine takes its ANSI code page from the locale: 932 from the Japanese one,
# 1252 from the American one (the Western system of the code-page tests).
for wanted in ja_JP en_US; do
  if ! locale -a 2>/dev/null | grep -qi "^$wanted\.utf-\?8\$"; then
    "${sudo[@]}" sed -i "s/^# *\($wanted\.UTF-8 UTF-8\)/\1/" /etc/locale.gen
    grep -q "^$wanted\.UTF-8 UTF-8" /etc/locale.gen || echo "$wanted.UTF-8 UTF-8" | "${sudo[@]}" tee -a /etc/locale.gen >/dev/null
    regenerate=1
  fi
done
if [ -n "${regenerate:-}" ]; then "${sudo[@]}" locale-gen; fi
