# Installs the build tree BUILD into WORK/installed, moves that tree to WORK/moved and runs the moved
# game headless on SCRIPT (a solo minute). Then, with the moved tree's station table taken away, the
# game must stop naming that very file: it reads the tables beside itself, nowhere else.
file(REMOVE_RECURSE ${WORK})

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${WORK}/installed
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc}): ${err}")
endif()
file(RENAME ${WORK}/installed ${WORK}/moved)
set(game ${WORK}/moved/bin/zorvex)
foreach(file bin/zorvex share/zorvex/stations.txt share/zorvex/texts.tsv)
  if(NOT EXISTS ${WORK}/moved/${file})
    message(FATAL_ERROR "the installed tree lacks ${file}")
  endif()
endforeach()

set(run ${game} --headless --data-dir ${WORK}/progress --clock 2026-12-23T10:00:00Z --seed 5)
execute_process(COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1 ${run} --script ${SCRIPT}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the moved game failed (${rc}): ${err}")
endif()
if(NOT out MATCHES "\"scene\":\"SAmpleScene\".*\"isStartGame\":true")
  message(FATAL_ERROR "the moved game's dump is not a solo run under way: ${out}")
endif()

file(RENAME ${WORK}/moved/share/zorvex/stations.txt ${WORK}/stations.txt)
execute_process(COMMAND ${run} --script ${SCRIPT} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 2 OR NOT err MATCHES "${WORK}/moved/share/zorvex/stations.txt")
  message(FATAL_ERROR "without its station table the moved game gave ${rc}: ${err}")
endif()
file(REMOVE_RECURSE ${WORK})
