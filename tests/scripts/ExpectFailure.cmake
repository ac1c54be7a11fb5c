# Runs the game and checks it fails as a user should see it: the exit code, a message on stderr of the
# given number of lines, and nothing left behind where asked.
#   cmake -DEXE=zorvex -DARGS="a;b" -DEXIT=2 -DMESSAGE=regex [-DLINES=1] [-DSTDOUT=/dev/full]
#         [-DUNSET="DISPLAY;..."] [-DABSENT=dir] -P ExpectFailure.cmake
# ARGS and UNSET are joined with "|" (a CMake list cannot carry an empty argument: give "--opt=").
string(REPLACE "|" ";" ARGS "${ARGS}")
string(REPLACE "|" ";" UNSET "${UNSET}")
set(args ${ARGS})
set(env "")
foreach(v IN LISTS UNSET)
  list(APPEND env "--unset=${v}")
endforeach()
if(NOT STDOUT)
  set(STDOUT /dev/null)
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env ${env} ${EXE} ${args}
                RESULT_VARIABLE code ERROR_VARIABLE err OUTPUT_FILE ${STDOUT})
if(NOT code EQUAL EXIT)
  message(FATAL_ERROR "exit ${code}, expected ${EXIT}; stderr:\n${err}")
endif()
if(NOT err MATCHES "${MESSAGE}")
  message(FATAL_ERROR "stderr does not say '${MESSAGE}':\n${err}")
endif()
if(LINES)
  string(REGEX MATCHALL "\n" breaks "${err}")
  list(LENGTH breaks n)
  if(NOT n EQUAL LINES)
    message(FATAL_ERROR "${n} lines on stderr, expected ${LINES}:\n${err}")
  endif()
endif()
if(ABSENT AND EXISTS ${ABSENT})
  message(FATAL_ERROR "${ABSENT} was created")
endif()
