#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${OBRAMKA_BUILD_DIR:-$root/build}
"$root/scripts/setup.sh"
# Every C++ file as .clang-format lays it out.
"$root/scripts/check_format.sh"
# Warnings stop the build here, whatever an earlier configure of build/ chose.
"$root/scripts/build.sh" -DOBRAMKA_WARNINGS_AS_ERRORS=ON
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
cd "$build"
ctest --output-on-failure -j "$(nproc)" --timeout 600
