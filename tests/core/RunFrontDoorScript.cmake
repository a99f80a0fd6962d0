# Plays the way into the game headless from the start-up scene on a fresh save and reads the log:
# the lines of EXPECT ("|"-separated) must appear in that order.
#   cmake -DMURKEL=<game> -DSCRIPT=<script> -DWORK=<dir> -DSECONDS=<s> -DEXPECT="a|b" -P RunFrontDoorScript.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(log "${WORK}/log.txt")
execute_process(COMMAND "${MURKEL}" --headless --script "${SCRIPT}" --seconds ${SECONDS}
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
    message(FATAL_ERROR "no \"${line}\" (after the lines before it) in ${log}")
  endif()
  string(LENGTH "${line}" length)
  math(EXPR from "${from} + ${at} + ${length}")
endforeach()
message(STATUS "${SCRIPT}: every expected line is in ${log}")
