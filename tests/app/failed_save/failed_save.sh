#!/usr/bin/env bash
# Saves that cannot reach the disk, on real file systems: a small tmpfs filled
# up and a read-only one, each mounted in a mount namespace of this test's
# own. The player is told on screen (scripts check the strip; with the window
# build, a screenshot shows it), the log says why, no partial file is left,
# the run exits non-zero, and the save from before is intact.
#
#   tests/app/failed_save/failed_save.sh BUILD_DIR
# Exit 77 (skipped) where file systems cannot be mounted (not root, no namespaces).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-build}" && pwd)"
if [ -z "${BINDAY_MOUNTED:-}" ]; then
  unshare -m true 2>/dev/null || { echo "failed_save: cannot make a mount namespace here; skipped"; exit 77; }
  exec env BINDAY_MOUNTED=1 unshare -m --propagation private "$0" "$@"
fi
game="$build/binday"
work=$(mktemp -d)
trap 'umount -q "$work"/* 2>/dev/null || true; rm -rf "$work"' EXIT
fail() { echo "failed_save: $*" >&2; exit 1; }

# 1. A full disk. The filler takes every block, as another program's files would.
full="$work/full"; mkdir "$full"
mount -t tmpfs -o size=64k tmpfs "$full" || { echo "failed_save: cannot mount tmpfs; skipped"; exit 77; }
dd if=/dev/zero of="$full/filler" bs=4k count=100 2>/dev/null || true
set +e
"$game" --headless --quiet --data-dir "$full" --script "$here/full_disk.bds" >"$work/out" 2>"$work/err"
code=$?
set -e
cat "$work/out"
grep -qx "[0-9]* passed, 0 failed" "$work/out" || fail "full disk: the script's checks failed"
[ "$code" -ne 0 ] || fail "full disk: exit 0 although the save was never written"
grep -q "binday: the game could not be saved: cannot write $full/prefs.txt.tmp: No space left on device" "$work/err" ||
  fail "full disk: stderr does not say why: $(cat "$work/err")"
[ ! -e "$full/prefs.txt.tmp" ] || fail "full disk: the partial prefs.txt.tmp was left behind"
# A plain headless run ends non-zero too.
set +e
"$game" --headless --quiet --data-dir "$full" --level 2 --frames 200 2>"$work/err"
code=$?
set -e
[ "$code" -ne 0 ] || fail "full disk: a headless run exited 0"
# Room again: the next run saves.
rm "$full/filler"
"$game" --headless --quiet --data-dir "$full" --script "$here/saved.bds" || fail "full disk: no save once there was room"
grep -q "coin" "$full/prefs.txt" || fail "full disk: the coins did not reach prefs.txt"

# 2. A read-only data folder holding a good save from an earlier run.
ro="$work/ro"; mkdir "$ro"
mount -t tmpfs -o size=1m tmpfs "$ro"
"$game" --headless --quiet --data-dir "$ro" --script "$here/saved.bds" >/dev/null || fail "read-only: the first run failed"
cp "$ro/prefs.txt" "$work/before"
mount -o remount,ro "$ro"
set +e
"$game" --headless --quiet --data-dir "$ro" --script "$here/read_only.bds" >"$work/out" 2>"$work/err"
code=$?
set -e
cat "$work/out"
grep -qx "[0-9]* passed, 0 failed" "$work/out" || fail "read-only: the script's checks failed"
[ "$code" -ne 0 ] || fail "read-only: exit 0 although the save was never written"
grep -q "Read-only file system" "$work/err" || fail "read-only: stderr does not say why: $(cat "$work/err")"
cmp -s "$ro/prefs.txt" "$work/before" || fail "read-only: the earlier save changed"

# 3. A damaged save: the backup is restored and the player told so.
good="$work/good"; mkdir "$good"
"$game" --headless --quiet --data-dir "$good" --script "$here/saved.bds" >/dev/null
cp "$good/prefs.txt" "$good/prefs.txt.bak"  # the copy an earlier save keeps
printf 'not a save\n' >"$good/prefs.txt"
"$game" --headless --quiet --data-dir "$good" --script "$here/restored.bds" || fail "damaged save: not told"

# 4. The window build shows the strip over the menu (a screenshot looked at by check_shots.py).
shots="$build/binday_shots"
if [ -x "$shots" ] && { [ -n "${DISPLAY:-}" ] || command -v xvfb-run >/dev/null; }; then
  # A first start on a full disk: the menu's first coins cannot be saved.
  rm -f "$full"/prefs.txt*
  dd if=/dev/zero of="$full/filler" bs=4k count=100 2>/dev/null || true
  out="$build/screenshots"; mkdir -p "$out"
  args=(--out "$out" --data-dir "$full" --size 1280x720 --step 0.05 --shot 235:save_failed)
  if [ -n "${DISPLAY:-}" ]; then "$shots" "${args[@]}" 2>/dev/null
  else xvfb-run -a -s "-screen 0 1280x720x24" "$shots" "${args[@]}" 2>/dev/null; fi
  python3 "$here/../../backend/sdl_gl/check_shots.py" --only save_failed "$out"
fi
echo "failed_save: passed"
