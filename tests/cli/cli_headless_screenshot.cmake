# Runs the real binary as a user would: a headless run with a screenshot, and
# a bad key script.
include(${CMAKE_CURRENT_LIST_DIR}/cli_common.cmake)
glacius_prepare_work_dir()

execute_process(COMMAND "${GLACIUS}" --headless --until 1 --screenshot 0.5:s.png
                WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "headless run ended with ${status}: ${errors}")
endif()
glacius_expect_320x200_png("${WORK}/s.png")

file(WRITE "${WORK}/bad.keys" "0.5 Enter\n1 Ctrl-Q\n")
execute_process(COMMAND "${GLACIUS}" --headless --until 1 --keys bad.keys
                WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 2 OR NOT errors MATCHES "bad.keys:2: ")
  message(FATAL_ERROR "a bad key script gave status ${status} and: ${errors}")
endif()
