# Plays a script in the game, headless, on a fresh save with the given ad network settings, then
# checks the log and the saved progress: the lines of EXPECT ("|"-separated) must appear in that
# order, none of FORBID may appear, and each "KEY=VALUE" of PREFS must be what `prefs get` prints.
#   cmake -DMURKEL=<game> -DSCRIPT=<script> -DADS=<settings> -DWORK=<dir> -DSECONDS=<s>
#         -DEXPECT="a|b" [-DFORBID="c|d"] [-DPREFS="K=V|K2=V2"] -P RunScriptedRun.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(log "${WORK}/log.txt")
execute_process(COMMAND "${MURKEL}" --headless --no-tutorial --scene MurkelGameplay --script "${SCRIPT}" --ads "${ADS}"
                        --seconds ${SECONDS} --data-dir "${WORK}/data" --log-file "${log}" --quiet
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
    message(FATAL_ERROR "no \"${line}\" (after the lines before it) in ${log}")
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

string(REPLACE "|" ";" prefs "${PREFS}")
foreach(pair IN LISTS prefs)
  string(REPLACE "=" ";" kv "${pair}")
  list(GET kv 0 key)
  list(GET kv 1 want)
  execute_process(COMMAND "${MURKEL}" prefs get ${key} --data-dir "${WORK}/data" OUTPUT_VARIABLE got
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT got STREQUAL "${want}")
    message(FATAL_ERROR "the saved ${key} is '${got}', expected ${want}")
  endif()
endforeach()
message(STATUS "${SCRIPT}: every expected line is in ${log}; the saved progress is as expected")
