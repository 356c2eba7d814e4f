#!/usr/bin/env bash
# Redraws every generated picture of the game from its generator:
#
#   scripts/make-textures.sh           writes them into assets/
#   scripts/make-textures.sh --check   draws them into a scratch folder and says
#                                      which differ from the committed ones (exit 1)
#
# Each generator takes the asset root as its one argument and writes its
# pictures under it; a new generator is one more line in GENERATORS.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
font="/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# The interface's pictures are drawn by a small C++ program with the game's font.
g++ -std=c++20 -O2 -o "$scratch/make-pictures" "$root/scripts/make-pictures.cpp"
GENERATORS=(
  "$scratch/make-pictures {} $font"
  "python3 $root/scripts/make-decor-pictures.py {}"
  "python3 $root/scripts/make-town-textures.py {}"
  "python3 $root/scripts/make-showroom-textures.py {}"
)

check=0
[ "${1:-}" = "--check" ] && check=1
out="$root/assets"
if [ $check = 1 ]; then out="$scratch/assets"; fi
mkdir -p "$out/pictures/ui" "$out/My/Textrues"
for g in "${GENERATORS[@]}"; do
  eval "${g//\{\}/\"$out\"}"
done

[ $check = 1 ] || exit 0
status=0
while IFS= read -r -d '' made; do
  rel="${made#"$out"/}"
  if ! cmp -s "$made" "$root/assets/$rel"; then
    echo "make-textures: assets/$rel differs from what its generator draws (run scripts/make-textures.sh)" >&2
    status=1
  fi
done < <(find "$out" -type f -print0)
[ $status = 0 ] && echo "make-textures: every generated picture matches its generator"
exit $status
