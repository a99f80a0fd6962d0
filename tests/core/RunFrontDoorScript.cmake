# Plays the way into the game headless from the start-up scene on a fresh save and reads the log:
# the lines of EXPECT ("|"-separated) must appear in that order.
#   cmake -DMURKEL=<game> -DSCRIPT=<script> -DWORK=<dir> -DSECONDS=<s> -DEXPECT="a|b" -P RunFrontDoorScript.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../support/ScriptedRun.cmake)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
murkel_play(--script "${SCRIPT}" --seconds ${SECONDS})
murkel_expect_in_order("${EXPECT}" "")
message(STATUS "${SCRIPT}: every expected line is in ${log}")
