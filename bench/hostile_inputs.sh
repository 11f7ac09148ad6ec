#!/usr/bin/env bash
# What bad or hostile input costs obramka-cli before it is refused: time, processor time and
# peak memory of one run each. Inputs, made here:
#   - an 8000 x 8000 progressive JPEG whose last scan is repeated to 20,000 scans (2 MB);
#   - 2 GB of zeros named .jpg (a sparse file: it costs no disk) and a link to /dev/zero;
#   - `--info` on a 24-megapixel photo, which needs only its header.
#
#   bench/hostile_inputs.sh          OBRAMKA_BUILD_DIR (default build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${OBRAMKA_BUILD_DIR:-$root/build}
"$root/scripts/build.sh" >/dev/null
cli="$build/bin/obramka-cli"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$root/bench/timing.sh"

# The progressive file's last scan, repeated up to 20,000 scans in all.
convert -size 8000x8000 gradient:'#3a6ea5'-'#e8c07d' ppm:- | cjpeg -progressive -quality 80 \
  >"$work/progressive.jpg"
python3 - "$work/progressive.jpg" "$work/bomb.jpg" <<'EOF'
import sys
data = open(sys.argv[1], 'rb').read()
last = data.rfind(b'\xff\xda')
body, scan = data[:-2], data[last:-2]
count = data.count(b'\xff\xda')
open(sys.argv[2], 'wb').write(body + scan * (20000 - count) + b'\xff\xd9')
EOF
truncate -s 2G "$work/zeros.jpg"
ln -s /dev/zero "$work/endless.jpg"
convert -size 6000x4000 gradient:'#3a6ea5'-'#e8c07d' -attenuate 0.2 +noise Gaussian \
  -quality 90 "$work/photo.jpg"

# One run: wall time, processor time, peak memory, and the first line it printed to the error
# stream (the refusal), or "accepted".
row() {  # label, obramka-cli arguments
  local start end kb user sys said
  start=$EPOCHREALTIME
  /usr/bin/time -f "%M %U %S" -o "$work/rss" bash -c "$cli $2" >/dev/null 2>"$work/err" || true
  end=$EPOCHREALTIME
  read -r kb user sys < <(tail -n 1 "$work/rss")  # after "Command exited with ..."
  said=$(head -n 1 "$work/err")
  printf '%-44s %8s s %7s s cpu %6d MB  %s\n' "$1" \
    "$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')" \
    "$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.2f", u + s }')" $((kb / 1024)) \
    "${said:-accepted}"
}

row "progressive JPEG, 20,000 scans, 8000 x 8000" "$work/bomb.jpg -o $work/out.bmp"
row "2 GB of zeros named .jpg" "$work/zeros.jpg -o $work/out.bmp"
row "a link to /dev/zero named .jpg" "$work/endless.jpg -o $work/out.bmp"
row "--info on a 24-megapixel JPEG" "--info $work/photo.jpg"
