# What the native build (CMakeLists.txt) and the web page's build
# (src/host/web/CMakeLists.txt) share: the source lists, the
# warnings every library of the program is compiled with, and the machine
# model's libraries, built the same way in both. GLACIUS_ROOT is the source
# tree; GLACIUS_WERROR makes warnings errors.

set(GLACIUS_SRC ${GLACIUS_ROOT}/src)

# The machine model: no SDL, no I/O but files, whose calls to the system
# are Windows' own there and POSIX's everywhere else.
if(WIN32)
  set(GLACIUS_FILES_SYSTEM ${GLACIUS_SRC}/platform/files_windows.cpp)
else()
  set(GLACIUS_FILES_SYSTEM ${GLACIUS_SRC}/platform/files_posix.cpp)
endif()
set(GLACIUS_PLATFORM_SOURCES
  ${GLACIUS_SRC}/platform/band_limited_step.cpp
  ${GLACIUS_SRC}/platform/display.cpp
  ${GLACIUS_SRC}/platform/failure.cpp
  ${GLACIUS_SRC}/platform/files_common.cpp
  ${GLACIUS_FILES_SYSTEM}
  ${GLACIUS_SRC}/platform/font.cpp
  ${GLACIUS_SRC}/platform/keyboard.cpp
  ${GLACIUS_SRC}/platform/layered_files.cpp
  ${GLACIUS_SRC}/platform/machine.cpp
  ${GLACIUS_SRC}/platform/quoting.cpp
  ${GLACIUS_SRC}/platform/random.cpp
  ${GLACIUS_SRC}/platform/screen.cpp
  ${GLACIUS_SRC}/platform/speaker.cpp
  ${GLACIUS_SRC}/platform/speaker_signal.cpp
  ${GLACIUS_SRC}/platform/time.cpp)

# The game.
set(GLACIUS_GAME_SOURCES
  ${GLACIUS_SRC}/attract/closing_scroller.cpp
  ${GLACIUS_SRC}/attract/intro.cpp
  ${GLACIUS_SRC}/attract/quit_dialog.cpp
  ${GLACIUS_SRC}/attract/title_loop.cpp
  ${GLACIUS_SRC}/bonus/bonus_bar.cpp
  ${GLACIUS_SRC}/bonus/jackpot_animations.cpp
  ${GLACIUS_SRC}/bonus/story_bonus.cpp
  ${GLACIUS_SRC}/hiscore/game_over.cpp
  ${GLACIUS_SRC}/hiscore/name_entry.cpp
  ${GLACIUS_SRC}/hiscore/high_score_file.cpp
  ${GLACIUS_SRC}/machine/coins_and_lever.cpp
  ${GLACIUS_SRC}/machine/hold_play.cpp
  ${GLACIUS_SRC}/machine/machine_screen.cpp
  ${GLACIUS_SRC}/machine/payout_table.cpp
  ${GLACIUS_SRC}/machine/reel_spin.cpp
  ${GLACIUS_SRC}/machine/score_display.cpp
  ${GLACIUS_SRC}/machine/win_evaluation.cpp
  ${GLACIUS_SRC}/shell/data_tables.cpp
  ${GLACIUS_SRC}/shell/dispatcher.cpp
  ${GLACIUS_SRC}/shell/picture_file.cpp
  ${GLACIUS_SRC}/shell/sprite_bank.cpp
  ${GLACIUS_SRC}/shell/error_trap.cpp
  ${GLACIUS_SRC}/shell/sound_switch.cpp
  ${GLACIUS_SRC}/shell/sprite_table.cpp
  ${GLACIUS_SRC}/shell/start_up.cpp)

# The file formats that the program, the hosts and the tools read and write:
# key scripts and recordings, SHA-256, WAV, the quoting of excerpts; PNG needs libpng,
# which the page does without (its screenshots are the page's).
set(GLACIUS_FORMAT_SOURCES
  ${GLACIUS_SRC}/formats/excerpt.cpp
  ${GLACIUS_SRC}/formats/key_script.cpp
  ${GLACIUS_SRC}/formats/sha256.cpp
  ${GLACIUS_SRC}/formats/wav_writer.cpp)
set(GLACIUS_PNG_SOURCES
  ${GLACIUS_SRC}/formats/png_reader.cpp
  ${GLACIUS_SRC}/formats/png_writer.cpp)

# What the hosts share.
set(GLACIUS_SHARED_HOST_SOURCES
  ${GLACIUS_SRC}/host/shared/as_seen_picture.cpp
  ${GLACIUS_SRC}/host/shared/audio_pacing.cpp
  ${GLACIUS_SRC}/host/shared/crt_scaler.cpp
  ${GLACIUS_SRC}/host/shared/key_bindings.cpp
  ${GLACIUS_SRC}/host/shared/key_feed.cpp
  ${GLACIUS_SRC}/host/shared/overlay.cpp
  ${GLACIUS_SRC}/host/shared/picture_layout.cpp
  ${GLACIUS_SRC}/host/shared/raster_frames.cpp
  ${GLACIUS_SRC}/host/shared/real_time_pacer.cpp
  ${GLACIUS_SRC}/host/shared/run_timeline.cpp
  ${GLACIUS_SRC}/host/shared/screenshot_schedule.cpp)

set(GLACIUS_HEADLESS_SOURCES ${GLACIUS_SRC}/host/headless/headless_host.cpp)
set(GLACIUS_SDL_SOURCES
  ${GLACIUS_SRC}/host/sdl/audio_device.cpp
  ${GLACIUS_SRC}/host/sdl/gamepad.cpp
  ${GLACIUS_SRC}/host/sdl/key_mapping.cpp
  ${GLACIUS_SRC}/host/sdl/quiet_sound_library.cpp
  ${GLACIUS_SRC}/host/sdl/sdl_host.cpp
  ${GLACIUS_SRC}/host/sdl/sharp_scaler.cpp
  ${GLACIUS_SRC}/host/sdl/sdl_window.cpp
  ${GLACIUS_SRC}/host/sdl/window_icon.cpp)
# The web host's plain C++ (tested natively too), and what only compiles
# with emscripten: the page's side and the page's program.
set(GLACIUS_WEB_SOURCES
  ${GLACIUS_SRC}/host/web/browser_keys.cpp
  ${GLACIUS_SRC}/host/web/web_audio.cpp
  ${GLACIUS_SRC}/host/web/web_files.cpp
  ${GLACIUS_SRC}/host/web/web_host.cpp)
set(GLACIUS_PAGE_SOURCES
  ${GLACIUS_SRC}/host/web/browser_page.cpp
  ${GLACIUS_SRC}/app/web_main.cpp)
# The page's place for its runs' files: the program's, on the web host's storage.
set(GLACIUS_PAGE_APP_SOURCES ${GLACIUS_SRC}/app/page_place.cpp)

# The program around the game: what every run uses (one Run, for every
# host), and what only the native program does (its folders, how a run ends
# on a signal, F12's screenshots, the window's settings).
set(GLACIUS_APP_SOURCES
  ${GLACIUS_SRC}/app/best_score_files.cpp
  ${GLACIUS_SRC}/app/command_line.cpp
  ${GLACIUS_SRC}/app/help_text.cpp
  ${GLACIUS_SRC}/app/key_files.cpp
  ${GLACIUS_SRC}/app/launch.cpp
  ${GLACIUS_SRC}/app/output_files.cpp
  ${GLACIUS_SRC}/app/recorded_run.cpp
  ${GLACIUS_SRC}/app/run.cpp)
set(GLACIUS_NATIVE_APP_SOURCES
  ${GLACIUS_SRC}/app/game_folders.cpp
  ${GLACIUS_SRC}/app/hotkey_screenshots.cpp
  ${GLACIUS_SRC}/app/native_place.cpp
  ${GLACIUS_SRC}/app/run_ending.cpp
  ${GLACIUS_SRC}/app/settings.cpp)

# The warnings every library of the program is compiled with.
add_library(glacius_warnings INTERFACE)
target_compile_options(glacius_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wconversion -Wshadow -Wnon-virtual-dtor -Wcast-qual
  $<$<BOOL:${GLACIUS_WERROR}>:-Werror>)

# The machine model and the game, as libraries.
add_library(glacius_platform STATIC ${GLACIUS_PLATFORM_SOURCES})
target_include_directories(glacius_platform PUBLIC ${GLACIUS_SRC})
target_link_libraries(glacius_platform PRIVATE glacius_warnings)
# The sound is the same on every machine and with every -march: no fused
# multiply-adds, whose rounding differs from a multiply and an add.
target_compile_options(glacius_platform PRIVATE -ffp-contract=off)

add_library(glacius_game STATIC ${GLACIUS_GAME_SOURCES})
target_link_libraries(glacius_game PUBLIC glacius_platform PRIVATE glacius_warnings)
