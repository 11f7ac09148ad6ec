#!/usr/bin/env bash
# Decoding the formats of phones, cameras and the web: obramka-cli opening a 12-megapixel
# picture and writing it as a BMP, against each format's own command-line decoder writing its
# plainest output (heif-convert to Y4M, dwebp to BMP, djxl to PPM, dcraw_emu to PPM with the
# camera's white balance), run alternately, median of several runs each. The goal is a ratio
# of at most 1.3.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${OBRAMKA_BUILD_DIR:-$root/build}
runs=${RUNS:-7}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$root/scripts/build.sh" >/dev/null
cli="$build/bin/obramka-cli"
# A photo-like 4000 x 3000 picture: smooth colour gradients with grain.
convert -size 4000x3000 gradient:'#3a6ea5'-'#e8c07d' -attenuate 0.25 +noise Gaussian \
  -depth 8 "PNG24:$work/scene.png"
heif-enc -q 85 "$work/scene.png" -o "$work/photo.heic" >/dev/null
heif-enc -A -q 85 "$work/scene.png" -o "$work/photo.avif" >/dev/null
cwebp -quiet -q 85 "$work/scene.png" -o "$work/photo.webp"
cjxl "$work/scene.png" "$work/photo.jxl" -d 1 >/dev/null 2>&1
"$build/bin/make_dng" "$work/scene.png" "$work/photo.dng"

source "$root/bench/timing.sh"
# Alternates the two commands; prints "our-median their-median".
alternate() {
  local ours=() theirs=() s
  for _ in $(seq "$runs"); do
    read -r s _ < <(run_once "$1")
    ours+=("$s")
    read -r s _ < <(run_once "$2")
    theirs+=("$s")
  done
  echo "$(printf '%s\n' "${ours[@]}" | median) $(printf '%s\n' "${theirs[@]}" | median)"
}

compare() {  # name, file, their command
  local ours theirs
  read -r ours theirs < <(alternate "'$cli' '$2' -o '$work/out.bmp'" "$3")
  awk -v n="$1" -v a="$ours" -v b="$theirs" 'BEGIN {
    printf "%-6s obramka-cli %6.3f s   reference %6.3f s   ratio %.2f (goal <= 1.3)\n",
           n, a, b, a / b }'
}

compare HEIC "$work/photo.heic" "heif-convert '$work/photo.heic' '$work/ref.y4m'"
compare AVIF "$work/photo.avif" "heif-convert '$work/photo.avif' '$work/ref.y4m'"
compare WebP "$work/photo.webp" "dwebp '$work/photo.webp' -bmp -o '$work/ref.bmp'"
compare JXL "$work/photo.jxl" "djxl '$work/photo.jxl' '$work/ref.ppm'"
compare DNG "$work/photo.dng" "dcraw_emu -w '$work/photo.dng'"
