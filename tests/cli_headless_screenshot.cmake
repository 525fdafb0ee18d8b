# Runs the real binary as a user would: a headless run with a screenshot, and
# a bad key script.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(GLOB pictures "${PICTURES}/*.pix")
file(COPY ${pictures} DESTINATION "${WORK}")

execute_process(COMMAND "${GLACIUS}" --headless --until 1 --screenshot 0.5:s.png
                WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "headless run ended with ${status}: ${errors}")
endif()
file(READ "${WORK}/s.png" header LIMIT 24 HEX)
string(SUBSTRING "${header}" 32 16 size)
if(NOT size STREQUAL "00000140000000c8")
  message(FATAL_ERROR "s.png is not 320x200: ${header}")
endif()

file(WRITE "${WORK}/bad.keys" "0.5 Enter\n1 Ctrl-Q\n")
execute_process(COMMAND "${GLACIUS}" --headless --until 1 --keys bad.keys
                WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 2 OR NOT errors MATCHES "bad.keys:2: ")
  message(FATAL_ERROR "a bad key script gave status ${status} and: ${errors}")
endif()
