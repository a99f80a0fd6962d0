# Plays a hunt script in the game, headless, on a fresh save, and reads the log: the lines of
# EXPECT ("|"-separated) must appear in that order, none of FORBID may appear, and with NIGHT_KEY
# the saved "Night" must read that number at the end.
#   cmake -DMURKEL=<game> -DSCRIPT=<script> -DWORK=<dir> -DSECONDS=<s> [-DNIGHT=<n>] [-DSEED=<n>]
#         -DEXPECT="a|b" [-DFORBID="c|d"] [-DNIGHT_KEY=<n>] -P RunHuntScript.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../support/ScriptedRun.cmake)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
if(DEFINED NIGHT)
  execute_process(COMMAND "${MURKEL}" prefs set MaxReachedNight ${NIGHT} --data-dir "${WORK}/data"
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "could not store the night to play (${rc})")
  endif()
endif()
set(seed 1)
if(DEFINED SEED)
  set(seed ${SEED})
endif()
murkel_play(--no-tutorial --seed ${seed} --scene MurkelGameplay --script "${SCRIPT}" --seconds ${SECONDS})
string(REGEX MATCHALL "[^\n]*(Starting Hunt|Current main safe|Chasing|Hunt over|Calling Player Death|reached_night)[^\n]*" seen "${text}")
string(REPLACE ";" "\n  " seen "${seen}")
murkel_expect_in_order("${EXPECT}" "; the hunt's lines were:\n  ${seen}\nA changed order of random draws may name another room or time the hunt differently: replay the script by hand and adjust its walk.")
murkel_forbid("${FORBID}")

if(DEFINED NIGHT_KEY)
  murkel_expect_prefs("Night=${NIGHT_KEY}")
endif()
message(STATUS "${SCRIPT}: every expected line is in ${log}")
