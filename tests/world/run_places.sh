#!/bin/sh
# Plays the side areas headless in the gameplay scene and checks the log and the saved progress:
# the attic, the cellar, the caves behind the blasted passage and the car trip, each with the night
# clock at its slower pace against game time; then a night that begins in a dream and goes on in the
# house after the dream door.
# Usage: run_places.sh MURKEL TRIPS_SCRIPT DREAM_SCRIPT
set -eu
murkel="$1"
trips="$2"
dream="$3"
work=$(mktemp -d "${TMPDIR:-/tmp}/murkel-places-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail=0

"$murkel" --headless --quiet --no-tutorial --scene MurkelGameplay --script "$trips" --seconds 90 --seed 1 \
  --data-dir "$work/trips" --log-file "$work/trips.log"
log="$work/trips.log"
expect() {
  if ! grep -q -- "$2" "$1"; then
    echo "missing from $(basename "$1"): $2"
    fail=1
  fi
}
expect "$log" "Night clock runs at 0.5 (night clock at"
expect "$log" "Night clock runs at 0.33333334 (night clock at"
expect "$log" "Night clock runs at 1 (night clock at"
# Each slow stretch: the night clock moved by the speed times the game time that passed.
grep "Night clock runs at" "$log" | awk -F'\t' '
  { split($5, a, "runs at "); split(a[2], b, " "); speed = b[1]; split($5, c, "clock at "); split(c[2], d, " ");
    if (NR > 1) { want = last_speed * ($2 - last_t); got = d[1] - last_clock;
      if (got < want - 0.05 || got > want + 0.05) { printf "clock moved %.3f s in %.3f s of game time at speed %s\n", got, $2 - last_t, last_speed; bad = 1 }
      spans++ }
    last_t = $2; last_clock = d[1]; last_speed = speed }
  END { if (spans < 6) { print "expected six changes of the clock speed, saw " spans; bad = 1 } exit bad }' || fail=1
order=$(grep -o "places: [a-z ]*\|Night clock runs at [0-9.]*" "$log" | tr '\n' '|')
want="places: the unlock track has given the attic and cellar keys|places: up the attic hatch|Night clock runs at 0.5|places: down through the attic|Night clock runs at 1|places: down the cellar door|Night clock runs at 0.5|places: the bomb at the rubble|places: into the caves|Night clock runs at 0.33333334|places: back to the cellar|Night clock runs at 0.5|places: up to the garage|Night clock runs at 1|places: drive to the gas station|Night clock runs at 0.33333334|places: drive home|Night clock runs at 1|"
[ "$order" = "$want" ] || { echo "unexpected order:"; echo "$order"; fail=1; }

"$murkel" prefs set MaxReachedNight 13 --data-dir "$work/dream" >/dev/null
"$murkel" prefs set Tutorial 1 --data-dir "$work/dream" >/dev/null
"$murkel" --headless --quiet --scene MurkelGameplay --script "$dream" --seconds 20 --seed 1 \
  --data-dir "$work/dream" --log-file "$work/dream.log"
log="$work/dream.log"
expect "$log" "Dream begins: night 13, DreamSeen_0_13"
expect "$log" "Dream ends: back in the house"
order=$(grep -o "Dream begins\|Dream ends\|event sent :reached_night_13" "$log" | tr '\n' '|')
[ "$order" = "Dream begins|Dream ends|event sent :reached_night_13|" ] ||
  { echo "the night did not go on after the dream: $order"; fail=1; }
seen=$("$murkel" prefs get DreamSeen_0_13 --data-dir "$work/dream")
[ "$seen" = "1" ] || { echo "the dream is not stored as seen: $seen"; fail=1; }

if [ "$fail" -ne 0 ]; then
  cut -f2,4- "$work/trips.log" | grep "places\|clock\|Dream" | head -40
  exit 1
fi
echo "places: attic, cellar, caves and the car trip at their clock speeds; the dream night goes on after its door"
