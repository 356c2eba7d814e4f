#!/usr/bin/env bash
# The game in a browser, built with Debian's emscripten into build-web/.
#   scripts/web.sh               installs what is missing, builds build-web/ (index.html,
#                                binday.js, binday.wasm, binday.data: the game and its assets)
#   scripts/web.sh serve         builds, then serves the game on http://127.0.0.1:8080/
#   scripts/web.sh test          builds, then plays every scenario on the wasm build under node
#   scripts/web.sh browser-test  builds, then plays the page in headless Chromium
#                                (screenshots and frame figures in build-web/browser-test/)
set -euo pipefail
cd "$(dirname "$0")/.."
what=${1:-build}
case "$what" in build|test|serve|browser-test) ;;
  *) echo "usage: scripts/web.sh [build|serve|test|browser-test]" >&2; exit 2 ;; esac
port=${PORT:-8080}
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
install_missing emscripten dpkg-dev fonttools
if [ "$what" = browser-test ]; then install_missing chromium; fi
fetch_bullet
emcmake cmake --preset web -DCMAKE_CROSSCOMPILING_EMULATOR="$(printf '%s;' "${node[@]}" | sed 's/;$//')" >/dev/null
cmake --build --preset web -j"$jobs"

case "$what" in
  test) ctest --preset web -j"$jobs" ;;
  serve)
    echo "web: the game is at http://127.0.0.1:$port/ (Ctrl+C stops the server)"
    exec python3 -m http.server --bind 127.0.0.1 --directory build-web "$port" ;;
  browser-test)
    # The driver from npm talks to Debian's chromium; it downloads no browser.
    npm_dir=build-web/_deps/browser-test
    mkdir -p "$npm_dir"
    cp tests/browser/package.json "$npm_dir/"
    [ -d "$npm_dir/node_modules/puppeteer-core" ] ||
      (cd "$npm_dir" && PUPPETEER_SKIP_DOWNLOAD=1 npm install --no-audit --no-fund --ignore-scripts --loglevel=error)
    # A free port of its own unless PORT says, so that a served game can keep 8080.
    port=${PORT:-$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')}
    python3 -m http.server --bind 127.0.0.1 --directory build-web "$port" >/dev/null 2>&1 &
    server=$!
    trap 'kill $server 2>/dev/null' EXIT
    for _ in $(seq 50); do
      python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/index.html')" 2>/dev/null && break
      sleep 0.1
    done
    NODE_PATH="$PWD/$npm_dir/node_modules" /usr/bin/node tests/browser/play_in_browser.js \
      "http://127.0.0.1:$port/" build-web/browser-test build-web ;;
esac
