# Runs the real binary in a window on SDL's dummy video driver, with the
# software renderer and the disk audio driver: it starts, takes scripted keys
# (they go to the game as in every host: a scripted F12 is the game's key, not
# the window's screenshot key), writes its screenshots and its audio file,
# and ends at --until with status 0. Then the same without
# any display: a one-line error that points to --headless, status 2, both
# with x11 named and with no driver named at all.
include(${CMAKE_CURRENT_LIST_DIR}/cli_common.cmake)
glacius_prepare_work_dir()

set(ENV{SDL_VIDEODRIVER} dummy)
set(ENV{SDL_RENDER_DRIVER} software)
set(ENV{SDL_AUDIODRIVER} disk)
set(ENV{SDL_DISKAUDIOFILE} "${WORK}/audio.raw")
set(ENV{XDG_CONFIG_HOME} "${WORK}/config")
set(ENV{XDG_PICTURES_DIR} "${WORK}/pictures")
set(settings "${WORK}/config/glacius/glacius.conf")

file(WRITE "${WORK}/smoke.keys" "0.3 F12\n0.6 F10\n0.8 F10\n1.0 x\n")
execute_process(COMMAND "${GLACIUS}" --keys smoke.keys --until 2 --screenshot 1.5:s.png --clock 12:00:00
                WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE status ERROR_VARIABLE errors TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "windowed run ended with ${status}: ${errors}")
endif()
glacius_expect_320x200_png("${WORK}/s.png")
file(GLOB hotkey_shots "${WORK}/glacius-*.png" "${WORK}/pictures/glacius/glacius-*.png")
if(hotkey_shots OR errors MATCHES "screenshot saved as")
  message(FATAL_ERROR "the script's F12 was taken by the window: ${hotkey_shots} ${errors}")
endif()
file(SIZE "${WORK}/audio.raw" audio_bytes)
if(audio_bytes EQUAL 0)
  message(FATAL_ERROR "the audio device wrote nothing: ${errors}")
endif()

# The window remembers its settings: a size read from the file is the size
# written back; --scale and --volume are for one run and are not written.
file(WRITE "${settings}" "window_width = 640\nwindow_height = 480\nvolume = 40\n")
execute_process(COMMAND "${GLACIUS}" --until 0.5 WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE status
                ERROR_VARIABLE errors TIMEOUT 60)
file(READ "${settings}" remembered)
if(NOT status EQUAL 0 OR NOT remembered MATCHES "window_width = 640\n" OR NOT remembered MATCHES "window_height = 480\n"
   OR NOT remembered MATCHES "volume = 40\n" OR NOT remembered MATCHES "fullscreen = no\n")
  message(FATAL_ERROR "settings not remembered (status ${status}, ${errors}):\n${remembered}")
endif()
execute_process(COMMAND "${GLACIUS}" --until 0.5 --scale 1 --volume 90 WORKING_DIRECTORY "${WORK}"
                RESULT_VARIABLE status ERROR_VARIABLE errors TIMEOUT 60)
file(READ "${settings}" remembered)
if(NOT status EQUAL 0 OR NOT remembered MATCHES "window_width = 640\n" OR NOT remembered MATCHES "volume = 40\n")
  message(FATAL_ERROR "the command line's --scale or --volume was saved (status ${status}, ${errors}):\n${remembered}")
endif()
# A bad line and an unknown one: each is named once and skipped, every other
# setting still applies and is saved, and both lines are kept (the bad
# window_width gives way to the size the run writes).
file(WRITE "${settings}" "window_width = wide\nbad = 1\nvolume = 40\nwindow_height = 480\n")
execute_process(COMMAND "${GLACIUS}" --until 0.5 WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE status
                ERROR_VARIABLE errors TIMEOUT 60)
file(READ "${settings}" remembered)
string(REGEX MATCHALL "glacius.conf line" mentions "${errors}")
list(LENGTH mentions times)
if(NOT status EQUAL 0 OR NOT times EQUAL 2
   OR NOT errors MATCHES "glacius.conf line 1: window_width wants a width from 320 to 16384, not \"wide\"; skipped"
   OR NOT errors MATCHES "glacius.conf line 2: no setting is called \"bad\"; skipped"
   OR NOT remembered MATCHES "\nbad = 1\n" OR NOT remembered MATCHES "volume = 40\n"
   OR NOT remembered MATCHES "window_width = [0-9]+\n" OR remembered MATCHES "wide")
  message(FATAL_ERROR "a bad line and an unknown one: status ${status}, said ${times} times: ${errors}\n${remembered}")
endif()
# A key name the window has not, and a button it has not: the same.
file(WRITE "${settings}" "key_enter = Nokey\nbutton_nobutton = esc\nkey_space = Left Ctrl\n")
execute_process(COMMAND "${GLACIUS}" --until 0.5 WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE status
                ERROR_VARIABLE errors TIMEOUT 60)
file(READ "${settings}" remembered)
if(NOT status EQUAL 0 OR NOT errors MATCHES "key_enter = Nokey: there is no key called \"Nokey\"; skipped"
   OR NOT errors MATCHES "button_nobutton = esc: a controller has no button called \"nobutton\"; skipped"
   OR NOT remembered MATCHES "key_enter = Nokey\n" OR NOT remembered MATCHES "key_space = Left Ctrl\n")
  message(FATAL_ERROR "a key and a button the window has not: status ${status}: ${errors}\n${remembered}")
endif()
# A file that cannot be read is named once and left as it is.
file(REMOVE "${settings}")
file(MAKE_DIRECTORY "${settings}")
execute_process(COMMAND "${GLACIUS}" --until 0.5 WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE status
                ERROR_VARIABLE errors TIMEOUT 60)
string(REGEX MATCHALL "glacius.conf" mentions "${errors}")
list(LENGTH mentions times)
if(NOT status EQUAL 0 OR NOT times EQUAL 1 OR NOT errors MATCHES "cannot be read" OR NOT IS_DIRECTORY "${settings}")
  message(FATAL_ERROR "a settings file that cannot be read: status ${status}, said ${times} times: ${errors}")
endif()
file(REMOVE_RECURSE "${settings}")

# No sound device: the run plays silent and says so.
set(ENV{SDL_AUDIODRIVER} no-such-driver)
execute_process(COMMAND "${GLACIUS}" --until 0.5 WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE status
                ERROR_VARIABLE errors TIMEOUT 60)
if(NOT status EQUAL 0 OR NOT errors MATCHES "glacius: no sound")
  message(FATAL_ERROR "no sound device: status ${status}: ${errors}")
endif()
set(ENV{SDL_AUDIODRIVER} disk)

set(ENV{SDL_VIDEODRIVER} x11)
set(ENV{DISPLAY} "")
execute_process(COMMAND "${GLACIUS}" --until 1 WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE status
                ERROR_VARIABLE errors TIMEOUT 60)
string(STRIP "${errors}" errors)
if(NOT status EQUAL 2 OR NOT errors MATCHES "--headless" OR errors MATCHES "\n")
  message(FATAL_ERROR "without a display: status ${status} and: ${errors}")
endif()

# No display and no driver named: SDL would draw into memory and play unseen.
# The run must say so at once (no --until: a run that plays would never end)
# and leave the settings alone.
unset(ENV{SDL_VIDEODRIVER})
unset(ENV{DISPLAY})
unset(ENV{WAYLAND_DISPLAY})
set(ENV{XDG_RUNTIME_DIR} "${WORK}")
set(ENV{XDG_CONFIG_HOME} "${WORK}/unseen-config")
execute_process(COMMAND "${GLACIUS}" WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE status ERROR_VARIABLE errors
                TIMEOUT 30)
if(NOT status EQUAL 2 OR NOT errors MATCHES "no display.*--headless" OR EXISTS "${WORK}/unseen-config")
  message(FATAL_ERROR "no display and no driver named: status ${status} and: ${errors}")
endif()
