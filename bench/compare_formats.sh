#!/usr/bin/env bash
# Decoding the formats of phones, cameras and the web: obramka-cli against each format's own
# command-line decoder (heif-convert to Y4M, dwebp to BMP, djxl to PPM, dcraw_emu to PPM with
# the camera's white balance) on a 12-megapixel picture, run alternately, median of several
# runs each. Two figures per format:
#   decode  obramka-cli --info (which decodes the whole picture for these formats) against the
#           decoder writing its plainest output;
#   + save  obramka-cli writing the picture as a BMP (its saves reach the disk before they are
#           renamed into place) against the decoder's output made to reach the disk as well.
# The goal is a ratio of at most 1.3. Then a batch of BATCH (default 10) HEIC files framed
# (classic frame, JPEG out, all cores) against the same batch of JPEGs of the picture: files per
# second of each, goal within 30 % of each other.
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

compare() {  # name, file, their command, their output file
  local ours theirs ours_saved theirs_saved
  read -r ours theirs < <(alternate "'$cli' --info '$2'" "$3")
  read -r ours_saved theirs_saved < <(alternate "'$cli' '$2' -o '$work/out.bmp'" "$3 && sync '$4'")
  awk -v n="$1" -v a="$ours" -v b="$theirs" -v c="$ours_saved" -v d="$theirs_saved" 'BEGIN {
    printf "%-5s decode %6.3f s vs %6.3f s, ratio %.2f;  + save %6.3f s vs %6.3f s, ratio %.2f\n",
           n, a, b, a / b, c, d, c / d }'
}

compare HEIC "$work/photo.heic" "heif-convert '$work/photo.heic' '$work/ref.y4m'" "$work/ref.y4m"
compare AVIF "$work/photo.avif" "heif-convert '$work/photo.avif' '$work/ref.y4m'" "$work/ref.y4m"
compare WebP "$work/photo.webp" "dwebp '$work/photo.webp' -bmp -o '$work/ref.bmp'" "$work/ref.bmp"
compare JXL "$work/photo.jxl" "djxl '$work/photo.jxl' '$work/ref.ppm'" "$work/ref.ppm"
compare DNG "$work/photo.dng" "dcraw_emu -w '$work/photo.dng'" "$work/photo.dng.ppm"
echo "(goal: ratio <= 1.3)"

batch=${BATCH:-10}
convert "$work/scene.png" -quality 85 "$work/photo.jpg"
mkdir -p "$work/heic" "$work/jpeg"
for i in $(seq -w 1 "$batch"); do
  cp "$work/photo.heic" "$work/heic/photo$i.heic"
  cp "$work/photo.jpg" "$work/jpeg/photo$i.jpg"
done
tile=$(ls "$build/bin/Data/Gold/"*.jpg | head -1)
batch_of() {  # kind
  printf "rm -rf '%s' && mkdir '%s' && '%s' batch --family classic " \
    "$work/out-$1" "$work/out-$1" "$cli"
  printf -- "--do 'classic:tile=%s,width=10' " "$tile"
  printf -- "--format jpg --out-dir '%s' '%s'/*" "$work/out-$1" "$work/$1"
}
read -r heic_s jpeg_s < <(alternate "$(batch_of heic)" "$(batch_of jpeg)")
awk -v n="$batch" -v a="$heic_s" -v b="$jpeg_s" 'BEGIN {
  printf "batch of %d, classic frame: HEIC %.2f files/s, JPEG %.2f files/s, ratio %.2f (goal 0.7-1.3)\n",
         n, n / a, n / b, b / a }'
