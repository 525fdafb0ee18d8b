# The README's pictures in docs/ must be what scripts/readme-pictures.sh
# draws with this build.
file(REMOVE_RECURSE "${WORK}")
execute_process(COMMAND bash "${SOURCE}/scripts/readme-pictures.sh" "${GLACIUS}" "${WORK}"
                RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "scripts/readme-pictures.sh failed (${status}): ${errors}")
endif()
foreach(picture title.png machine.png)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}/${picture}" "${SOURCE}/docs/${picture}"
                  RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "docs/${picture} is not what the game draws now: run ./scripts/readme-pictures.sh "
                        "and commit docs/")
  endif()
endforeach()
