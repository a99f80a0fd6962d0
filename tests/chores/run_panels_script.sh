#!/bin/sh
# Plays the safe and the computer in the gameplay scene headless and checks their logs: a wrong
# code then the right one on the safe's keypad, each with the enemy's anger before and after (70
# up, then 30 down), the bomb taken from the opened safe; the computer's panel stopping the clock,
# a wrong then the right password, the start-up in its order with the throw-back, the screen
# switched on at the horn, and one conversation, a second use doing nothing. Neither the safe's
# code nor the computer's password (read from the scene) may appear in either log.
# Usage: run_panels_script.sh MURKEL SAFE_SCRIPT COMPUTER_SCRIPT SCENE_FILE
set -eu
murkel="$1"
safe_script="$2"
computer_script="$3"
scene="$4"
work=$(mktemp -d "${TMPDIR:-/tmp}/murkel-panels-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail=0

. "$(dirname "$0")/../support/log_in_order.sh"

"$murkel" --headless --no-tutorial --quiet --scene MurkelGameplay --script "$safe_script" --seconds 16 \
  --data-dir "$work/safe" --log-file "$work/safe.log"
cat > "$work/safe.expected" <<'LINES'
press UseButton
Safe code wrong: enemy anger [0-9.]* -> [0-9.]*$
key Alpha4 pressed
Safe unlocked: enemy anger [0-9.]* -> [0-9.]*$
Bomb picked up\.
LINES
in_order "$work/safe.log" "$work/safe.expected"
# The anger's changes: 70 up for the wrong code, 30 down (not below 0) for the right one, and the
# right one starts from at least what the wrong one left.
grep -o "Safe code wrong: enemy anger .*\|Safe unlocked: enemy anger .*" "$work/safe.log" | awk '
  { before = $(NF - 2); after = $NF }
  /wrong/ { wrong++; if (after != before + 70) { print "wrong code: " $0 " is not 70 up"; bad = 1 }; left = after }
  /unlocked/ { right++; want = before - 30; if (want < 0) want = 0
               if (after != want) { print "right code: " $0 " is not 30 down"; bad = 1 }
               if (before < left) { print "the anger fell between the codes: " $0; bad = 1 } }
  END { if (wrong != 1 || right != 1) { print "expected one wrong and one right code, got " wrong + 0 " and " right + 0; bad = 1 }
        exit bad }' || fail=1
wrong_count=$(grep -c "Safe code wrong" "$work/safe.log" || true)
if [ "$wrong_count" -ne 1 ]; then
  echo "the key pressed during the block counted: $wrong_count wrong codes"
  fail=1
fi

"$murkel" --headless --no-tutorial --quiet --scene MurkelGameplay --script "$computer_script" --seconds 25 \
  --data-dir "$work/computer" --log-file "$work/computer.log"
cat > "$work/computer.expected" <<'LINES'
Computer asks for its password
Night clock runs at 0
Computer password wrong
Computer password accepted
Computer start-up: breaker
Night clock runs at 1
Computer start-up: static and sparks
Computer switched on
Computer start-up: horn blast
Computer start-up: black-out
Computer start-up: the jolt threw the player [1-9][0-9.]* m back
Computer start-up: recovery
Computer start-up: done
Conversation started: Computer
Night clock runs at 0
Conversation Computer choice 1: Computer_ReadOn
Conversation ended: Computer
Night clock runs at 1
a second use does nothing
LINES
in_order "$work/computer.log" "$work/computer.expected"
talks=$(grep -c "Conversation started: Computer" "$work/computer.log" || true)
if [ "$talks" -ne 1 ]; then
  echo "the computer's conversation started $talks times, expected once"
  fail=1
fi
# The times between the start-up's steps, from the log's game-time column.
awk -F'\t' '
  /Computer start-up: breaker/ { t0 = $2 }
  /Computer start-up: static and sparks/ { s = $2 - t0 }
  /Computer switched on/ { on = $2 - t0 }
  /Computer start-up: horn blast/ { h = $2 - t0 }
  /Computer start-up: black-out/ { b = $2 - t0 }
  /Computer start-up: recovery/ { r = $2 - t0 }
  /Computer start-up: done/ { d = $2 - t0 }
  function near(got, want, what) { if (got < want - 0.05 || got > want + 0.1) { print what " at " got " s, expected " want; bad = 1 } }
  END { near(s, 1, "static"); near(on, 3.5, "screen on"); near(h, 3.5, "horn"); near(b, 3.7, "black-out");
        near(r, 4.7, "recovery"); near(d, 6.1, "done"); exit bad }' "$work/computer.log" || fail=1

# The secrets come from the scene and never reach the log.
code=$(sed -n 's/.*"correctCode": "\([^"]*\)".*/\1/p' "$scene")
password=$(sed -n 's/.*"password": "\([^"]*\)".*/\1/p' "$scene")
if [ -z "$code" ] || [ -z "$password" ]; then
  echo "no safe code or computer password in $scene"
  fail=1
fi
for secret in "$code" "$password"; do
  if [ -n "$secret" ] && grep -q -- "$secret" "$work/safe.log" "$work/computer.log"; then
    echo "a secret of the scene is in the log"
    fail=1
  fi
done

if [ "$fail" -ne 0 ]; then
  grep -E "Safe|Bomb|Computer|Conversation|Night clock" "$work/safe.log" "$work/computer.log" | cut -f2,5-
  exit 1
fi
grep -E "Safe |Bomb|Computer|Conversation|Night clock" "$work/safe.log" "$work/computer.log" | sed 's/^[^:]*://' | cut -f2,5-
