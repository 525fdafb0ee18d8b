# The manual page renders with man(1) without a warning.
execute_process(COMMAND man --warnings -l "${MANUAL}" RESULT_VARIABLE status OUTPUT_VARIABLE page
                ERROR_VARIABLE warnings)
if(NOT status EQUAL 0 OR NOT warnings STREQUAL "" OR NOT page MATCHES "EXIT STATUS")
  message(FATAL_ERROR "man -l ${MANUAL} (status ${status}): ${warnings}")
endif()
