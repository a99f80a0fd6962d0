#!/bin/sh
# Plays the Office key script in the gameplay scene headless and checks the log: the enemy's path
# into the Office is blocked while the door is locked, a try without the key says "Locked", the
# player takes the key from the garage workbench, opens the door with it (the path goes through
# now), walks onto the Office carpet and drops the key, and the path still goes through the open
# doorway.
# Usage: run_office_key_script.sh MURKEL SCRIPT
set -eu
murkel="$1"
script="$2"
work=$(mktemp -d "${TMPDIR:-/tmp}/murkel-office-key-XXXXXX")
trap 'rm -rf "$work"' EXIT
"$murkel" --headless --no-tutorial --quiet --scene MurkelGameplay --script "$script" --seconds 25 \
  --data-dir "$work/data" --log-file "$work/log.txt"
log="$work/log.txt"
. "$(dirname "$0")/../support/log_in_order.sh"
# The events in the order they must happen, one pattern a line, each matched after the previous.
cat > "$work/expected" <<'LINES'
Path hallway to the Office: blocked
	Locked$
Office key picked up\.
Path hallway to the Office: complete
Footsteps on carpet
Office key dropped\.
Path hallway to the Office: complete
LINES
fail=0
in_order "$log" "$work/expected"
locked=$(grep -c "	Locked$" "$log" || true)
if [ "$locked" -ne 1 ]; then
  echo "\"Locked\" logged $locked times, expected once (the try without the key)"
  fail=1
fi
if [ "$fail" -ne 0 ]; then
  cut -f2,4- "$log" | grep -v Footsteps
  exit 1
fi
grep -E "Path hallway|Locked$|Office key" "$log" | cut -f2,5-
