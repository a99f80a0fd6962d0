# The bot makes popcorn through the microwave as a player does: it takes a bag, opens the door, puts
# the bag in, shuts the door, starts the run and waits for it without stopping it; the run pops the
# popcorn. Twenty nights of seed 1 hand the popcorn chore out more than once.
include(${CMAKE_CURRENT_LIST_DIR}/../support/ScriptedRun.cmake)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
murkel_play(--bot --nights 20 --seed 1)
murkel_expect_in_order("Started Popcorn Quest|bot: going to #1 Make Popcorn at Popcorn_|Popcorn picked up.|bot: going to open the microwave's door|bot: pressing Use button (use MicrowaveDoor)|bot: going to put the popcorn in the microwave|bot: pressing Use button (use MicrowavePlacingSpot)|bot: going to shut the microwave's door|bot: pressing Use button (use MicrowaveDoor)|bot: going to start the microwave|Microwave running: Popcorn|bot: waiting for the microwave to finish|Microwave done|Popcorn Complete" " (seed 1 hands the popcorn chore out as the first row on night 7)")
murkel_forbid("Microwave stopped|Microwave running: empty|Make Popcorn for this night|bot: stuck")
