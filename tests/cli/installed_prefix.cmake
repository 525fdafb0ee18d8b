# cmake --install into a fresh prefix, then play the installed game.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${PREFIX}"
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status}): ${errors}")
endif()
execute_process(COMMAND bash "${SOURCE}/tests/cli/installed_game_check.sh" "${PREFIX}/${BINDIR}/glacius"
                             "${PREFIX}/${DATADIR}/glacius"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the game installed in ${PREFIX} failed its check")
endif()

# Every link of the installed documents leads to an installed file: the
# README's links to docs/ are followed where the package puts them.
file(GLOB_RECURSE documents "${PREFIX}/${DOCDIR}/*.md")
if(NOT documents)
  message(FATAL_ERROR "no documents installed in ${PREFIX}/${DOCDIR}")
endif()
foreach(document ${documents})
  file(READ "${document}" text)
  get_filename_component(folder "${document}" DIRECTORY)
  string(REGEX MATCHALL "\\]\\([^)]+\\)" links "${text}")
  foreach(link ${links})
    string(REGEX REPLACE "^\\]\\(([^)#]*).*$" "\\1" target "${link}")
    if(target STREQUAL "" OR target MATCHES "^[a-z]+:")
      continue()  # a link within the page, or a web address
    endif()
    if(NOT EXISTS "${folder}/${target}")
      file(RELATIVE_PATH shown "${PREFIX}" "${document}")
      message(FATAL_ERROR "${shown} links to ${target}, which is not installed")
    endif()
  endforeach()
endforeach()
