#!/usr/bin/env bash
# The game in a browser, built with Debian's emscripten into build-web/.
#   scripts/web.sh          installs what is missing, builds build-web/
#   scripts/web.sh test     builds, then plays every scenario on the wasm build under node
set -euo pipefail
cd "$(dirname "$0")/.."
what=${1:-build}
case "$what" in build|test) ;; *) echo "usage: scripts/web.sh [build|test]" >&2; exit 2 ;; esac
jobs=${JOBS:-$(nproc)}

# The linker's JavaScript optimiser needs Debian's acorn, which node finds only here;
# node's own fetch would stand in front of emscripten's file loading.
export NODE_PATH=/usr/share/nodejs
node=(/usr/bin/node --no-experimental-fetch)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"
  else command -v sudo >/dev/null || { echo "web: need root or sudo for: $*" >&2; exit 1; }; sudo "$@"; fi
}

install_missing() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "web: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  as_root apt-get update -qq
  as_root apt-get install -y -qq "${missing[@]}"
}

# Bullet is compiled from Debian's own source package, which apt-get source
# fetches once Debian's source lists are enabled.
fetch_bullet() {
  local into=build-web/_deps
  [ -f "$into/bullet/src/btBulletDynamicsAll.cpp" ] && return 0
  if ! apt-get source --print-uris bullet >/dev/null 2>&1; then
    echo "web: enabling Debian's source packages (deb-src) for apt-get source"
    as_root tee /etc/apt/sources.list.d/debian-src.sources >/dev/null <<'SOURCES'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
    as_root apt-get update -qq
  fi
  rm -rf "$into/bullet-fetch" && mkdir -p "$into/bullet-fetch"
  (cd "$into/bullet-fetch" && apt-get source -qq bullet >/dev/null)
  mv "$into"/bullet-fetch/bullet-*/ "$into/bullet"
  rm -rf "$into/bullet-fetch"
}

scripts/setup.sh
install_missing emscripten dpkg-dev
fetch_bullet
emcmake cmake --preset web -DCMAKE_CROSSCOMPILING_EMULATOR="$(printf '%s;' "${node[@]}" | sed 's/;$//')" >/dev/null
cmake --build --preset web -j"$jobs"

case "$what" in
  test) ctest --preset web -j"$jobs" ;;
esac
