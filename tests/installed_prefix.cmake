# cmake --install into a fresh prefix, then play the installed game.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${PREFIX}"
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status}): ${errors}")
endif()
execute_process(COMMAND bash "${SOURCE}/tests/installed_game_check.sh" "${PREFIX}/${BINDIR}/glacius"
                             "${PREFIX}/${DATADIR}/glacius"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the game installed in ${PREFIX} failed its check")
endif()
