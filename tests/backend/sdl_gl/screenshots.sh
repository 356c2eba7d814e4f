#!/usr/bin/env bash
# Takes the window build's screenshots of the main menu, the level selection,
# the store, a driving view, a street with a walker, the truck at a
# collection point, a traffic car, the shop window that mirrors the street (on a
# quality that draws reflections and on one that does not), the guide and the
# goal's markers, the cab view, a pick-up film, a won level and
# the menu it goes back to in both languages, the menu's focus moved by a
# key, under Xvfb when
# there is no display, then checks them. The pictures stay in OUT for a person to look at.
#
#   tests/backend/sdl_gl/screenshots.sh [BUILD_DIR] [OUT]   (defaults: build, BUILD_DIR/screenshots)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-build}"
out="${2:-$build/screenshots}"
shots="$build/binday_shots"
[ -x "$shots" ] || { echo "screenshots: $shots is missing (a window build needs libsdl2-dev, libepoxy-dev, libstb-dev)" >&2; exit 1; }
mkdir -p "$out"

run() {
  if [ -n "${DISPLAY:-}" ]; then "$shots" "$@"
  else xvfb-run -a -s "-screen 0 1280x720x24" "$shots" "$@"; fi
}

# At 20 frames a second of game time: the advisory and loading screens take
# 11 seconds, so the menu is up by frame 230. Clicks are reference-canvas
# points: Play, level 1, the store's select button, then the steering-button
# mode and the tutorial's next steps.
run --out "$out" --size 1280x720 --step 0.05 \
  --shot 235:menu --key 236:Down --shot 238:menu_focus \
  --click 240:640,320 --shot 250:levelselection \
  --click 260:640,380 --shot 280:store \
  --click 290:640,550 \
  --click 480:420,360 --click 490:640,520 --click 495:640,520 --click 500:640,520 \
  --shot 520:driving
# Level 1 with the bot driving: seven seconds in, the truck comes up to the
# junction with the shopfront on its left.
# The same run goes on: a walker on the pavement between facades at six
# seconds, the truck at the level's collection point during its pick-up, and
# a traffic car crossing ahead as it nears the depot.
run --out "$out" --size 1280x720 --step 0.05 --level 1 --quality medium --shot 120:street --shot 140:mirror \
  --shot 345:pickup --shot 480:traffic
run --out "$out" --size 1280x720 --step 0.05 --level 1 --quality low --shot 140:mirror_low
# Level 1 again, thirteen seconds in: the guide, the point's column of light
# and the small map; then the view key twice, to the cab.
run --out "$out" --size 1280x720 --step 0.05 --level 1 \
  --shot 260:guide --key 270:C --key 285:C --shot 320:cab
# Level 3's first point, the film of its pick-up playing.
run --out "$out" --size 1280x720 --step 0.05 --level 3 --shot 480:pickup_film
# Level 1 played to its win by the bot, the outcome panel's main-menu button,
# then the menu's language button: the coins won show, and the menu speaks English.
run --out "$out" --size 1280x720 --step 0.05 --level 1 \
  --shot 800:won --click 810:280,560 --shot 1000:menu_after_win --click 1005:1180,60 --shot 1020:menu_english
python3 "$here/check_shots.py" "$out"
