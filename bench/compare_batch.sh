#!/usr/bin/env bash
# A batch of 100 photos of 2 megapixels, each given a classic frame of 10 % and written as JPEG
# (quality 75), whole processes, side by side in alternated rounds:
#   - `obramka-cli batch --jobs 1` against `--jobs 2` (the gain of the second job; goal >= 1.8x);
#   - per file, our batch on all cores against `vips embed` of the same files (a white border of
#     the same size; goal: no slower), run as a user would script it, one file after another,
#     and also two at a time through GNU parallel when it is there;
#   - our peak memory for 25 and for 100 files (it must not grow with the number of files).
# Prints the median times, per-file times, our processor time and the ratios. The second job can
# only gain what a free core gives: on a busy machine compare the processor times too.
#
#   bench/compare_batch.sh            ROUNDS=3 (alternated rounds), OBRAMKA_BUILD_DIR (build/)
#
# vips comes with libvips-tools, installed here when missing. The machine may be shared: compare
# the ratios of one run, not absolute times.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${OBRAMKA_BUILD_DIR:-$root/build}
rounds=${ROUNDS:-3}
count=100

need=()
command -v vips >/dev/null || need+=(libvips-tools)
command -v convert >/dev/null || need+=(imagemagick)
if [ ${#need[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq \
    --no-install-recommends "${need[@]}" >/dev/null
fi
[ -x "$build/bin/obramka-cli" ] || "$root/scripts/build.sh" >/dev/null
cli="$build/bin/obramka-cli"
app="$build/bin"
cores=$(nproc)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in"
# Four different 1732 x 1155 photographs (2.0 MP) from the public test collection with grain,
# else noisy gradients; the 100 files are copies of them.
source_photo=$root/../shared/testdata/jpeg/testorig.jpg
w=1732 h=1155
for v in 1 2 3 4; do
  if [ -f "$source_photo" ]; then
    convert "$source_photo" -resize "${w}x${h}!" -modulate 100,$((80 + 10 * v)) \
      -attenuate 0.$((v + 1)) +noise Gaussian -quality 90 "$work/base$v.jpg"
  else
    convert -size ${w}x${h} gradient:'#3a6ea5'-'#e8c07d' -attenuate 0.$((v + 1)) \
      +noise Gaussian -quality 90 "$work/base$v.jpg"
  fi
done
files=()
for i in $(seq -w 1 $count); do
  cp "$work/base$(((10#$i % 4) + 1)).jpg" "$work/in/photo$i.jpg"
  files+=("$work/in/photo$i.jpg")
done
tile=$(ls "$app/Data/Gold/"*.jpg | head -1)
b=$((w * 10 / 100))

source "$root/bench/timing.sh"

ours() {  # jobs, number of files
  local out="$work/out$1"
  rm -rf "$out" && mkdir -p "$out"
  printf "'%s' batch --family classic --do 'classic:tile=%s,width=10' --format jpg --jobs %s " \
    "$cli" "$tile" "$1"
  printf -- "--out-dir '%s'" "$out"
  printf " '%s'" "${files[@]:0:$2}"
}
vips_one_by_one="rm -rf '$work/v' && mkdir -p '$work/v' && for f in '$work/in'/*.jpg; do
  vips embed \"\$f\" '$work/v'/\$(basename \"\$f\")[Q=75] $b $b $((w + 2 * b)) $((h + 2 * b)) \
    --extend background --background 255; done"
vips_parallel=""
if command -v parallel >/dev/null; then
  vips_parallel="rm -rf '$work/vp' && mkdir -p '$work/vp' && ls '$work/in'/*.jpg | parallel \
    --will-cite -j $cores vips embed {} '$work/vp'/{/}[Q=75] $b $b $((w + 2 * b)) \
    $((h + 2 * b)) --extend background --background 255"
fi

run_once "$(ours "$cores" $count)" >/dev/null  # warm the page cache and the catalog
run_once "$vips_one_by_one" >/dev/null
declare -a t1 t2 tv tp gain vs vsp c1 c2
peak1=0 peak2=0 peak25=0
for _ in $(seq "$rounds"); do
  read -r a kb1 cpu1 < <(run_once "$(ours 1 $count)")
  read -r c kb2 cpu2 < <(run_once "$(ours 2 $count)")
  c1+=("$cpu1") c2+=("$cpu2")
  read -r v _ _ < <(run_once "$vips_one_by_one")
  read -r _ kb25 _ < <(run_once "$(ours 2 25)")
  t1+=("$a") t2+=("$c") tv+=("$v")
  gain+=("$(awk -v a="$a" -v c="$c" 'BEGIN { printf "%.3f", a / c }')")
  vs+=("$(awk -v c="$c" -v v="$v" 'BEGIN { printf "%.3f", c / v }')")
  if [ -n "$vips_parallel" ]; then
    read -r p _ _ < <(run_once "$vips_parallel")
    tp+=("$p")
    vsp+=("$(awk -v c="$c" -v p="$p" 'BEGIN { printf "%.3f", c / p }')")
  fi
  [ "$kb1" -gt "$peak1" ] && peak1=$kb1
  [ "$kb2" -gt "$peak2" ] && peak2=$kb2
  [ "$kb25" -gt "$peak25" ] && peak25=$kb25
done

ms_per_file() { awk -v s="$1" -v n=$count 'BEGIN { printf "%.1f", s * 1000 / n }'; }
range() { printf '%s-%s' "$(printf '%s\n' "$@" | sort -g | head -1)" \
  "$(printf '%s\n' "$@" | sort -g | tail -1)"; }
m1=$(printf '%s\n' "${t1[@]}" | median)
m2=$(printf '%s\n' "${t2[@]}" | median)
mv=$(printf '%s\n' "${tv[@]}" | median)
echo "$count photos of ${w}x${h}, classic frame 10 % to JPEG q75; $rounds rounds on $cores cores"
printf '%-44s %8s %10s %8s\n' "run" "total s" "ms / file" "cpu s"
printf '%-44s %8.2f %10s %8s\n' "obramka-cli batch --jobs 1" "$m1" "$(ms_per_file "$m1")" \
  "$(printf '%s\n' "${c1[@]}" | median)"
printf '%-44s %8.2f %10s %8s\n' "obramka-cli batch --jobs 2" "$m2" "$(ms_per_file "$m2")" \
  "$(printf '%s\n' "${c2[@]}" | median)"
printf '%-44s %8.2f %10s\n' "vips embed, one file after another" "$mv" "$(ms_per_file "$mv")"
if [ ${#tp[@]} -gt 0 ]; then
  mp=$(printf '%s\n' "${tp[@]}" | median)
  printf '%-44s %8.2f %10s\n' "vips embed, $cores at a time (GNU parallel)" "$mp" \
    "$(ms_per_file "$mp")"
fi
printf 'gain of the second job (jobs 1 / jobs 2): median %s (range %s), goal >= 1.8\n' \
  "$(printf '%s\n' "${gain[@]}" | median)" "$(range "${gain[@]}")"
printf 'ours per file / vips one by one:          median %s (range %s), goal <= 1\n' \
  "$(printf '%s\n' "${vs[@]}" | median)" "$(range "${vs[@]}")"
if [ ${#vsp[@]} -gt 0 ]; then
  printf 'ours per file / vips %s at a time:         median %s (range %s)\n' "$cores" \
    "$(printf '%s\n' "${vsp[@]}" | median)" "$(range "${vsp[@]}")"
fi
printf 'peak memory: jobs 1 %d MB, jobs 2 %d MB (100 files), jobs 2 %d MB (25 files)\n' \
  $((peak1 / 1024)) $((peak2 / 1024)) $((peak25 / 1024))
