# The unit tests on Windows: cross-built with mingw-w64
# (cmake/mingw-w64-x86_64.cmake) and run under wine when the build machine
# is not Windows (docs/development.md says how). The tests here are those
# that need no POSIX: the model with the file layer's Windows code, the
# formats, the game's that need no rig of the program, the hosts' plain
# parts. Left out, as they are POSIX's own:
#   model/files_test.cpp           fork(2) for the second writer, flock(2),
#                                  FIFOs, symbolic links, permission bits, a
#                                  setuid(2) child, RLIMIT_FSIZE, /proc; its
#                                  Windows counterpart is files_windows_test.cpp
#   support/test_support.cpp and the tests on it (model/display, keyboard,
#   quoting, formats/wav_writer, game/game_run, high_score_file, picture_file,
#   shell, sound_switch_sweep, sprite_bank, host/headless_host, app/*): its
#                                  root-dropping child (fork, setuid), its
#                                  file-size limit (setrlimit), the program's
#                                  whole run (the app layer)
#   the SDL window's tests, the real binary's (cli.*), the layering check and
#   the browser's: the window, Xvfb, the shell scripts, node.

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
# One program, without the compiler's DLLs beside it.
target_link_options(glacius_windows_tests PRIVATE -static)
# Listed when ctest runs, not when the build does: wine starts at most then.
gtest_discover_tests(glacius_windows_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120)
