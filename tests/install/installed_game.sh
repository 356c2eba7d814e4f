#!/usr/bin/env bash
# The game as a player gets it: installed with `cmake --install` into a
# prefix of its own (prefix), or from the .deb cpack makes, unpacked into an
# empty root (deb). Either way it must find its own assets from where it was
# installed, start from any folder and pass a headless scenario; the desktop
# entry and the AppStream file must pass their validators where those are installed.
#
#   installed_game.sh prefix|deb BUILD_DIR SOURCE_DIR
set -euo pipefail
how=$1
build=$(cd "$2" && pwd)
source=$(cd "$3" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

case "$how" in
  prefix)
    cmake --install "$build" --prefix "$tmp/root/usr" >"$tmp/install.log" || { cat "$tmp/install.log"; fail "cmake --install"; }
    ;;
  deb)
    (cd "$build" && cpack -G DEB -B "$tmp/pkg" >"$tmp/cpack.log" 2>&1) || { cat "$tmp/cpack.log"; fail "cpack -G DEB"; }
    deb=$(ls "$tmp"/pkg/binday_*.deb)
    depends=$(dpkg-deb -f "$deb" Depends)
    echo "Depends: $depends"
    for need in libsdl2-2.0-0 libbullet libepoxy0 fonts-wqy-microhei; do
      [[ "$depends" == *"$need"* ]] || fail "the package does not depend on $need"
    done
    dpkg-deb -x "$deb" "$tmp/root"
    ;;
  *) fail "say prefix or deb, not '$how'" ;;
esac

prefix="$tmp/root/usr"
app=org.binday.BinDay
for f in bin/binday share/binday/scenes/build.json share/applications/$app.desktop share/metainfo/$app.metainfo.xml \
         share/icons/hicolor/64x64/apps/$app.png share/icons/hicolor/128x128/apps/$app.png \
         share/icons/hicolor/256x256/apps/$app.png share/icons/hicolor/scalable/apps/$app.svg; do
  [ -e "$prefix/$f" ] || fail "$f is not installed"
done

# From a folder that has nothing of the game, started by name through PATH,
# with nothing telling it where the assets are.
mkdir -p "$tmp/elsewhere" && cd "$tmp/elsewhere"
unset BINDAY_ASSETS
export PATH="$prefix/bin:$PATH"
version=$(binday --version)
[[ "$version" == *"assets: $prefix/share/binday"* ]] || fail "the installed game uses other assets: $version"
binday --headless --quiet --script "$source/tests/scenarios/boot/test_mode.bds" || fail "the installed game's scenario"

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/$app.desktop" || fail "desktop-file-validate"
else
  echo "desktop-file-validate is not installed: not checked"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$prefix/share/metainfo/$app.metainfo.xml" || fail "appstreamcli validate"
else
  echo "appstreamcli is not installed: not checked"
fi
echo "the installed game ($how) passed"
