#!/usr/bin/env bash
# Frame times of this tree's game against an older commit's (by default the
# box town, 3385cd1), taking turns: a shared machine's speed drifts from one
# minute to the next, so only runs side by side compare. Each round runs
# --stats over level 1 with the bot, 600 frames at 1280 x 720, once per build
# and quality, the X server on one core and the game pinned to two others.
#
#   scripts/frame-ab.sh [--rounds N] [--old COMMIT] [--build DIR] [--cores X:A,B]
#
# The old commit is built once, in a git worktree at build-ab/COMMIT kept for
# the next run (`git worktree remove --force build-ab/COMMIT` drops it); this
# tree's game is taken from --build (default build). Prints every run, then
# per build and quality the range and the median of frame_ms_median and
# frame_ms_p99, and the new build's median over the old one's within each
# round. About a minute a round; needs xvfb-run and taskset.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/build"
rounds=5
old=3385cd1
cores=0:1,2
while [ $# -gt 0 ]; do
  case "$1" in
    --rounds) rounds=$2; shift 2 ;;
    --old) old=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    --cores) cores=$2; shift 2 ;;
    *) echo "frame-ab.sh: unknown option $1 (give --rounds N, --old COMMIT, --build DIR or --cores X:A,B)" >&2; exit 2 ;;
  esac
done
[[ "$rounds" =~ ^[1-9][0-9]*$ ]] || { echo "frame-ab.sh: --rounds takes a whole number above 0, not '$rounds'" >&2; exit 2; }
[[ "$cores" =~ ^[0-9]+:[0-9]+,[0-9]+$ ]] || { echo "frame-ab.sh: --cores takes X:A,B (the X server's core, the game's two), not '$cores'" >&2; exit 2; }
command -v xvfb-run >/dev/null || { echo "frame-ab.sh: xvfb-run is missing (apt-get install xvfb)" >&2; exit 1; }
[ -x "$build/binday" ] || { echo "frame-ab.sh: no $build/binday; build the game first" >&2; exit 1; }
commit=$(git -C "$here" rev-parse --verify --quiet "$old^{commit}") || { echo "frame-ab.sh: no commit '$old' in this repository" >&2; exit 2; }
short=${commit:0:7}
old_tree="$here/build-ab/$short"
if [ ! -x "$old_tree/build/binday" ]; then
  rm -rf "$old_tree"
  git -C "$here" worktree add --detach "$old_tree" "$commit" >/dev/null
  cmake -S "$old_tree" -B "$old_tree/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$old_tree.log" 2>&1 &&
    cmake --build "$old_tree/build" -j"$(nproc)" --target binday >>"$old_tree.log" 2>&1 ||
    { tail -30 "$old_tree.log" >&2; echo "frame-ab.sh: the build of $short failed (log $old_tree.log)" >&2; exit 1; }
fi
x=${cores%%:*} game=${cores#*:}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
run() {  # label binary assets quality
  local figures
  figures=$(taskset -c "$x" xvfb-run -a -s "-screen 0 1280x720x24" taskset -c "$game" "$2" --assets "$3" \
    --frames 600 --stats --resolution 1280x720 --quality "$4" 2>/dev/null |
    grep -E '^(first_frame_ms|frame_ms_median|frame_ms_p99|peak_rss_mb)=' | tr '\n' ' ')
  echo "round=$r build=$1 quality=$4 $figures" | tee -a "$log"
}
for r in $(seq "$rounds"); do
  for quality in low medium; do
    run "$short" "$old_tree/build/binday" "$old_tree/assets" "$quality"
    run new "$build/binday" "$here/assets" "$quality"
  done
done
python3 - "$log" "$short" <<'EOF'
import statistics, sys
runs = [dict(f.split("=", 1) for f in line.split()) for line in open(sys.argv[1])]
old = sys.argv[2]
def of(build, quality, key):
    return [float(r[key]) for r in runs if r["build"] == build and r["quality"] == quality and key in r]
for quality in ("low", "medium"):
    for build in (old, "new"):
        for key in ("frame_ms_median", "frame_ms_p99"):
            v = of(build, quality, key)
            if v:
                print(f"{quality} {build} {key} {min(v):.1f}-{max(v):.1f} median {statistics.median(v):.1f}")
    a, b = of("new", quality, "frame_ms_median"), of(old, quality, "frame_ms_median")
    ratios = [x / y for x, y in zip(a, b) if y > 0]
    if ratios:
        print(f"{quality} new/{old} frame_ms_median {min(ratios):.2f}-{max(ratios):.2f} median {statistics.median(ratios):.2f}")
EOF
