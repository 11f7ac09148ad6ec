#!/usr/bin/env bash
# Installs what is missing, builds, and starts the desktop program with the bundled data
# (build/bin is its application folder). Arguments are passed on: a picture to open.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${OBRAMKA_BUILD_DIR:-$root/build}
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
exec "$build/bin/obramka" "$@"
