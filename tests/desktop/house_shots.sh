#!/usr/bin/env bash
# Renders the reference pictures of the house and its places into docs/screenshots:
#   the house's named views at the highest and the lowest quality (ctest's HouseShots.*, written
#   into BUILD/tests/desktop/house_shots first), and the attic, the caves, the gas station and a
#   dream through the game's own --screenshot.
# Usage: tests/desktop/house_shots.sh [BUILD_DIR]   (default: build)
# MURKEL_HOUSE_SHOT_SIZE=WxH changes the house views' size (default 768x432, under 400 KB each).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
out=docs/screenshots
export SDL_VIDEODRIVER=offscreen MESA_GLES_VERSION_OVERRIDE=3.0
cmake --build "$build" --target murkel murkel_house_shots -j"${MURKEL_JOBS:-4}" -- --no-print-directory -s

rm -rf "$build/tests/desktop/house_shots"
ctest --test-dir "$build" -R '^HouseShots\.' --output-on-failure
cp "$build"/tests/desktop/house_shots/*.png "$out/"

murkel="$build/app/murkel"
# A fresh save past the tutorial with the given keys set ("Key value" each).
save() {
  local d
  d=$(mktemp -d)
  "$murkel" prefs set Tutorial 1 --data-dir "$d" >/dev/null
  for kv in "$@"; do "$murkel" prefs set $kv --data-dir "$d" >/dev/null; done
  echo "$d"
}
shot() {
  local file=$1
  shift
  "$murkel" --screenshot "$out/$file" --scene MurkelGameplay --width 960 --height 540 --quiet "$@"
}
shot attic.png --seconds 8.6 --script "$out/attic.json" --data-dir "$(save)"
shot caves.png --seconds 9.6 --script "$out/caves.json" --data-dir "$(save)"
shot gas-station.png --seconds 8.6 --script "$out/gas-station.json" --data-dir "$(save)"
shot dream.png --seconds 7.5 --data-dir "$(save "MaxReachedNight 13")"

for f in "$build"/tests/desktop/house_shots/*.png attic.png caves.png gas-station.png dream.png; do
  f="$out/$(basename "$f")"
  size=$(stat -c %s "$f")
  if [ "$size" -gt 400000 ]; then echo "house_shots: $f is $((size / 1024)) KB, over 400 KB" >&2; fi
done
ls -l "$out"/*-high.png "$out"/*-low.png "$out"/attic.png "$out"/caves.png "$out"/gas-station.png "$out"/dream.png
