# Timing helpers of the comparison scripts, sourced by them. They write into "$work", the
# script's scratch folder.

# Runs a command once through bash; prints "seconds peak-kb cpu-seconds" (wall time, the
# largest resident size, user and system time together). On failure prints its errors.
run_once() {
  local start end kb user sys
  start=$EPOCHREALTIME
  /usr/bin/time -f "%M %U %S" -o "$work/rss" bash -c "$1" >/dev/null 2>"$work/err" || {
    cat "$work/err" >&2
    return 1
  }
  end=$EPOCHREALTIME
  read -r kb user sys <"$work/rss"
  echo "$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", b - a }') $kb" \
    "$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.2f", u + s }')"
}

# The median of the numbers on standard input, one per line.
median() { sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
