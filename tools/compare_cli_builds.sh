#!/usr/bin/env bash
# Runs the same command lines through two builds of obramka-cli and compares what they write,
# byte for byte: a redesign that must not change a pixel is checked this way against the build
# before it.
#
#   tools/compare_cli_builds.sh OLD_CLI NEW_CLI TILE PICTURE...
#
# TILE is a frame picture for the classic, oval and shaped frames; MASK (in the environment,
# optional) a mask picture for the mask frames. Each picture goes through every step line below
# into BMP and JPEG (a JPEG photo into JPEG takes the streamed path of newer builds). The presets
# come from the application folder both builds find (OBRAMKA_HOME). Prints one line per
# difference and a count; exits 1 when anything differs. Lines the old build refuses (an
# operation it does not have) are skipped.
set -uo pipefail
[ $# -ge 4 ] || { sed -n '2,12p' "$0"; exit 2; }
old=$1 new=$2 tile=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

steps=(
  ""
  "--do classic:tile=$tile"
  "--do classic:tile=$tile,width=20,distance=5,contour=1"
  "--do background:kind=gradient,from=#FFFFFF,to=#3060A0 --do classic:tile=$tile,distance=8"
  "--do border"
  "--do border:width=15,height=5,relief=2,inner=1,outer=1"
  "--do spray" "--do spray:amount=7" "--do blur" "--do mosaic" "--do emboss" "--do wave"
  "--do wave:amplitude=5,interference=3,frequency=high" "--do sepia" "--do invert"
  "--do grayscale" "--do tint:color=#804020"
  "--do catalog:index=0" "--do catalog:index=1" "--do catalog:index=2" "--do catalog:index=3"
  "--do catalog:index=4" "--do catalog:index=5" "--do catalog:index=6" "--do catalog:index=7"
  "--do catalog:index=8"
  "--do classic:tile=$tile --do invert" "--do classic:tile=$tile --do blur"
  "--do border --do sepia" "--do border --do emboss" "--do classic:tile=$tile --do undo"
  "--do classic:tile=$tile --do undo --do redo" "--do classic:tile=$tile --do remove-frame"
  "--do invert --do revert" "--do blur --do classic:tile=$tile"
  "--do oval:tile=$tile" "--do oval:tile=$tile,fill=smooth,width=5"
  "--do complex:tile=$tile" "--do complex:tile=$tile,shape=octagon,auto-background=1"
  "--do complex:tile=$tile,shape=rounded --do emboss"
  "--do preset:family=classic,index=0" "--do preset:family=oval,index=0"
  "--do preset:family=mask,index=0" "--do preset:family=border,index=0"
  "--do preset:family=complex,index=0"
  "--do balance:red=20,blue=-10" "--do brightness-contrast:brightness=30,contrast=20"
  "--do resize:width=50" "--do crop" "--do crop:left=2,top=3,right=30,bottom=20"
  "--do rotate:turn=left" "--do mirror" "--do flip" "--do spray:amount=3 --do undo --do redo"
  "--do border --do resize:width=60 --do undo"
)
if [ -n "${MASK:-}" ]; then
  steps+=("--do mask:mask=$MASK" "--do mask:mask=$MASK,effect=4,contour=1,opacity=60")
fi

runs=0 differ=0 skipped=0
for picture in "$@"; do
  for s in "${steps[@]}"; do
    for ext in bmp jpg; do
      # shellcheck disable=SC2086
      if ! "$old" "$picture" $s -o "$work/old.$ext" 2>"$work/old.err"; then
        skipped=$((skipped + 1))
        continue
      fi
      runs=$((runs + 1))
      # shellcheck disable=SC2086
      if ! "$new" "$picture" $s -o "$work/new.$ext" 2>"$work/new.err"; then
        echo "FAILS NOW: $(basename "$picture") $s -> .$ext: $(cat "$work/new.err")"
        differ=$((differ + 1))
      elif ! cmp -s "$work/old.$ext" "$work/new.$ext"; then
        echo "DIFFERS: $(basename "$picture") $s -> .$ext"
        differ=$((differ + 1))
      fi
      rm -f "$work/old.$ext" "$work/new.$ext"
    done
  done
done
echo "$runs command lines compared, $differ differ, $skipped refused by the old build"
[ "$differ" -eq 0 ]
