# Runs a command and passes when it ends with the status STATUS and its output (standard output and error
# together, without the blanks around them) matches the regular expression SAIDA ("^$": no output at all).
#   cmake -DSTATUS=n -DSAIDA=regex -P espera.cmake PROGRAM ARGS...
# An argument that is a list stands for its items, as a generator expression's value does.
set(comando "")
set(depois_do_script OFF)
math(EXPR ultimo "${CMAKE_ARGC} - 1")
foreach(i RANGE 1 ${ultimo})
  if(depois_do_script)
    list(APPEND comando "${CMAKE_ARGV${i}}")
  elseif(CMAKE_ARGV${i} STREQUAL "-P")
    math(EXPR script "${i} + 1")
  elseif(DEFINED script AND i EQUAL script)
    set(depois_do_script ON)
  endif()
endforeach()
if(NOT comando)
  message(FATAL_ERROR "espera.cmake: no command to run")
endif()

execute_process(COMMAND ${comando} RESULT_VARIABLE status OUTPUT_VARIABLE saida ERROR_VARIABLE saida)
string(STRIP "${saida}" saida)
message("${saida}")
if(NOT "${status}" STREQUAL "${STATUS}")
  message(FATAL_ERROR "ended with status ${status}, not ${STATUS}")
endif()
if(NOT saida MATCHES "${SAIDA}")
  message(FATAL_ERROR "its output does not match: ${SAIDA}")
endif()
