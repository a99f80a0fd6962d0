#!/bin/sh
# Plays the walk script in the gameplay scene headless and checks what its log shows: the ground
# changing from the Main Room's wood to the Kitchen's tiles and the Garage's concrete, and the
# garage light switch doing its effect when the use button is pressed.
# Usage: run_walk_script.sh MURKEL SCRIPT
set -eu
murkel="$1"
script="$2"
work=$(mktemp -d "${TMPDIR:-/tmp}/murkel-player-walk-XXXXXX")
trap 'rm -rf "$work"' EXIT
"$murkel" --headless --no-tutorial --quiet --scene MurkelGameplay --script "$script" --seconds 20 \
  --data-dir "$work/data" --log-file "$work/log.txt"
log="$work/log.txt"
fail=0
expect() {
  if ! grep -q -- "$1" "$log"; then
    echo "missing from the log: $1"
    fail=1
  fi
}
expect "Footsteps on wood"
expect "Footsteps on tile"
expect "Footsteps on concrete"
expect "script .* step .*: press UseButton"
expect "Garage light switch used, played ui_click.wav, switched on Work light (Garage)"
# The grounds come in the order walked: wood, then tile, then the garage's concrete last.
order=$(grep -o "Footsteps on [a-z]*" "$log" | awk '{print $3}' | uniq | tr '\n' ' ')
case "$order" in
  "wood tile "*"concrete ") ;;
  *) echo "grounds in an unexpected order: $order"; fail=1 ;;
esac
if [ "$fail" -ne 0 ]; then
  cut -f2,4- "$log"
  exit 1
fi
echo "grounds walked: $order"
