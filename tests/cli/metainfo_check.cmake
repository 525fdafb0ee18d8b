# The AppStream metadata, as the build wrote it (no picture address) and as
# it is written with the README's pictures as its screenshots, passes
# appstreamcli (where it is installed); the screenshots' sizes are the
# pictures' own.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(with_pictures "${WORK}/glacius.metainfo.xml")
# The same release as the build's.
file(READ "${BUILT}" built)
if(NOT built MATCHES "<release version=\"([^\"]+)\" date=\"([^\"]+)\"")
  message(FATAL_ERROR "${BUILT} names no release")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -DPROJECT_VERSION=${CMAKE_MATCH_1} -DGLACIUS_RELEASE_DATE=${CMAKE_MATCH_2}
                        -DPICTURE_URL=https://glacius.example/docs/ -DMETAINFO_IN=${SOURCE}/dist/glacius.metainfo.xml.in
                        -DMETAINFO_OUT=${with_pictures} -P ${SOURCE}/dist/metainfo.cmake
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "dist/metainfo.cmake failed")
endif()

file(READ "${with_pictures}" metainfo)
foreach(picture title machine)
  file(READ "${SOURCE}/docs/${picture}.png" size OFFSET 16 LIMIT 8 HEX)
  string(SUBSTRING "${size}" 0 8 width)
  string(SUBSTRING "${size}" 8 8 height)
  math(EXPR width "0x${width}")
  math(EXPR height "0x${height}")
  set(image "width=\"${width}\" height=\"${height}\">https://glacius.example/docs/${picture}.png</image>")
  string(FIND "${metainfo}" "${image}" at)
  if(at LESS 0)
    message(FATAL_ERROR "the metadata's screenshot of docs/${picture}.png is not ${image}")
  endif()
endforeach()

find_program(APPSTREAMCLI appstreamcli)
if(NOT APPSTREAMCLI)
  message(STATUS "appstreamcli is not installed: the metadata is not validated")
  return()
endif()
foreach(file "${BUILT}" "${with_pictures}")
  execute_process(COMMAND ${APPSTREAMCLI} validate --no-net "${file}" OUTPUT_VARIABLE report ERROR_VARIABLE report)
  # The one warning left: the id is plain "glacius", not a reversed domain
  # name, for the project has no domain of its own.
  string(REGEX REPLACE "W: [^\n]*cid-desktopapp-is-not-rdns[^\n]*" "" rest "${report}")
  if(rest MATCHES "(^|\n)[EW]: ")
    message(FATAL_ERROR "appstreamcli validate ${file}:\n${report}")
  endif()
endforeach()
