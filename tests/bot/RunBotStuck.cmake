# A night whose time stands still (the time scale held at 0, as nothing in the game would leave it)
# must be caught: the bot's run stops 600 s of game time later, names the night, the frame and the
# seed, and ends with status 1.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(WRITE "${WORK}/freeze.json" [=[{ "steps": [ { "at": 20.0, "do": "timeScale", "value": 0 } ] }]=])
execute_process(COMMAND "${MURKEL}" --headless --bot --nights 2 --seed 5 --scene MurkelGameplay --no-tutorial
                        --script "${WORK}/freeze.json" --data-dir "${WORK}/data" --log-file "${WORK}/log.txt"
                RESULT_VARIABLE rc OUTPUT_VARIABLE table ERROR_VARIABLE said)
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "a frozen night ended the run with ${rc}, not 1; log: ${WORK}/log.txt")
endif()
if(NOT said MATCHES "nothing advanced for 600 s in night 1, at frame 3[0-9][0-9][0-9][0-9] \\(seed 5\\)")
  message(FATAL_ERROR "the stuck night is not reported with its night, frame and seed: ${said}")
endif()
if(NOT table MATCHES "stuck[ |]+night 1, frame 3[0-9]+")
  message(FATAL_ERROR "the table does not show the stuck night:\n${table}")
endif()
