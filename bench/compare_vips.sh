#!/usr/bin/env bash
# File to file, whole processes, side by side: obramka-cli against the fastest program a user
# could pick instead, on one 6000 x 4000 JPEG, output JPEG at quality 75. Each row runs PAIRS
# alternated pairs (ours, theirs, ours, theirs, ...) so that the noise of a shared machine hits
# both alike, and prints the median times, the range and median of the per-pair ratios, and our
# peak memory in MB and in 32-bit copies of the picture (96 MB each).
#
#   bench/compare_vips.sh [ROW ...]     rows: open border grey invert sepia emboss blur
#                                             classic spray resize-nearest resize-linear2
#                                             resize-spline rotate (default: all)
#   PAIRS=7 (pairs per row), OBRAMKA_BUILD_DIR (default build/)
#
# Peers: vips (libvips-tools, installed here when missing), libjpeg-turbo's djpeg and cjpeg,
# ImageMagick's convert. They do similar, not identical, work: a white border, a grey scale,
# an inversion, a sepia matrix, a 3 x 3 emboss kernel, a gaussian blur of sigma 1, a bevelled
# frame, a random spread. `vips resize` halves with its own default kernel (lanczos3) whatever
# our filter is, so each of our three filters is held against the same command; `vips rot d90`
# is the same quarter turn as ours.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${OBRAMKA_BUILD_DIR:-$root/build}
pairs=${PAIRS:-7}

need=()
command -v vips >/dev/null || need+=(libvips-tools)
command -v djpeg >/dev/null || need+=(libjpeg-turbo-progs)
command -v convert >/dev/null || need+=(imagemagick)
if [ ${#need[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq \
    --no-install-recommends "${need[@]}" >/dev/null
fi
"$root/scripts/build.sh" >/dev/null
cli="$build/bin/obramka-cli"
app="$build/bin"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
photo=$work/photo.jpg
# A photograph of the public test collection enlarged with grain, else a noisy gradient.
source_photo=$root/../shared/testdata/jpeg/testorig.jpg
if [ -f "$source_photo" ]; then
  convert "$source_photo" -resize '6000x4000!' -attenuate 0.2 +noise Gaussian -quality 90 "$photo"
else
  convert -size 6000x4000 gradient:'#3a6ea5'-'#e8c07d' -attenuate 0.25 +noise Gaussian \
    -quality 90 "$photo"
fi
tile=$(ls "$app/Data/Gold/"*.jpg | head -1)
printf '0.393 0.769 0.189\n0.349 0.686 0.168\n0.272 0.534 0.131\n' | sed '1i 3 3' >"$work/sepia.mat"
printf '3 3\n-2 -1 0\n-1 1 1\n0 1 2\n' >"$work/emboss.mat"

# row | ours (obramka-cli arguments between the photo and -o) | theirs (a shell command)
rows=(
  "open|open + save|||djpeg IN \| cjpeg -quality 75 > OUT"
  "border|border 10 %|--do border:width=10,height=10|vips embed|vips embed IN OUT[Q=75] 600 600 7200 5200 --extend background --background 255"
  "grey|grey scale|--do grayscale|vips colourspace b-w|vips colourspace IN OUT[Q=75] b-w"
  "invert|invert|--do invert|vips invert|vips invert IN OUT[Q=75]"
  "sepia|sepia|--do sepia|vips recomb|vips recomb IN OUT[Q=75] $work/sepia.mat"
  "emboss|emboss|--do emboss|vips conv 3 x 3|vips conv IN OUT[Q=75] $work/emboss.mat --precision integer"
  "blur|blur|--do blur|vips gaussblur 1|vips gaussblur IN OUT[Q=75] 1"
  "classic|classic frame 10 %|--do 'classic:tile=$tile,width=10'|convert -frame|convert IN -mattecolor '#b08d57' -frame 600x600+150+150 -quality 75 OUT"
  "spray|spray 7|--do spray:amount=7|convert -spread 7|convert IN -spread 7 -quality 75 OUT"
  "resize-nearest|size 50 %, nearest|--do resize:width=3000,filter=nearest|vips resize 0.5|vips resize IN OUT[Q=75] 0.5"
  "resize-linear2|size 50 %, bilinear|--do resize:width=3000,filter=linear2|vips resize 0.5|vips resize IN OUT[Q=75] 0.5"
  "resize-spline|size 50 %, spline|--do resize:width=3000,filter=spline|vips resize 0.5|vips resize IN OUT[Q=75] 0.5"
  "rotate|turn 90° right|--do rotate:turn=right|vips rot d90|vips rot IN OUT[Q=75] d90"
)

wanted=("$@")
selected() {
  [ ${#wanted[@]} -eq 0 ] && return 0
  local w
  for w in "${wanted[@]}"; do [ "$w" = "$1" ] && return 0; done
  return 1
}

source "$root/bench/timing.sh"

printf '%-20s %-22s %9s %9s %18s %14s\n' "command" "peer" "ours, s" "peer, s" \
  "ratio med (range)" "peak MB (copies)"
for row in "${rows[@]}"; do
  IFS='|' read -r key label ours_args peer theirs <<<"$row"
  selected "$key" || continue
  [ -z "$peer" ] && peer="djpeg | cjpeg"
  theirs=${theirs//\\|/|}
  theirs=${theirs//IN/$photo}
  theirs=${theirs//OUT/$work/theirs.jpg}
  ours="'$cli' '$photo' $ours_args -o '$work/ours.jpg' --quality 75"
  run_once "$ours" >/dev/null  # warm the page cache and the catalogs
  run_once "$theirs" >/dev/null
  ours_t=() theirs_t=() ratios=() peak=0
  for _ in $(seq "$pairs"); do
    read -r t kb _ < <(run_once "$ours")
    read -r u _ < <(run_once "$theirs")
    ours_t+=("$t") theirs_t+=("$u")
    ratios+=("$(awk -v a="$t" -v b="$u" 'BEGIN { printf "%.3f", a / b }')")
    [ "$kb" -gt "$peak" ] && peak=$kb
  done
  med_ours=$(printf '%s\n' "${ours_t[@]}" | median)
  med_theirs=$(printf '%s\n' "${theirs_t[@]}" | median)
  med_ratio=$(printf '%s\n' "${ratios[@]}" | median)
  lo=$(printf '%s\n' "${ratios[@]}" | sort -g | head -1)
  hi=$(printf '%s\n' "${ratios[@]}" | sort -g | tail -1)
  printf '%-20s %-22s %9.3f %9.3f %7.2f (%.2f-%.2f) %6d (%.1f)\n' "$label" "$peer" \
    "$med_ours" "$med_theirs" "$med_ratio" "$lo" "$hi" "$((peak / 1024))" \
    "$(awk -v kb="$peak" 'BEGIN { print kb * 1024 / (6000 * 4000 * 4) }')"
done
