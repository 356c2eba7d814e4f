#!/usr/bin/env bash
# The work of a frame on Mesa's software renderer, counted rather than timed:
# machine instructions per frame of level 1 with the bot, under valgrind's
# callgrind. A shared machine's speed can halve from one minute to the next,
# so a change too small to show in frame_ms_median shows here, the same on
# every run. Each frame moves the game on by a fixed 16 ms (--fixed-step),
# so both runs draw the same frames; the frames after the first few (start,
# load, shader compiles) are what is counted: the second run's instructions
# less the first's, over the frames between.
#
#   scripts/frame-work.sh [--quality low|medium|high] [--build DIR] [--cores A,B]
#
# Prints instructions_per_frame_millions. Takes about eight minutes (the two
# runs go side by side on two cores); needs valgrind (apt-get install valgrind)
# and xvfb-run.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/build"
quality=low
cores=0,1
while [ $# -gt 0 ]; do
  case "$1" in
    --quality) quality=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    --cores) cores=$2; shift 2 ;;
    *) echo "frame-work.sh: unknown option $1 (give --quality Q, --build DIR or --cores A,B)" >&2; exit 2 ;;
  esac
done
command -v valgrind >/dev/null || { echo "frame-work.sh: valgrind is missing (apt-get install valgrind)" >&2; exit 1; }
[ -x "$build/binday" ] || { echo "frame-work.sh: no $build/binday; build the game first" >&2; exit 1; }
first=40 second=140
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
count() {  # frames core
  xvfb-run -a -s "-screen 0 1280x720x24" taskset -c "$2" valgrind --tool=callgrind \
    --callgrind-out-file="$out/cg.$1" "$build/binday" --frames "$1" --stats --fixed-step 16 \
    --resolution 1280x720 --quality "$quality" >"$out/log.$1" 2>&1 || { cat "$out/log.$1" >&2; return 1; }
  grep -Eo 'refs: +[0-9,]+' "$out/log.$1" | tail -1 | tr -dc '0-9'
}
one=${cores%%,*} two=${cores##*,}
count $first "$one" >"$out/n.$first" &
count $second "$two" >"$out/n.$second" &
wait
a=$(cat "$out/n.$first") b=$(cat "$out/n.$second")
awk -v a="$a" -v b="$b" -v n=$((second - first)) -v q="$quality" \
  'BEGIN { printf "quality=%s\ninstructions_per_frame_millions=%.1f\n", q, (b - a) / n / 1e6 }'
