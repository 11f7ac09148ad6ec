#!/usr/bin/env bash
# Open a 24-megapixel JPEG and save it at quality 75: obramka-cli against libjpeg-turbo's own
# `djpeg | cjpeg -quality 75`, side by side, median of several runs, with obramka-cli's peak
# memory against one 32-bit copy of the picture (96 MB).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${OBRAMKA_BUILD_DIR:-$root/build}
runs=${RUNS:-7}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$root/scripts/build.sh" >/dev/null
cli="$build/bin/obramka-cli"
photo="$work/photo.jpg"
# A photo-like picture: smooth colour gradients with grain, at quality 90.
convert -size 6000x4000 gradient:'#3a6ea5'-'#e8c07d' -attenuate 0.25 +noise Gaussian \
  -quality 90 "$photo"

source "$root/bench/timing.sh"
time_runs() {  # command... ; prints "median-seconds median-peak-kb"
  local t=() m=() s k
  for _ in $(seq "$runs"); do
    read -r s k _ < <(run_once "$*")
    t+=("$s") m+=("$k")
  done
  echo "$(printf '%s\n' "${t[@]}" | median) $(printf '%s\n' "${m[@]}" | median)"
}

read -r ours ours_kb < <(time_runs "'$cli' '$photo' -o '$work/out.jpg' --quality 75")
read -r theirs _ < <(time_runs "djpeg '$photo' | cjpeg -quality 75 > '$work/ref.jpg'")
printf 'obramka-cli open+save  %6.3f s  peak %4d MB\n' "$ours" "$((ours_kb / 1024))"
printf 'djpeg | cjpeg          %6.3f s\n' "$theirs"
awk -v a="$ours" -v b="$theirs" -v kb="$ours_kb" 'BEGIN {
  printf "time ratio %.2f (goal <= 1.2), memory %.2f x one 32-bit copy (goal <= 3)\n",
         a / b, kb * 1024 / (6000 * 4000 * 4) }'
