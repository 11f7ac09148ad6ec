#!/usr/bin/env bash
# Regenerates data/ (everything installed beside the program: catalogs, textures, settings
# files, preset lists, help) and the overview pictures in docs/. The generator runs twice into
# scratch folders and the two results must be byte for byte identical before data/ is replaced.
# The build goes to $OBRAMKA_BUILD_DIR (default build/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${OBRAMKA_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target obramka-datagen
sheets=yes
cmake --build "$build" --target obramka-contactsheet || sheets=no

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$build/bin/obramka-datagen" "$scratch/first" --docs "$scratch/docs-first"
"$build/bin/obramka-datagen" "$scratch/second" --docs "$scratch/docs-second"
if ! diff -r "$scratch/first" "$scratch/second" >/dev/null ||
   ! diff -r "$scratch/docs-first" "$scratch/docs-second" >/dev/null; then
  echo "generate_data.sh: two runs of the generator differ:" >&2
  diff -rq "$scratch/first" "$scratch/second" >&2 || true
  exit 1
fi

rm -rf "$root/data"
cp -a "$scratch/first" "$root/data"
mkdir -p "$root/docs"
cp "$scratch/docs-first/"*.png "$root/docs/"
if [ "$sheets" = yes ]; then
  export QT_QPA_PLATFORM=offscreen
  export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$scratch/runtime}
  mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
  "$build/bin/obramka-contactsheet" "$root/data" "$scratch/sheets-first"
  "$build/bin/obramka-contactsheet" "$root/data" "$scratch/sheets-second"
  diff -r "$scratch/sheets-first" "$scratch/sheets-second" >/dev/null ||
    { echo "generate_data.sh: two runs of the contact sheets differ" >&2; exit 1; }
  cp "$scratch/sheets-first/"*.png "$root/docs/"
else
  echo "generate_data.sh: Qt not found, contact sheets in docs/ left as they were" >&2
fi
echo "data/ and docs/ regenerated"
