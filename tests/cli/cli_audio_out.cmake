# Runs the real binary headless with --audio-out: the WAV file holds the
# whole run, and a file that cannot be written is an error before the run.
include(${CMAKE_CURRENT_LIST_DIR}/cli_common.cmake)
glacius_prepare_work_dir()

execute_process(COMMAND "${GLACIUS}" --headless --until 3 --audio-out t.wav --clock 12:00:00
                WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE status ERROR_VARIABLE errors TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "headless run with --audio-out ended with ${status}: ${errors}")
endif()
file(READ "${WORK}/t.wav" header LIMIT 44 HEX)
string(SUBSTRING "${header}" 0 8 riff)
string(SUBSTRING "${header}" 16 16 wave)
string(SUBSTRING "${header}" 40 16 format)  # PCM, mono, 48000 Hz
if(NOT riff STREQUAL "52494646" OR NOT wave STREQUAL "57415645666d7420" OR NOT format STREQUAL "0100010080bb0000")
  message(FATAL_ERROR "t.wav has no valid header: ${header}")
endif()
file(SIZE "${WORK}/t.wav" bytes)
# Three seconds at 96000 bytes a second, and the fade after the end.
math(EXPR expected "44 + 2 * (3 * 48000 + 64)")
if(NOT bytes EQUAL expected)
  message(FATAL_ERROR "t.wav has ${bytes} bytes, not ${expected}")
endif()

execute_process(COMMAND "${GLACIUS}" --headless --until 1 --audio-out no/such/dir/t.wav
                WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE status ERROR_VARIABLE errors TIMEOUT 60)
if(NOT status EQUAL 2 OR NOT errors MATCHES "cannot write \"no/such/dir/t.wav\"")
  message(FATAL_ERROR "an unwritable --audio-out gave status ${status} and: ${errors}")
endif()
