#!/usr/bin/env bash
# File to file, whole processes, side by side: obramka-cli against the fastest program a user
# could pick instead, output JPEG at quality 75. Each row runs PAIRS alternated pairs (ours,
# theirs, ours, theirs, ...) so that the noise of a shared machine hits both alike, and prints
# the median times, the range and median of the per-pair ratios, and our peak memory in MB and
# in 32-bit copies of the row's picture.
#
# Pictures, all made here: a 6000 x 4000 JPEG with grain (the photo rows); two 4032 x 3024 JPEGs
# saved as phones save them (EXIF with a maker note and a preview, a Display P3 profile, XMP),
# one stored upright and one to be turned right by its EXIF (the phone rows); a 16 x 16 JPEG
# for the fixed cost of a run. The start-up row times `--version` alone.
#
#   bench/compare_vips.sh [ROW ...]     rows: start start-jpeg phone-open phone-turned
#                                             phone-border phone-classic open border grey invert
#                                             sepia emboss blur classic spray resize-nearest
#                                             resize-linear2 resize-spline rotate
#                                             (default: all)
#   PAIRS=7 (pairs per row), OBRAMKA_BUILD_DIR (default build/)
#
# Peers: vips (libvips-tools, installed here when missing), libjpeg-turbo's djpeg and cjpeg,
# ImageMagick's convert. They do similar, not identical, work: a white border, a grey scale,
# an inversion, a sepia matrix, a 3 x 3 emboss kernel, a gaussian blur of sigma 1, a bevelled
# frame, a random spread. `vips resize` halves with its own default kernel (lanczos3) whatever
# our filter is, so each of our three filters is held against the same command; `vips rot d90`
# is the same quarter turn as ours. On the phone photos ours also carries the metadata over and
# turns the second one upright, which `djpeg | cjpeg` does not.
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
# Phone photos: the same grain at 12 megapixels, saved by make_phone_photo as a phone would.
if [ -f "$source_photo" ]; then
  convert "$source_photo" -resize '4032x3024!' -attenuate 0.2 +noise Gaussian -quality 95 \
    "$work/phone-plain.jpg"
else
  convert -size 4032x3024 gradient:'#3a6ea5'-'#e8c07d' -attenuate 0.25 +noise Gaussian \
    -quality 95 "$work/phone-plain.jpg"
fi
"$build/bin/make_phone_photo" "$work/phone-plain.jpg" "$work/phone.jpg" 1
"$build/bin/make_phone_photo" "$work/phone-plain.jpg" "$work/phone-turned.jpg" 6
convert -size 16x16 gradient:'#3a6ea5'-'#e8c07d' -quality 90 "$work/tiny.jpg"
tile=$(ls "$app/Data/Gold/"*.jpg | head -1)
printf '0.393 0.769 0.189\n0.349 0.686 0.168\n0.272 0.534 0.131\n' | sed '1i 3 3' >"$work/sepia.mat"
printf '3 3\n-2 -1 0\n-1 1 1\n0 1 2\n' >"$work/emboss.mat"

# row | label | picture (photo, phone, phone-turned, tiny, none) | ours (obramka-cli arguments
# between the picture and -o, or the whole command line for `none`) | peer | theirs (a shell
# command; IN and OUT stand for the picture and the output)
djpeg_cjpeg="djpeg IN \| cjpeg -quality 75 > OUT"
rows=(
  "start|start-up, --version|none|--version|djpeg -version|djpeg -version"
  "start-jpeg|16 x 16 JPEG, open + save|tiny|||$djpeg_cjpeg"
  "phone-open|phone 12 MP, open + save|phone|||$djpeg_cjpeg"
  "phone-turned|phone 12 MP turned, open + save|phone-turned|||$djpeg_cjpeg"
  "phone-border|phone 12 MP, border 10 %|phone|--do border:width=10,height=10|vips embed|vips embed IN OUT[Q=75] 403 403 4838 3830 --extend background --background 255"
  "phone-classic|phone 12 MP, classic frame|phone|--do 'classic:tile=$tile,width=10'|convert -frame|convert IN -mattecolor '#b08d57' -frame 403x403+100+100 -quality 75 OUT"
  "open|open + save|photo|||$djpeg_cjpeg"
  "border|border 10 %|photo|--do border:width=10,height=10|vips embed|vips embed IN OUT[Q=75] 600 600 7200 5200 --extend background --background 255"
  "grey|grey scale|photo|--do grayscale|vips colourspace b-w|vips colourspace IN OUT[Q=75] b-w"
  "invert|invert|photo|--do invert|vips invert|vips invert IN OUT[Q=75]"
  "sepia|sepia|photo|--do sepia|vips recomb|vips recomb IN OUT[Q=75] $work/sepia.mat"
  "emboss|emboss|photo|--do emboss|vips conv 3 x 3|vips conv IN OUT[Q=75] $work/emboss.mat --precision integer"
  "blur|blur|photo|--do blur|vips gaussblur 1|vips gaussblur IN OUT[Q=75] 1"
  "classic|classic frame 10 %|photo|--do 'classic:tile=$tile,width=10'|convert -frame|convert IN -mattecolor '#b08d57' -frame 600x600+150+150 -quality 75 OUT"
  "spray|spray 7|photo|--do spray:amount=7|convert -spread 7|convert IN -spread 7 -quality 75 OUT"
  "resize-nearest|size 50 %, nearest|photo|--do resize:width=3000,filter=nearest|vips resize 0.5|vips resize IN OUT[Q=75] 0.5"
  "resize-linear2|size 50 %, bilinear|photo|--do resize:width=3000,filter=linear2|vips resize 0.5|vips resize IN OUT[Q=75] 0.5"
  "resize-spline|size 50 %, spline|photo|--do resize:width=3000,filter=spline|vips resize 0.5|vips resize IN OUT[Q=75] 0.5"
  "rotate|turn 90° right|photo|--do rotate:turn=right|vips rot d90|vips rot IN OUT[Q=75] d90"
)

wanted=("$@")
selected() {
  [ ${#wanted[@]} -eq 0 ] && return 0
  local w
  for w in "${wanted[@]}"; do [ "$w" = "$1" ] && return 0; done
  return 1
}

source "$root/bench/timing.sh"

printf '%-32s %-20s %9s %9s %18s %14s\n' "command" "peer" "ours, s" "peer, s" \
  "ratio med (range)" "peak MB (copies)"
for row in "${rows[@]}"; do
  IFS='|' read -r key label picture ours_args peer theirs <<<"$row"
  selected "$key" || continue
  [ -z "$peer" ] && peer="djpeg | cjpeg"
  case $picture in
    photo) input=$photo pixels=$((6000 * 4000)) ;;
    phone | phone-turned) input=$work/$picture.jpg pixels=$((4032 * 3024)) ;;
    tiny) input=$work/tiny.jpg pixels=256 ;;
    *) input= pixels=0 ;;
  esac
  theirs=${theirs//\\|/|}
  theirs=${theirs//IN/$input}
  theirs=${theirs//OUT/$work/theirs.jpg}
  if [ -n "$input" ]; then
    ours="'$cli' '$input' $ours_args -o '$work/ours.jpg' --quality 75"
  else
    ours="'$cli' $ours_args"
  fi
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
  copies=$(awk -v kb="$peak" -v px="$pixels" 'BEGIN { if (px > 65536) printf "%.1f", kb * 1024 / (px * 4); else printf "-" }')
  printf '%-32s %-20s %9.4f %9.4f %7.2f (%.2f-%.2f) %6d (%s)\n' "$label" "$peer" \
    "$med_ours" "$med_theirs" "$med_ratio" "$lo" "$hi" "$((peak / 1024))" "$copies"
done
