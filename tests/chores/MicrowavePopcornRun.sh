#!/bin/sh
# Plays the popcorn chore through the microwave in the gameplay scene headless and checks its log:
# the chore handed out, the bag taken and put in through the use button, the door opened and shut,
# the run started with the bag inside, the door locked when tried during the run, the run over and
# "Popcorn Complete" with its row done. The run takes the first seed whose hand-out draws the
# popcorn chore (found by playing the scene up to the hand-out).
# Usage: MicrowavePopcornRun.sh MURKEL SCRIPT
set -eu
murkel="$1"
script="$2"
work=$(mktemp -d "${TMPDIR:-/tmp}/murkel-popcorn-XXXXXX")
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/../support/chore_seed.sh"
seed=$(first_seed_drawing "$murkel" "$work" 200 "Started Popcorn Quest")
if [ -z "$seed" ]; then
  echo "no seed up to 200 draws the popcorn chore"
  exit 1
fi
"$murkel" --headless --no-tutorial --quiet --scene MurkelGameplay --script "$script" --seconds 40 --seed "$seed" \
  --data-dir "$work/data" --log-file "$work/log.txt"
log="$work/log.txt"
# The lines that must stand in the log, in this order.
order=$(grep -o "Started Popcorn Quest\|Popcorn picked up\.\|Microwave running: [A-Za-z]*\|Locked\|Microwave done\|Popcorn Complete\|popcorn run over\|Microwave stopped" "$log" | tr '\n' '|')
want="Started Popcorn Quest|Popcorn picked up.|Popcorn picked up.|Microwave running: Popcorn|Locked|Microwave done|Popcorn Complete|popcorn run over|"
if [ "$order" != "$want" ]; then
  echo "expected, in order: $want"
  echo "the log has:        $order"
  cut -f2,4- "$log" | grep -v "set to active"
  exit 1
fi
echo "seed $seed: the popcorn chore done through the microwave, the door locked while it ran"
