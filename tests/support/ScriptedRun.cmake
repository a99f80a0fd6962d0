# What the scripted-run checks share (included by the cmake -P runners of tests/*/Run*.cmake):
# play the game headless into a log, then read the log and the saved progress.

# Prepares the save in ${WORK}/data: each "KEY=VALUE" of `pairs` ("|"-separated) is given to
# `murkel prefs set`.
function(murkel_prepare_save pairs)
  string(REPLACE "|" ";" prefs "${pairs}")
  foreach(pair IN LISTS prefs)
    string(REPLACE "=" ";" kv "${pair}")
    execute_process(COMMAND "${MURKEL}" prefs set ${kv} --data-dir "${WORK}/data" RESULT_VARIABLE rc OUTPUT_QUIET)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "could not prepare the save (${pair}): ${rc}")
    endif()
  endforeach()
endfunction()

# Runs MURKEL with the given arguments, writing its log to ${WORK}/log.txt; sets `log` and `text`
# in the caller.
function(murkel_play)
  set(log "${WORK}/log.txt")
  execute_process(COMMAND "${MURKEL}" --headless ${ARGN} --data-dir "${WORK}/data" --log-file "${log}" --quiet
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the game ended with ${rc}; log: ${log}")
  endif()
  file(READ "${log}" text)
  set(log "${log}" PARENT_SCOPE)
  set(text "${text}" PARENT_SCOPE)
endfunction()

# The lines of `expect` ("|"-separated) must stand in `text` in that order; `hint` is added to the
# failure message.
function(murkel_expect_in_order expect hint)
  string(REPLACE "|" ";" expected "${expect}")
  set(from 0)
  foreach(line IN LISTS expected)
    string(SUBSTRING "${text}" ${from} -1 rest)
    string(FIND "${rest}" "${line}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "no \"${line}\" (after the lines before it) in ${log}${hint}")
    endif()
    string(LENGTH "${line}" length)
    math(EXPR from "${from} + ${at} + ${length}")
  endforeach()
endfunction()

# None of the lines of `forbid` ("|"-separated) may stand in `text`.
function(murkel_forbid forbid)
  string(REPLACE "|" ";" forbidden "${forbid}")
  foreach(line IN LISTS forbidden)
    string(FIND "${text}" "${line}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "\"${line}\" should not be in ${log}")
    endif()
  endforeach()
endfunction()

# Each "KEY=VALUE" of `pairs` ("|"-separated) must be what `murkel prefs get KEY` prints.
function(murkel_expect_prefs pairs)
  string(REPLACE "|" ";" prefs "${pairs}")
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
endfunction()

# Plays a night of the gameplay scene on a fresh save prepared with `pairs` (see
# murkel_prepare_save), with SCRIPT when it is defined, for SECONDS; sets `log` and `text`.
macro(murkel_play_night pairs)
  file(REMOVE_RECURSE "${WORK}")
  file(MAKE_DIRECTORY "${WORK}")
  murkel_prepare_save("${pairs}")
  set(script_args)
  if(DEFINED SCRIPT)
    set(script_args --script "${SCRIPT}")
  endif()
  murkel_play(--scene MurkelGameplay ${script_args} --seconds ${SECONDS})
endmacro()
