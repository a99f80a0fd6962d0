# Sourced by the scripted chore runs: finds the first seed whose chore hand-out suits a run, by
# playing the gameplay scene headless up to the hand-out with each seed in turn.
#   first_seed_drawing MURKEL WORK MAX WANTED [UNWANTED]
# prints the first seed from 1 to MAX whose log matches the grep pattern WANTED and, when given,
# not UNWANTED; prints nothing when none does.
first_seed_drawing() {
  _murkel="$1" _work="$2" _max="$3" _wanted="$4" _unwanted="${5:-}"
  cat > "$_work/handout.json" <<'JSON'
{ "steps": [
  { "at": 9.0, "do": "call", "object": "TaskManager", "component": "TaskManager", "operation": "StartTasks" },
  { "at": 9.1, "do": "quit" } ] }
JSON
  for _s in $(seq 1 "$_max"); do
    rm -rf "$_work/probe"
    "$_murkel" --headless --no-tutorial --quiet --scene MurkelGameplay --script "$_work/handout.json" --seconds 10 \
      --seed "$_s" --data-dir "$_work/probe" --log-file "$_work/probe.log"
    if grep -q "$_wanted" "$_work/probe.log" && { [ -z "$_unwanted" ] || ! grep -q "$_unwanted" "$_work/probe.log"; }; then
      echo "$_s"
      return 0
    fi
  done
}
