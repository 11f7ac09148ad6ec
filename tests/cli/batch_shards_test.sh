#!/usr/bin/env bash
# The README's recipe for a batch spread over several machines, run on this one: the file list
# is split into shards, GNU parallel runs `obramka-cli batch` on each shard (here through its
# local login ":" instead of ssh), every shard naming its sequence from --start; the results,
# names included, must be those of one local batch of the whole list.
#
#   batch_shards_test.sh OBRAMKA_CLI
# Exit 77 (skipped) when GNU parallel is not installed.
set -euo pipefail
cli=$1
if ! command -v parallel >/dev/null; then
  echo "SKIPPED: GNU parallel is not installed (Debian package 'parallel', see scripts/setup.sh)"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in"

# An 8 x 6 24-bit BMP whose colours depend on the seed.
bmp() {
  local file=$1 seed=$2 header pixels="" x y
  header='BM\xc6\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00\x28\x00\x00\x00'
  header+='\x08\x00\x00\x00\x06\x00\x00\x00\x01\x00\x18\x00\x00\x00\x00\x00'
  header+='\x90\x00\x00\x00\x13\x0b\x00\x00\x13\x0b\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00'
  for ((y = 0; y < 6; y++)); do
    for ((x = 0; x < 8; x++)); do
      pixels+=$(printf '\\x%02x\\x%02x\\x%02x' $(((x * 31 + seed) % 256)) \
        $(((y * 43 + seed * 7) % 256)) $(((seed * 13) % 256)))
    done
  done
  printf "$header$pixels" >"$file"
}

for i in $(seq 1 11); do bmp "$work/in/photo $i.bmp" "$i"; done
printf 'not a picture' >"$work/in/photo 12.bmp"  # a failing file in the second shard
ls "$work/in"/*.bmp | sort >"$work/files.txt"
total=$(wc -l <"$work/files.txt")

settings=(--family border --do border:relief=2,outer=1 --format png)
status=0
for naming in sequence prefix; do
  rm -rf "$work/local" "$work/sharded" "$work/shards"
  mkdir -p "$work/local" "$work/sharded" "$work/shards"
  mapfile -t files <"$work/files.txt"
  local_status=0
  "$cli" batch "${settings[@]}" --naming $naming --word "Кадр" --out-dir "$work/local" \
    "${files[@]}" >/dev/null 2>&1 || local_status=$?

  # The recipe: shards of a fixed number of lines; shard k (from 1) starts at (k-1)*size+1.
  size=7
  split -l $size -d -a 4 "$work/files.txt" "$work/shards/shard."
  parallel_status=0
  ls "$work/shards"/shard.* | parallel --will-cite --sshlogin : \
    "mapfile -t files < {}; '$cli' batch ${settings[*]} --naming $naming --word 'Кадр' \
       --start \$(( ({#} - 1) * $size + 1 )) --out-dir '$work/sharded' \"\${files[@]}\"" \
    >/dev/null 2>&1 || parallel_status=$?

  if [ "$local_status" -ne 1 ] || [ "$parallel_status" -ne 1 ]; then
    echo "FAIL ($naming): exit status local $local_status, parallel $parallel_status (1 expected:" \
      "one broken file)"
    status=1
  fi
  if ! diff -r "$work/local" "$work/sharded"; then
    echo "FAIL ($naming): the sharded results differ from the local batch's"
    status=1
  fi
  count=$(ls "$work/sharded" | wc -l)
  if [ "$count" -ne $((total - 1)) ]; then
    echo "FAIL ($naming): $count results for $total files, one broken"
    status=1
  fi
  [ $status -eq 0 ] && echo "$naming: $count results, names and bytes equal to one local batch's"
done
exit $status
