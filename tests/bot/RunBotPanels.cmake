# The safe's keypad and the computer's password panel, opened under the bot: it closes each at once
# and goes on with the night.
include(${CMAKE_CURRENT_LIST_DIR}/../support/ScriptedRun.cmake)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(WRITE "${WORK}/panels.json" [=[
{ "steps": [
  { "at": 9.0, "do": "call", "object": "TaskManager", "component": "TaskManager", "operation": "StartTasks" },
  { "at": 12.0, "do": "call", "object": "Safe", "component": "OpenSafe", "operation": "Interaction" },
  { "at": 16.0, "do": "call", "object": "Computer", "component": "ComputerManager", "operation": "Interaction" }
] }
]=])
murkel_play(--scene MurkelGameplay --no-tutorial --bot --seed 1 --script "${WORK}/panels.json" --seconds 40)
murkel_expect_in_order("step 1: call Safe.OpenSafe.Interaction|bot: pressing Close button (close the safe's keypad)|Computer asks for its password|bot: pressing Close button (close the computer's password panel)|bot: pressing Use button" "")
