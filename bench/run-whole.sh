#!/usr/bin/env bash
# Whole runs, each run timed alone by fenwold_runs, the commands of one
# measurement in turn:
# - on a generated input of 256 MiB: the raw-read limit, the line-counting
#   limit, the floor, the least token scanner and the program, each rate also
#   as a share of the raw-read limit's and of the floor's, round by round;
# - the program on inputs of 1 MiB and empty: peak memory stays put;
# - start-up: the program on examples/input.txt against an empty statically
#   linked C program, 200 runs of each, alternating; the figure is the median
#   over the pairs of the program's time over the empty program's, beside the
#   median page faults of each (the child's minor faults, from wait4).
#   bench/run-whole.sh [BUILD_DIR]   (default build/bench; built when missing)
# Environment: RUNS (rounds of each big measurement, default 5), SMALL_RUNS
# (rounds of the start-up comparison, default 200), SIZE (big input, default
# 256M), INPUT (a valid input file to use instead of the generated big one).
set -euo pipefail
input=${INPUT:+$(realpath "$INPUT")}  # named from where the script was started
cd "$(dirname "$0")/.."
build=${1:-build/bench}
runs=${RUNS:-5}
small_runs=${SMALL_RUNS:-200}
size=${SIZE:-256M}

for t in fenwold bench/fenwold_gen bench/fenwold_floor bench/fenwold_runs; do
  if [ ! -x "$build/$t" ]; then
    cmake --preset bench -B "$build" >/dev/null
    cmake --build "$build" --parallel 2 >/dev/null
    break
  fi
done
prog=$(realpath "$build/fenwold")
floor=$(realpath "$build/bench/fenwold_floor")
gen=$(realpath "$build/bench/fenwold_gen")
timed=$(realpath "$build/bench/fenwold_runs")

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The least a started process can cost: nothing to load, nothing to do.
command -v cc >/dev/null || { echo "run-whole.sh: no C compiler (apt-get install gcc)" >&2; exit 1; }
printf 'int main(void) {return 0;}\n' >"$tmp/empty.c"
cc -O2 -static -o "$tmp/empty" "$tmp/empty.c" ||
  { echo "run-whole.sh: cannot link statically (apt-get install libc6-dev)" >&2; exit 1; }

mkdir "$tmp/big" "$tmp/small" "$tmp/none" "$tmp/ex"
if [ -n "$input" ]; then
  cp "$input" "$tmp/big/input.txt"
  size=$(basename "$input")
else
  "$gen" "$size" "$tmp/big/input.txt"
fi
"$gen" 1M "$tmp/small/input.txt"
: >"$tmp/none/input.txt"
cp examples/input.txt "$tmp/ex/input.txt"

echo "On $size ($(stat -c %s "$tmp/big/input.txt") bytes):"
(cd "$tmp/big" && "$timed" --rounds="$runs" --bytes="$(stat -c %s input.txt)" --of=raw --of=floor \
  -- raw "$floor" raw -- lines "$floor" lines -- floor "$floor" -- tokens "$floor" tokens -- fenwold "$prog")
echo
echo "On 1 MiB and on an empty input:"
(cd "$tmp/small" && "$timed" --rounds="$runs" --bytes="$(stat -c %s input.txt)" -- "fenwold (1M)" "$prog")
(cd "$tmp/none" && "$timed" --rounds="$runs" -- "fenwold (empty)" "$prog")
echo
# Each pair runs back to back, in turns of order, so load from elsewhere falls
# on both of its runs alike; the median over the pairs is the figure.
echo "Start-up on examples/input.txt against an empty static program:"
(cd "$tmp/ex" && "$timed" --rounds="$small_runs" --warmup=10 --over=empty -- fenwold "$prog" -- empty "$tmp/empty")
