#!/usr/bin/env bash
# Builds the libFuzzer harnesses under fuzz/ with clang (the fuzz preset, in
# build-fuzz/) and runs each for SECONDS (default 60), starting from the seeds
# in fuzz/corpus/NAME; what a run adds stays in build-fuzz/corpus/NAME. A crash
# leaves its input in build-fuzz/ and ends the script with exit 1.
#
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
command -v clang++ >/dev/null || { echo "fuzz: clang++ is not installed (scripts/setup.sh installs it)" >&2; exit 1; }
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"${FUZZ_JOBS:-$(nproc)}"
failed=0
for seeds in fuzz/corpus/*/; do
  name=$(basename "$seeds")
  found="build-fuzz/corpus/$name"
  mkdir -p "$found"
  echo "fuzz: $name for ${seconds}s"
  if ! (cd build-fuzz && "./fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=3072 \
        -print_final_stats=1 "corpus/$name" "../$seeds" >"fuzz-$name.log" 2>&1); then
    tail -40 "build-fuzz/fuzz-$name.log"
    echo "fuzz: $name FAILED (build-fuzz/fuzz-$name.log)" >&2
    failed=1
  else
    grep -E "^stat::number_of_executed_units" "build-fuzz/fuzz-$name.log" | sed "s/^/fuzz: $name /"
  fi
done
exit $failed
