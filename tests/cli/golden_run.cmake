# The golden run: plays tests/golden/game.keys headless, takes screenshots
# at many moments and the whole sound as a WAV, and hashes every file.
#   -DMODE=check  compares the hashes with tests/golden/game.sha256
#   -DMODE=write  writes them there (scripts/golden.sh does this with the
#                 binary of a chosen commit)
# Needs -DGLACIUS (the binary), -DPICTURES (its picture files) and -DWORK.
include(${CMAKE_CURRENT_LIST_DIR}/cli_common.cmake)
set(golden_dir "${CMAKE_CURRENT_LIST_DIR}/../golden")
if(NOT DEFINED HASHES)
  set(HASHES "${golden_dir}/game.sha256")
endif()
glacius_prepare_work_dir()

set(times 2 5 8 12 15 21 25 29 33 36 40 44 47 50 54 58 62 68 76 84 100 113 117 122 126 129 134 140)
set(arguments --headless --clock 12:34:56 --keys "${golden_dir}/game.keys" --until 145 --audio-out game.wav)
set(files)
foreach(t IN LISTS times)
  list(APPEND arguments --screenshot "${t}:at${t}.png")
  list(APPEND files "at${t}.png")
endforeach()
list(APPEND files game.wav)

execute_process(COMMAND "${GLACIUS}" ${arguments}
                WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE status ERROR_VARIABLE errors TIMEOUT 120)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the golden run ended with ${status}: ${errors}")
endif()

set(actual "")
foreach(f IN LISTS files)
  file(SHA256 "${WORK}/${f}" hash)
  string(APPEND actual "${hash}  ${f}\n")
endforeach()

if(MODE STREQUAL "write")
  set(origin "")
  if(DEFINED SOURCE)
    set(origin "# from ${SOURCE}\n")
  endif()
  file(WRITE "${HASHES}" "${origin}${actual}")
  message(STATUS "wrote ${HASHES}")
  return()
endif()

file(READ "${HASHES}" expected)
string(REGEX REPLACE "#[^\n]*\n" "" expected "${expected}")
if(NOT actual STREQUAL expected)
  string(REPLACE "\n" ";" actual_lines "${actual}")
  set(differ "")
  foreach(line IN LISTS actual_lines)
    string(FIND "${expected}" "${line}\n" at)
    if(line AND at EQUAL -1)
      string(REGEX REPLACE "^[0-9a-f]+  " "" name "${line}")
      string(APPEND differ " ${name}")
    endif()
  endforeach()
  message(FATAL_ERROR "the golden run differs from ${HASHES} in:${differ}\n"
                      "(the files are in ${WORK}; scripts/golden.sh COMMIT regenerates the hashes)")
endif()
