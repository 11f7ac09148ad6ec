#!/usr/bin/env bash
# Builds and runs the benchmarks. Figures are only comparable within one run on one machine.
# Usage: bench/run.sh [benchmark-name-filter]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${OBRAMKA_BUILD_DIR:-$root/build}
"$root/scripts/build.sh" >/dev/null
filter=${1:-.}
for b in "$build"/bin/*_bench; do
  echo "== $(basename "$b")"
  "$b" --benchmark_filter="$filter" --benchmark_min_time=0.5
done
