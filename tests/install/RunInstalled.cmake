# Runs an installed orra-host headless from a folder outside the build and source trees and fails unless it exits
# with 0, reports no problem of its own on standard error and prints every text in EXPECT.
function(run_installed_host executable folder)
  cmake_parse_arguments(ARG "" "" "ARGUMENTS;EXPECT" ${ARGN})
  execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${executable} ${ARG_ARGUMENTS} --print
    WORKING_DIRECTORY ${folder} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 120)
  if(NOT result EQUAL 0 OR errors MATCHES "orra-host:")
    message(FATAL_ERROR "${executable} ${ARG_ARGUMENTS} --print exited with ${result}:\n${errors}")
  endif()
  foreach(text IN LISTS ARG_EXPECT)
    string(FIND "${output}" "${text}" position)
    if(position EQUAL -1)
      message(FATAL_ERROR "${executable} did not print \"${text}\":\n${output}")
    endif()
  endforeach()
endfunction()

function(run_checked)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed with ${result}:\n${output}")
  endif()
endfunction()
