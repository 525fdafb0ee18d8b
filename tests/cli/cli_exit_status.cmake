# Runs the real binary headless: every run ends by itself with a status that
# tells how it ended, and a file on the command line that is no regular
# file, or too long, is refused with status 2.
include(${CMAKE_CURRENT_LIST_DIR}/cli_common.cmake)
glacius_prepare_work_dir()

# Runs glacius in WORK with the given arguments; fails unless it ends with
# `expected` and its stderr matches `errors_match`.
function(expect_run expected errors_match what)
  # Never the tester's own game folder.
  execute_process(COMMAND ${CMAKE_COMMAND} -E env "XDG_DATA_HOME=${WORK}/data"
                          "${GLACIUS}" --headless --clock 12:00:00 ${ARGN}
                  WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE status ERROR_VARIABLE errors TIMEOUT 60)
  if(NOT status STREQUAL "${expected}" OR NOT errors MATCHES "${errors_match}")
    message(FATAL_ERROR "${what}: status ${status} (not ${expected}) and: ${errors}")
  endif()
  set(last_errors "${errors}" PARENT_SCOPE)
endfunction()

file(WRITE "${WORK}/late.keys" "100 Up\n")
file(WRITE "${WORK}/game.keys" "2 Space\n5 Enter\n")

# The program ends by itself: ten minutes after its last key.
expect_run(0 "^$" "a run without --until and no key" --keys game.keys)

# A damaged picture: the internal-error screen.
set(saved_work "${WORK}")
file(GLOB pictures "${WORK}/*.pix")
file(COPY ${pictures} DESTINATION "${WORK}/broken")
file(WRITE "${WORK}/broken/pingmove.pix" "no picture")
set(WORK "${saved_work}/broken")
expect_run(1 "error 54" "the internal-error screen ended by --until" --keys ../late.keys --until 5)
expect_run(1 "error 54" "the internal-error screen with no key left")
set(WORK "${saved_work}")

# An error after the first-run recovery ends the program with a report; an
# --until that falls while the last tones play keeps that status.
file(WRITE "${WORK}/pingplay.pix" "no picture")
file(REMOVE "${WORK}/glacius.hgh")
expect_run(3 "error 54" "a spent trap" --keys game.keys --audio-out end.wav)
file(SIZE "${WORK}/end.wav" bytes)
math(EXPR end_us "((${bytes} - 44) / 2 - 64) * 1000000 / 48000 - 1000")  # a millisecond before the end
math(EXPR whole "${end_us} / 1000000")
math(EXPR fraction "${end_us} % 1000000 + 1000000")
string(SUBSTRING "${fraction}" 1 6 fraction)
file(REMOVE "${WORK}/glacius.hgh")
expect_run(3 "error 54" "--until ${whole}.${fraction} in the end's wait" --keys game.keys --until ${whole}.${fraction})

# Files on the command line that are no regular file, or too long.
execute_process(COMMAND mkfifo "${WORK}/fifo" RESULT_VARIABLE made)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "cannot make a FIFO")
endif()
foreach(keys "${WORK}/broken" "${WORK}/fifo" /dev/zero)
  expect_run(2 "cannot read the key script .*: not a regular file" "--keys ${keys}" --keys "${keys}" --until 1)
endforeach()
expect_run(2 "cannot write .*fifo\": not a regular file" "--audio-out to a FIFO" --audio-out fifo --until 1)
execute_process(COMMAND truncate -s 17M "${WORK}/big.keys")
expect_run(2 "big.keys\": longer than 16 MiB" "a key script too long" --keys big.keys --until 1)
string(REPEAT "\n" 1000001 lines)
file(WRITE "${WORK}/lines.keys" "${lines}")
expect_run(2 "lines.keys\" has more than 1000000 lines" "a key script of too many lines" --keys lines.keys --until 1)
