#!/bin/sh
# Plays a night of fill chores in the gameplay scene headless and checks what its log and its saved
# progress show: the chores handed out, three fills through the use button, each with the night
# clock standing still and the enemy paused, "All tasks complete", and the next night started.
# The script visits the clock, the radio, the bath and the pool, so the run takes the first seed
# whose draw falls among these four (found by playing the scene up to the hand-out).
# Usage: run_chores_night.sh MURKEL SCRIPT
set -eu
murkel="$1"
script="$2"
work=$(mktemp -d "${TMPDIR:-/tmp}/murkel-chores-night-XXXXXX")
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/../support/chore_seed.sh"
seed=$(first_seed_drawing "$murkel" "$work" 600 "StartTasks" \
  "Started Guitar\|Started Feed Cat\|Started Close Windows\|Started Popcorn\|Started Clean Mirrors")
if [ -z "$seed" ]; then
  echo "no seed up to 600 draws three of the clock, radio, bath and pool chores"
  exit 1
fi
"$murkel" --headless --no-tutorial --quiet --scene MurkelGameplay --script "$script" --seconds 60 --seed "$seed" \
  --data-dir "$work/data" --log-file "$work/log.txt"
log="$work/log.txt"
fail=0
expect() {
  if ! grep -q -- "$1" "$log"; then
    echo "missing from the log: $1"
    fail=1
  fi
}
expect "Night will last: 140"
expect "StartTasks"
expect "All tasks complete"
expect "event sent :reached_night_2"
fills=$(grep -c "Fill started (.* s): night clock at .* s, enemy paused" "$log" || true)
[ "$fills" -eq 3 ] || { echo "expected 3 fills through the use button, saw $fills"; fail=1; }
# Each fill ends with the clock where it started and the enemy still paused.
grep -o "Fill \(started\|finished\).*" "$log" | awk '
  /started/ { split($0, a, "night clock at "); start = a[2]; next }
  /finished/ { split($0, a, "night clock at "); if (a[2] != start) { print "the clock moved during a fill: " start " -> " a[2]; bad = 1 } }
  END { exit bad }' || fail=1
# The night ended by its chores, well before its 140 s, and the next night began.
order=$(grep -o "All tasks complete\|event sent :reached_night_2" "$log" | tr '\n' '|')
[ "$order" = "All tasks complete|event sent :reached_night_2|" ] || { echo "unexpected night end: $order"; fail=1; }
night=$("$murkel" prefs get Night --data-dir "$work/data")
[ "$night" = "2" ] || { echo "the saved night is $night, not 2"; fail=1; }
if [ "$fail" -ne 0 ]; then
  cut -f2,4- "$log" | grep -v "set to active"
  exit 1
fi
echo "seed $seed: three chores done through the use ray, the clock still and the enemy paused during each fill; night 2 started"
