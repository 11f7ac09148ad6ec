#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the benchmarks need.
# Idempotent: quiet and quick when everything is already there.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config clang-format
  qt6-base-dev qt6-svg-dev qt6-translations-l10n
  libjpeg62-turbo-dev libpng-dev zlib1g-dev libtiff-dev libgif-dev
  libimagequant-dev libfmt-dev libgtest-dev libgmock-dev libbenchmark-dev
  fonts-urw-base35 libcairo2-dev libuemf-dev libexiv2-dev
  libheif-dev libheif-examples libavif-bin libwebp-dev webp libjxl-dev libjxl-tools
  libraw-dev libraw-bin liblcms2-dev liblcms2-utils
  xvfb xauth x11-apps imagemagick poppler-utils pngcheck libtiff-tools libjpeg-turbo-progs
  libimage-exiftool-perl parallel strace
  fonts-dejavu-core adwaita-icon-theme
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
