#!/usr/bin/env bash
# A window asked larger than the screen opens shrunk to the screen's usable
# area, keeping its shape, and says so in one line; one that fits opens as
# asked, silently. Played on a 1024x768 Xvfb screen. The window's size at
# the end is written to the settings file only when it is not the size the
# command line asked for.
#
#   tests/backend/sdl_gl/window_fits_screen.sh BUILD_DIR
set -euo pipefail
game="${1:-build}/binday"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Prints the game's standard error; the window's size is in $work/cfg/binday/settings.json.
play() {
  rm -rf "$work/cfg" "$work/data"
  mkdir -p "$work/cfg" "$work/data"
  XDG_CONFIG_HOME="$work/cfg" xvfb-run -a -s "-screen 0 1024x768x24" \
    "$game" --quiet --data-dir "$work/data" --resolution "$1" --frames 5 2>&1 >/dev/null | grep "^binday:" || true
}
size() { python3 -c 'import json,sys; w=json.load(open(sys.argv[1]))["window"]; print("%dx%d" % (w["width"], w["height"]))' \
  "$work/cfg/binday/settings.json"; }
fail() { echo "window_fits_screen: $*" >&2; exit 1; }

told=$(play 1920x1080)
grep -qx "binday: a 1920x1080 window is larger than the screen (1024x768 usable): it opens at 1024x576" <<<"$told" ||
  fail "no line for the shrunk window: $told"
[ "$(size)" = 1024x576 ] || fail "1920x1080 opened at $(size), not 1024x576"

told=$(play 800x600)
if grep -q "larger than the screen" <<<"$told"; then fail "a window that fits was reported: $told"; fi
[ ! -e "$work/cfg/binday/settings.json" ] || fail "800x600 opened at $(size)"
echo "window_fits_screen: ok"
