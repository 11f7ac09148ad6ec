#!/usr/bin/env bash
# Times our pixel filters against ImageMagick's nearest counterparts on the same 6000 x 4000
# picture and prints them side by side. The counterparts do similar, not identical, work.
#
#   bench/compare_imagemagick.sh [BUILD_DIR]      (default: $OBRAMKA_BUILD_DIR or build/)
#
# Ours: filters_bench on the picture, median of 3 runs, the copy that restores the picture
# between runs not counted. ImageMagick: `convert in.mpc OPERATION null:`, best of 3, minus the
# best of 3 of `convert in.mpc null:` (reading its own pixel cache and starting up). Both use
# every core for what they run in parallel.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${OBRAMKA_BUILD_DIR:-$root/build}}
bench=$build/bin/filters_bench
if ! command -v convert >/dev/null; then
  echo "ImageMagick's convert is not installed" >&2
  exit 1
fi
if [ ! -x "$bench" ]; then
  echo "$bench is missing: build first (scripts/build.sh)" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A photograph of the public test collection enlarged to the size, else a noisy gradient.
photo=$root/../shared/testdata/jpeg/testorig.jpg
if [ -f "$photo" ]; then
  convert "$photo" -resize '6000x4000!' -depth 8 "$work/in.ppm"
else
  convert -size 6000x4000 gradient:navy-orange -attenuate 0.3 +noise Gaussian -depth 8 \
    "$work/in.ppm"
fi
convert "$work/in.ppm" "$work/in.mpc"

# name in filters_bench | label | ImageMagick options
pairs=(
  "GrayScaleFilter|grey scale|-colorspace Gray"
  "InvertFilter|invert|-negate"
  "SprayFilter/7|spray 7|-spread 7"
  "EmbossFilter|emboss|-emboss 1"
  "WaveFilter/10/mode0|wave 10|-wave 10x80"
  "DiagonalBlur/1|blur (diagonal 1 / gaussian 0x1)|-blur 0x1"
)

names=()
for pair in "${pairs[@]}"; do names+=("${pair%%|*}"); done
filter=$(printf '%s|' "${names[@]}")
filter="^(${filter%|})/real_time"
OBRAMKA_BENCH_PICTURE=$work/in.ppm "$bench" --benchmark_filter="$filter" \
  --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
  --benchmark_format=csv 2>/dev/null >"$work/ours.csv"

# Milliseconds of our median run of one benchmark.
ours_ms() {
  awk -F, -v name="\"$1/real_time_median\"" '$1 == name {
    t = $3; if ($5 == "ns") t /= 1e6; else if ($5 == "us") t /= 1e3; else if ($5 == "s") t *= 1e3
    printf "%.1f", t }' "$work/ours.csv"
}

# Best of three wall-clock times of convert with the given options, in milliseconds.
magick_ms() {
  local best="" start end ms
  for _ in 1 2 3; do
    start=$(date +%s%N)
    # shellcheck disable=SC2086  # the options are words
    convert "$work/in.mpc" $1 null:
    end=$(date +%s%N)
    ms=$(((end - start) / 1000000))
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
  done
  echo "$best"
}

base=$(magick_ms "")
printf '%-34s %12s %16s  %s\n' "filter" "ours, ms" "ImageMagick, ms" "ImageMagick options"
for pair in "${pairs[@]}"; do
  IFS='|' read -r name label options <<<"$pair"
  magick=$(($(magick_ms "$options") - base))
  printf '%-34s %12s %16s  %s\n' "$label" "$(ours_ms "$name")" "$magick" "$options"
done
echo "(ImageMagick's start-up and reading of the picture, $base ms, are subtracted;" \
  "$(nproc) cores)"
