#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program with the bundled data.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${OBRAMKA_BUILD_DIR:-$root/build}
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
exec "$build/bin/obramka-cli" --help
