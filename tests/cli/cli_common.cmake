# What the scripts that run the real binary share.

# A fresh working directory holding the picture files the build drew.
function(glacius_prepare_work_dir)
  file(REMOVE_RECURSE "${WORK}")
  file(MAKE_DIRECTORY "${WORK}")
  file(GLOB pictures "${PICTURES}/*.pix")
  if(pictures)
    file(COPY ${pictures} DESTINATION "${WORK}")
  endif()
endfunction()

# Fails unless `file` is a PNG of 320x200 pixels (read from its IHDR chunk).
function(glacius_expect_320x200_png file)
  file(READ "${file}" header LIMIT 24 HEX)
  string(SUBSTRING "${header}" 32 16 size)
  if(NOT size STREQUAL "00000140000000c8")
    message(FATAL_ERROR "${file} is not 320x200: ${header}")
  endif()
endfunction()
