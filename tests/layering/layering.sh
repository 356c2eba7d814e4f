#!/usr/bin/env bash
# The walls between the layers: only the window backends (src/backend: the
# SDL window, the GL renderers, the browser page) include SDL or OpenGL, only
# the Bullet backend includes Bullet, and the engine (src/platform,
# src/engine, src/backend) includes no game header and names none of the
# game's component classes, scenes, preference keys, animation clips or
# sounds. The game's names are read from its own sources and assets, so a new
# one is checked as soon as it exists. Usage: layering.sh <source root>
set -uo pipefail
cd "${1:?usage: layering.sh <source root>}" || exit 2
lists=$(mktemp -d)
trap 'rm -rf "$lists"' EXIT

failed=0
report() {
  echo "layering: $1" >&2
  sed 's/^/  /' >&2
  failed=1
}

code_dirs=(src tests bench scripts)
includes() {  # files under the code folders with an #include matching $1
  grep -rlE --include='*.cpp' --include='*.h' --include='*.hpp' --include='*.c' \
    "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($1)" "${code_dirs[@]}" 2>/dev/null
}

found=$(includes 'SDL|epoxy/|GL/|GLES|KHR/' | grep -vE '^src/backend/(sdl_gl|gl|web)/')
[ -z "$found" ] || report "SDL or OpenGL included outside the window backends:" <<<"$found"

found=$(includes 'btBullet|Bullet(Collision|Dynamics|SoftBody)/|LinearMath/|bullet/' | grep -v '^src/engine/physics/bullet/')
[ -z "$found" ] || report "Bullet included outside src/engine/physics/bullet:" <<<"$found"

engine_dirs=(src/platform src/engine src/backend)
game_dirs=$(ls -d src/*/ | sed 's|/$||; s|^src/||' | grep -vxE 'platform|engine|backend')
found=$(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"($(paste -sd'|' <<<"$game_dirs"))/" "${engine_dirs[@]}")
[ -z "$found" ] || report "the engine includes game code:" <<<"$found"

# The lines of the engine's code that hold a word of the list in $1 (-w) or
# a string of it (-F only), leaving comments aside.
named() {
  grep -rn $2 -Ff "$1" "${engine_dirs[@]}" | while IFS= read -r hit; do
    code=${hit#*:*:}
    grep -q $2 -Ff "$1" <<<"${code%%//*}" && echo "$hit"
  done
}

# Quoted, as the engine would spell them in a lookup: scenes, keys, clips, sounds.
{
  grep -ohE '"name": *"[^"]*"' assets/scenes/build.json assets/tables/clips.json | sed -E 's/"name": *//'
  grep -hoE 'constexpr [^=]*= *"[^"]*"' src/core/keys.h src/sound/game_sounds.h | sed -E 's/.*= *//'
} | sort -u >"$lists/names"
# An engine class's own fields and operations (Button's "click") are its own names.
found=$(named "$lists/names" "" | grep -vE '\.(field|op)\("')
[ -z "$found" ] || report "the engine names the game's scenes, keys, clips or sounds:" <<<"$found"

grep -rhoE 'BD_COMPONENT\([A-Za-z_0-9]+\)' $(sed 's|^|src/|' <<<"$game_dirs") |
  sed -E 's/BD_COMPONENT\((.*)\)/\1/' | sort -u >"$lists/classes"
[ -s "$lists/classes" ] || report "no game classes found: is this the source root?" </dev/null
found=$(named "$lists/classes" -w)
[ -z "$found" ] || report "the engine names the game's classes:" <<<"$found"

[ $failed = 0 ] && echo "layering: the window, the physics backend and the engine keep to their folders"
exit $failed
