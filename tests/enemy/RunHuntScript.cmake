# Plays a hunt script in the game, headless, on a fresh save, and reads the log: the lines of
# EXPECT ("|"-separated) must appear in that order, none of FORBID may appear, and with NIGHT_KEY
# the saved "Night" must read that number at the end.
#   cmake -DMURKEL=<game> -DSCRIPT=<script> -DWORK=<dir> -DSECONDS=<s> [-DNIGHT=<n>] [-DSEED=<n>]
#         -DEXPECT="a|b" [-DFORBID="c|d"] [-DNIGHT_KEY=<n>] -P RunHuntScript.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(log "${WORK}/log.txt")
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
execute_process(COMMAND "${MURKEL}" --headless --no-tutorial --seed ${seed} --scene MurkelGameplay --script "${SCRIPT}" --seconds ${SECONDS}
                        --data-dir "${WORK}/data" --log-file "${log}" --quiet
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the game ended with ${rc}; log: ${log}")
endif()
file(READ "${log}" text)

string(REPLACE "|" ";" expected "${EXPECT}")
set(from 0)
foreach(line IN LISTS expected)
  string(SUBSTRING "${text}" ${from} -1 rest)
  string(FIND "${rest}" "${line}" at)
  if(at EQUAL -1)
    string(REGEX MATCHALL "[^\n]*(Starting Hunt|Current main safe|Chasing|Hunt over|Calling Player Death|reached_night)[^\n]*" seen "${text}")
    string(REPLACE ";" "\n  " seen "${seen}")
    message(FATAL_ERROR "no \"${line}\" (after the lines before it) in ${log}; the hunt's lines were:\n  ${seen}\n"
                        "A changed order of random draws may name another room or time the hunt differently: "
                        "replay the script by hand and adjust its walk.")
  endif()
  string(LENGTH "${line}" length)
  math(EXPR from "${from} + ${at} + ${length}")
endforeach()

string(REPLACE "|" ";" forbidden "${FORBID}")
foreach(line IN LISTS forbidden)
  string(FIND "${text}" "${line}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "\"${line}\" should not be in ${log}")
  endif()
endforeach()

if(DEFINED NIGHT_KEY)
  execute_process(COMMAND "${MURKEL}" prefs get Night --data-dir "${WORK}/data" OUTPUT_VARIABLE night
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT night STREQUAL "${NIGHT_KEY}")
    message(FATAL_ERROR "the saved Night is '${night}', expected ${NIGHT_KEY}")
  endif()
endif()
message(STATUS "${SCRIPT}: every expected line is in ${log}")
