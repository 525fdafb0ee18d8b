# A recording kept in tests/recordings replays to the outcome it holds: the
# replay exits with the status its outcome lines tell, and stderr tells of
# no other version and no other way (the internal-error screen's own
# message may stand there). With -DOLDER=VERSION the
# recording was made by that earlier version (format 1, without outcome
# lines): it is still read, and replayed after the line that says its
# timing differs.
# Needs -DGLACIUS (the binary), -DPICTURES (its picture files), -DWORK and
# -DRECORDING.
include(${CMAKE_CURRENT_LIST_DIR}/cli_common.cmake)
glacius_prepare_work_dir()
get_filename_component(name "${RECORDING}" NAME)

file(STRINGS "${RECORDING}" status_line REGEX "^outcome status [0-9]+$")
set(expected 0)
if(status_line MATCHES "([0-9]+)$")
  set(expected ${CMAKE_MATCH_1})
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_DATA_HOME=${WORK}/data "${GLACIUS}" --replay "${RECORDING}"
                WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE errors
                TIMEOUT 120)
message(STATUS "${name}: ${out}${errors}status ${status}")

set(remake "If the change is meant to make recordings replay differently, raise the version (CMakeLists.txt, "
           "and the versions that replay alike in src/app/recorded_run.cpp), make the recordings again with "
           "scripts/recordings.sh and say why in the commit.")
if(DEFINED OLDER)
  set(warning "made by glacius ${OLDER}, whose timing differs from this version's: it may go another way")
  string(FIND "${errors}" "${warning}" at)
  if(at EQUAL -1 OR NOT status EQUAL 0 OR NOT out MATCHES "^score [0-9]+, best [0-9]+ \"[^\"]*\", time ")
    message(FATAL_ERROR "${name}, made by glacius ${OLDER}, is not replayed after the line \"${warning}\"")
  endif()
  return()
endif()
if(NOT status EQUAL expected OR errors MATCHES "another way")
  message(FATAL_ERROR "${name} does not replay to the outcome it holds (status ${status}, recorded ${expected}):\n"
                      "${errors}\n" ${remake})
endif()
