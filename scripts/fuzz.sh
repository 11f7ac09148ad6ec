#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer into build-fuzz/ (or $OBRAMKA_FUZZ_DIR),
# writes the seed corpora and runs each target for a fixed number of executions:
#
#   scripts/fuzz.sh [-n RUNS] [TARGET ...]     (default: 100000 runs of every target)
#
# TARGET is a target's name without "fuzz_": project, window_settings, recent_files, links,
# metadata_scan, jpeg_rows, bmp, ico, jpeg, png, gif, tiff, wmf, emf, heif, webp, jxl, raw. New inputs are kept in
# build-fuzz/corpus/<target>/
# for the next run; an input that crashes a target is written to build-fuzz/crashes/ and the
# script ends with status 1 after the other targets have run. FUZZ_TIMEOUT (seconds, default
# 60) is how long one input may run: at a low priority on a busy machine a run can wait far
# longer than it works.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${OBRAMKA_FUZZ_DIR:-$root/build-fuzz}
runs=100000
if [ "${1:-}" = "-n" ]; then
  runs=$2
  shift 2
fi
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(project window_settings recent_files links presets program_options metadata_scan jpeg_rows bmp ico jpeg png gif tiff wmf emf heif webp jxl raw)
fi

if ! command -v clang++-16 >/dev/null; then
  echo "Installing clang-16 for libFuzzer"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
    clang-16 libclang-rt-16-dev libomp-16-dev >/dev/null
fi
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16 -DOBRAMKA_BUILD_FUZZ=ON \
  -DOBRAMKA_BUILD_GUI=OFF -DOBRAMKA_BUILD_TESTS=OFF -DOBRAMKA_BUILD_BENCH=OFF \
  -DOBRAMKA_BUILD_TOOLS=OFF -DOBRAMKA_WARNINGS_AS_ERRORS=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)" --target make_seeds "${targets[@]/#/fuzz_}"

seeds=$build/seeds
"$build/bin/make_seeds" "$root" "$seeds"
mkdir -p "$build/crashes"
# fontconfig keeps its font caches for the life of the process (the metafile readers draw
# text); the suppressions match only on full stacks, hence the slow unwinder for those two
# (it costs the others most of their speed).
export LSAN_OPTIONS=suppressions=$root/fuzz/lsan.supp:print_suppressions=0
# Pixel memory well below libFuzzer's 2 GB memory limit: a file asking for more must be
# refused with the program's message, not end the run as out of memory. 256 MB still holds a
# 64-megapixel picture; a small file that asks for more (a run-length BMP may) is refused at
# once instead of taking seconds to fill.
# The project target is after the container (the size list, the layer records and their
# places); the pictures inside are BMP files, which fuzz_bmp covers at the full limit. Kept at
# 1 MB, its pictures stay small and it runs over ten times faster than with room for large ones.
limit=${OBRAMKA_MEMORY_LIMIT_MB:-}
status=0
for t in "${targets[@]}"; do
  mkdir -p "$build/corpus/$t" "$seeds/$t"
  if [ -n "$limit" ]; then
    export OBRAMKA_MEMORY_LIMIT_MB=$limit
  elif [ "$t" = project ]; then
    export OBRAMKA_MEMORY_LIMIT_MB=1
  else
    export OBRAMKA_MEMORY_LIMIT_MB=256
  fi
  unwind=1
  case $t in wmf | emf) unwind=0 ;; esac
  start=$(date +%s)
  if ASAN_OPTIONS=fast_unwind_on_malloc=$unwind "$build/bin/fuzz_$t" -runs="$runs" -timeout="${FUZZ_TIMEOUT:-60}" -print_final_stats=1 \
      -artifact_prefix="$build/crashes/$t-" "$build/corpus/$t" "$seeds/$t" \
      >"$build/fuzz_$t.log" 2>&1; then
    result=clean
  else
    result="FAILED (see $build/fuzz_$t.log)"
    status=1
  fi
  executed=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/fuzz_$t.log" |
    grep -o '[0-9]*$' || echo "?")
  echo "fuzz_$t: $executed runs in $(( $(date +%s) - start )) s, $result"
done
exit $status
