# Plays three nights with the bot on a fresh save, from the title card, and checks the way it took
# (the menu's Play, the intro skipped, the first night's lesson, chores walked to and used, a
# visitor answered) and the run's table.
include(${CMAKE_CURRENT_LIST_DIR}/../support/ScriptedRun.cmake)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(log "${WORK}/log.txt")
execute_process(COMMAND "${MURKEL}" --headless --bot --nights 3 --seed 3 --data-dir "${WORK}/data" --log-file "${log}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE table)
message("${table}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the bot's run ended with ${rc}; log: ${log}")
endif()
file(READ "${log}" text)
murkel_expect_in_order("bot: in the scene MENU|bot: pressing Play button|bot: in the scene Intro|bot: pressing Skip button|bot: in the scene MurkelGameplay|bot: going to #1|bot: pressing Use button|bot: night ended|bot: going to the front door: a visitor knocks|bot: pressing Continue area|bot: night ended|bot: night ended" "")
murkel_forbid("bot: stuck|cannot be pressed")
foreach(row "nights ended[ |]+3 " "nights finished[ |]+3 " "by their chores[ |]+[1-9]" "stuck[ |]+no ")
  if(NOT table MATCHES "${row}")
    message(FATAL_ERROR "the table has no row matching \"${row}\"")
  endif()
endforeach()
