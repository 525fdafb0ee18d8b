# The unit tests on Windows: cross-built with mingw-w64
# (cmake/mingw-w64-x86_64.cmake) and run under wine when the build machine
# is not Windows (docs/development.md says how). The tests here are those
# that need no POSIX: the model with the file layer's Windows code
# (model/files_windows_test.cpp), the formats' key scripts, the hosts'
# plain parts, and (GLACIUS_WINDOWS_RIG_TESTS) the game's and the headless
# host's tests on the program's rigs. Left out, as they need POSIX:
#   model/files_test.cpp        fork(2) for a second writer, flock(2), FIFOs,
#                               symbolic links to /dev, permission bits, a
#                               setuid(2) child, RLIMIT_FSIZE, /proc (its
#                               Windows counterpart is files_windows_test.cpp)
#   model/quoting_test.cpp      file names of bytes that are no UTF-8, which a
#                               UTF-16 name cannot hold
#   game/shell_test.cpp, formats/wav_writer_test.cpp
#                               FIFOs, links to /dev, a setuid(2) child
#                               (asUserNotRoot), a file-size limit
#                               (FileSizeLimit): test_support.h has neither
#                               on Windows
#   app/*, host/web_host_test.cpp, host/sdl/*
#                               fork(2) and signals for the run's ending,
#                               setuid(2), the real binary, the SDL window,
#                               the page's sources
#   cli.*, dist.*, layout.*     the real binary's and the tree's checks: shell
#                               scripts, Xvfb, man, the layering check (run by
#                               the Linux build)

# GoogleTest for Windows: an installed one, else built here from its
# sources (Debian's googletest package puts them in /usr/src/googletest).
find_package(GTest QUIET)
if(NOT GTest_FOUND)
  set(GLACIUS_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources, built for Windows")
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${GLACIUS_GOOGLETEST_SOURCE} googletest EXCLUDE_FROM_ALL)
  if(NOT TARGET GTest::gtest)
    add_library(GTest::gtest ALIAS gtest)
    add_library(GTest::gtest_main ALIAS gtest_main)
  endif()
endif()
include(GoogleTest)

# On a build machine that is not Windows the tests run under wine, in a
# wine prefix of the build folder's own, without wine's debug messages.
if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(GLACIUS_WINE NAMES wine64 wine)
  if(GLACIUS_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR env WINEPREFIX=${PROJECT_BINARY_DIR}/wineprefix WINEDEBUG=-all ${GLACIUS_WINE})
  endif()
endif()

add_executable(glacius_windows_tests
  formats/key_script_test.cpp
  game/data_tables_test.cpp
  host/audio_pacing_test.cpp
  host/pacer_lead_test.cpp
  host/raster_frames_test.cpp
  host/real_time_pacer_test.cpp
  model/display_reference_test.cpp
  model/files_windows_test.cpp
  model/font_test.cpp
  model/random_test.cpp
  model/speaker_signal_reference_test.cpp
  model/speaker_signal_test.cpp
  model/speaker_test.cpp)
target_include_directories(glacius_windows_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
target_link_libraries(glacius_windows_tests PRIVATE glacius_hosts glacius_game glacius_warnings GTest::gtest
                                                    GTest::gtest_main)
# The game's tests on the program's rigs (tests/support: a whole run of the
# program, the pictures the build draws). They need the program's own
# Windows code (src/app; OFF leaves them out where that is not there) and
# the pictures: GLACIUS_WINDOWS_PICTURES is a folder that holds the six (a
# Linux build's, which are the same bytes), else this build's.
option(GLACIUS_WINDOWS_RIG_TESTS "The game's tests on the program's rigs, under wine" ON)
set(GLACIUS_WINDOWS_PICTURES ${PROJECT_BINARY_DIR} CACHE PATH "A folder with the six picture files, for the tests")
if(GLACIUS_WINDOWS_RIG_TESTS)
  target_sources(glacius_windows_tests PRIVATE
    game/attract_closing_test.cpp
    game/attract_intro_test.cpp
    game/attract_title_test.cpp
    game/bonus_animations_test.cpp
    game/bonus_bar_test.cpp
    game/bonus_game_test.cpp
    game/bonus_story_test.cpp
    game/game_over_test.cpp
    game/game_run_test.cpp
    game/high_score_file_test.cpp
    game/machine_coins_test.cpp
    game/machine_game_test.cpp
    game/machine_hold_test.cpp
    game/machine_payout_test.cpp
    game/machine_reels_test.cpp
    game/picture_file_test.cpp
    game/sound_switch_sweep_test.cpp
    game/sprite_bank_test.cpp
    game/tap_sweep_test.cpp
    game/tune_table_test.cpp
    host/headless_host_test.cpp
    model/display_test.cpp
    model/keyboard_test.cpp
    support/test_support.cpp)
  target_link_libraries(glacius_windows_tests PRIVATE glacius_app)
  target_compile_definitions(glacius_windows_tests PRIVATE GLACIUS_PICTURE_DIR="${GLACIUS_WINDOWS_PICTURES}")
endif()
# One program, without the compiler's DLLs beside it.
target_link_options(glacius_windows_tests PRIVATE -static)
# Listed when ctest runs, not when the build does: wine starts at most then.
gtest_discover_tests(glacius_windows_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120)
