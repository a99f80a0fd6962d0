# Plays a night in the game, headless, on a save prepared with PREFS ("KEY=VALUE|..."), and reads
# the log: the lines of EXPECT ("|"-separated) must stand in that order, no line of FORBID at all.
#   cmake -DMURKEL=<game> -DWORK=<dir> -DSECONDS=<s> -DPREFS=<...> [-DSCRIPT=<script>]
#         -DEXPECT=<...> [-DFORBID=<...>] -P RunCaptionScript.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../support/ScriptedRun.cmake)
murkel_play_night("${PREFS}")
murkel_expect_in_order("${EXPECT}" "")
if(DEFINED FORBID)
  murkel_forbid("${FORBID}")
endif()
message(STATUS "every expected line is in ${log}")
