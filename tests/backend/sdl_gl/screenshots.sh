#!/usr/bin/env bash
# Takes the window build's screenshots of the loading screen, the main menu
# with the town behind it (its focus moved by a key), the level selection,
# the store and the driving HUD in Chinese and in English, a locked truck
# in the store and the paint shop, the panels over the driving view (the
# steering choice, the tutorial, the pause), the truck in a
# collection point's zone with the pick-up button up, the steering wheel
# turned by a finger, the truck driven by keys (in a turn, braking with its
# brake lamps lit, reversing under its white lamps; from low in front, its
# front wheels straight and then turned), a street with a walker,
# dust behind the wheels at speed, the truck at a collection point
# during its pick-up, a traffic car, the shop window that mirrors the street
# (on a quality that draws reflections and on one that does not), the start
# banner faded over the truck, the guide
# and the goal's markers, the cab view, a pick-up film, a won level with confetti over its panel and the
# menu it goes back to in both languages, under Xvfb when there is no
# display, then checks them. The pictures stay in OUT for a person to look
# at; --docs copies the README's four (menu, driving, a pick-up, the store)
# into docs/screenshots/.
#
#   tests/backend/sdl_gl/screenshots.sh [BUILD_DIR] [OUT] [--docs]   (defaults: build, BUILD_DIR/screenshots)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-build}"
out="${2:-$build/screenshots}"
shots="$build/binday_shots"
[ -x "$shots" ] || { echo "screenshots: $shots is missing (a window build needs libsdl2-dev, libepoxy-dev, libstb-dev)" >&2; exit 1; }
mkdir -p "$out"

# The first argument is the locale the game starts in (its language).
run() {
  local locale="$1"
  shift
  if [ -n "${DISPLAY:-}" ]; then env LC_ALL="$locale" "$shots" "$@"
  else env LC_ALL="$locale" xvfb-run -a -s "-screen 0 1280x720x24" "$shots" "$@"; fi
}

# At 20 frames a second of game time: the advisory and loading screens take
# 11 seconds, so the menu is up by frame 230. Clicks are reference-canvas
# points: Play, level 1, the store's select button, then the steering-button
# mode and the tutorial's next steps. Once in Chinese, once in English.
journey() {
  local locale="$1" suffix="$2"
  shift 2
  run "$locale" --out "$out" --size 1280x720 --step 0.05 \
    --shot "120:loading$suffix" --shot "235:menu$suffix" "$@" \
    --click 240:640,320 --shot "250:levelselection$suffix" \
    --click 260:640,380 --shot "280:store$suffix" \
    --click 290:640,655 \
    --click 480:420,360 --click 490:640,520 --click 495:640,520 --click 500:640,520 \
    --shot "520:driving$suffix"
}
journey zh_CN.UTF-8 "" --key 236:Down --shot 238:menu_focus
# The English run also stops on the panels over the driving view: the
# steering choice, the tutorial's first step and, once driving, the pause
# panel that Escape opens.
journey en_US.UTF-8 _en --shot 470:choice --shot 487:teach0 --key 530:Escape:1 --shot 545:pause
# The store again in English: the next truck, locked and dearer than the
# coins, then the paint shop once its truck has driven onto the stand.
run en_US.UTF-8 --out "$out" --size 1280x720 --step 0.05 \
  --click 240:640,320 --click 260:640,380 --click 285:1160,360 --shot 290:store_locked \
  --click 295:150,660 --shot 390:paint_shop
# The bot's level 1 in English: the truck pulling up in the first point's
# bay, the pick-up button up, the bins beside the cab (the README's pick-up).
run en_US.UTF-8 --out "$out" --size 1280x720 --step 0.05 --level 1 --shot 368:point
# The wheel instead of the arrows, held turned by a finger over its top.
run zh_CN.UTF-8 --out "$out" --size 1280x720 --step 0.05 \
  --click 240:640,320 --click 260:640,380 --click 290:640,655 \
  --click 480:860,360 --click 490:640,520 --click 495:640,520 --click 500:640,520 \
  --hold 520:200,450:330,480 --shot 545:wheel
# Level 1 driven by keys once the tutorial is through: the throttle held,
# a short turn to the left, then the brake at speed, then the brake held on
# until the truck backs.
run C --out "$out" --size 1280x720 --step 0.05 \
  --click 240:640,320 --click 260:640,380 --click 290:640,655 \
  --click 480:420,360 --click 490:640,520 --click 495:640,520 --click 500:640,520 \
  --key 525:Up:90 --key 585:Left:12 --shot 597:turn --key 600:Right:8 \
  --key 615:Down:20 --shot 628:braking --key 635:Down:70 --shot 680:reversing
# Level 1 driven by keys again, seen from low in front of the truck's left
# headlamp, the camera held in the truck's frame: rolling straight ahead,
# then a quarter of a second into a turn to the right, its front wheels turned.
run C --out "$out" --size 1280x720 --step 0.05 \
  --click 240:640,320 --click 260:640,380 --click 290:640,655 \
  --click 480:420,360 --click 490:640,520 --click 495:640,520 --click 500:640,520 \
  --key 520:Up:40 --camera 525:-2.4,1.1,8.5:-0.5,1.2,1.0 --shot 540:wheels_straight --key 541:Right:30 \
  --shot 546:wheels_turned
# Level 1 with the bot driving: seven seconds in, the truck comes up to the
# junction with the shopfront on its left.
# The same run goes on: a walker on the pavement between facades at six
# seconds, and the truck at the level's collection point during its pick-up.
run C --out "$out" --size 1280x720 --step 0.05 --level 1 --quality medium --shot 120:street --shot 140:mirror --shot 200:dust \
  --shot 410:pickup
# Level 2's bot on its way to the depot meets a traffic car coming the other way.
run C --out "$out" --size 1280x720 --step 0.05 --level 2 --quality medium --shot 1292:traffic
run C --out "$out" --size 1280x720 --step 0.05 --level 1 --quality low --shot 140:mirror_low
# Level 1 again: four seconds in the truck passes under the start banner,
# which fades rather than pulling the camera in to the roof; thirteen seconds
# in, the guide, the point's column of light and the small map; then the view
# key twice, to the cab, with its own small guide arrow under the header.
run C --out "$out" --size 1280x720 --step 0.05 --level 1 \
  --shot 82:banner --shot 260:guide --key 270:C --key 285:C --shot 320:cab
# Level 3's first point, the film of its pick-up playing.
run C --out "$out" --size 1280x720 --step 0.05 --level 3 --shot 540:pickup_film
# Level 1 played to its win by the bot, the outcome panel's main-menu button,
# then the menu's language button: the coins won show, and the menu speaks English.
run zh_CN.UTF-8 --out "$out" --size 1280x720 --step 0.05 --level 1 \
  --shot 925:won --click 950:280,390 --shot 1140:menu_after_win --click 1145:1180,60 --shot 1160:menu_english
python3 "$here/check_shots.py" "$out"
if [ "${3:-}" = "--docs" ]; then
  docs="$here/../../../docs/screenshots"
  mkdir -p "$docs"
  for pair in menu_en:menu driving_en:driving point:pickup store_en:store; do
    cp "$out/${pair%%:*}.png" "$docs/${pair##*:}.png"
  done
  echo "screenshots: the README's pictures are in docs/screenshots/"
fi
