# The README's pictures in docs/ must be what scripts/readme-pictures.sh
# draws with this build, each as a 640x480 window shows the game.
file(REMOVE_RECURSE "${WORK}")
execute_process(COMMAND bash "${SOURCE}/scripts/readme-pictures.sh" "${GLACIUS}" "${WORK}" "${ENLARGE}"
                RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "scripts/readme-pictures.sh failed (${status}): ${errors}")
endif()
foreach(picture title.png machine.png)
  # The width and height of the PNG's header, as hex.
  file(READ "${WORK}/${picture}" size OFFSET 16 LIMIT 8 HEX)
  if(NOT size STREQUAL "00000280000001e0")
    message(FATAL_ERROR "scripts/readme-pictures.sh drew ${picture} at another size than 640x480 (${size})")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}/${picture}" "${SOURCE}/docs/${picture}"
                  RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "docs/${picture} is not what the game draws now: run ./scripts/readme-pictures.sh "
                        "and commit docs/")
  endif()
endforeach()
