#!/usr/bin/env bash
# Sets up, builds and runs every test: unit tests and the automation scenarios.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
preset=release
[ "${CI:-}" = "true" ] && preset=ci
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j"$(nproc)"
ctest --preset "$preset" -j"$(nproc)"
