# Plays a script in the game, headless, on a fresh save with the given ad network settings, then
# checks the log and the saved progress: the lines of EXPECT ("|"-separated) must appear in that
# order, none of FORBID may appear, and each "KEY=VALUE" of PREFS must be what `prefs get` prints.
#   cmake -DMURKEL=<game> -DSCRIPT=<script> -DADS=<settings> -DWORK=<dir> -DSECONDS=<s>
#         -DEXPECT="a|b" [-DFORBID="c|d"] [-DPREFS="K=V|K2=V2"] -P RunScriptedRun.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../support/ScriptedRun.cmake)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
murkel_play(--no-tutorial --scene MurkelGameplay --script "${SCRIPT}" --ads "${ADS}" --seconds ${SECONDS})
murkel_expect_in_order("${EXPECT}" "")
murkel_forbid("${FORBID}")
murkel_expect_prefs("${PREFS}")
message(STATUS "${SCRIPT}: every expected line is in ${log}; the saved progress is as expected")
