# The layering check catches what it is meant to: on a copy of the tree, one
# include at a time is planted in a new file and the check must fail naming
# that file, the include's line and the rule broken, and nothing else; an
# include the layers allow must leave it passing.
#
#   cmake -DSOURCE=<tree> -DWORK=<scratch folder> -DCHECKER=<layering.cmake>
#         [-DGENERATED=<list>] [-DKNOWN=<list>] -P layering_plants.cmake
cmake_minimum_required(VERSION 3.25)

set(tree "${WORK}/tree")
file(REMOVE_RECURSE "${WORK}")
foreach(top src tools bench)
  file(COPY "${SOURCE}/${top}" DESTINATION "${tree}" FILES_MATCHING
       PATTERN "*.h" PATTERN "*.hpp" PATTERN "*.cpp" PATTERN "*.cc" PATTERN "*.inl" PATTERN "*.ipp")
endforeach()
# A measurement of the benchmarks', for the plants that reach into bench/.
file(WRITE "${tree}/bench/probes/planted_probe.h" "// a benchmark's probe\n")

set(failures "")

function(run_check known out_result out_output)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE=${tree} -DGENERATED=${GENERATED} -DKNOWN=${known}
                          -P ${CHECKER}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(${out_result} "${result}" PARENT_SCOPE)
  set(${out_output} "${output}" PARENT_SCOPE)
endfunction()

run_check("${KNOWN}" result output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the copy of the tree fails before anything is planted:\n${output}")
endif()

# plant(<new file> <rule broken, or "-" when allowed> <its third line>)
function(plant file rule include)
  if(EXISTS "${tree}/${file}")
    message(FATAL_ERROR "${file} is in the tree already: plant in a new file")
  endif()
  set(verdict "")
  file(WRITE "${tree}/${file}" "// planted\n#include \"platform/time.h\"\n${include}\n")
  run_check("${KNOWN}" result output)
  file(REMOVE "${tree}/${file}")
  if(rule STREQUAL "-")
    set(where "${file}:")
    if(NOT result EQUAL 0)
      set(verdict "fails, but the layers allow it:\n${output}")
    endif()
  else()
    if(rule STREQUAL "known-layer")
      set(where "${file}: ")
    else()
      set(where "${file}:3: ")
    endif()
    string(FIND "${output}" "${where}" at_where)
    string(FIND "${output}" "[${rule}:" at_rule)
    if(result EQUAL 0)
      set(verdict "passes")
    elseif(at_where LESS 0 OR at_rule LESS 0 OR NOT output MATCHES "\\(1 broken\\)")
      set(verdict "fails, but not as '${where}... [${rule}:' alone:\n${output}")
    endif()
  endif()
  if(NOT verdict STREQUAL "")
    set(failures "${failures}\n  ${file}: ${include}\n    ${verdict}" PARENT_SCOPE)
  endif()
endfunction()

# One host reaching into another or into the program, however it is spelled.
plant(src/host/sdl/planted.cpp hosts-apart [[#include "../web/web_host.h"]])
plant(src/host/sdl/planted.hpp hosts-apart [[#  include "../web/web_host.h"]])
plant(src/host/web/planted.cc hosts-apart "\t#\tinclude \"host/sdl/sdl_host.h\"")
plant(src/host/web/planted.inl hosts-apart [[#include "../headless/headless_host.h"]])
plant(src/host/headless/planted.cpp hosts-apart [[#include "app/launch.h"]])
plant(src/host/headless/planted.h hosts-apart [[#include "../../app/window_run.h"]])
plant(src/host/web/planted.cpp hosts-apart [[#include "shell/game.h"]])
plant(src/host/shared/planted.cpp shared-under-hosts [[#include "../sdl/sdl_host.h"]])
plant(src/host/shared/planted.h shared-under-hosts [[# include "app/run.h"]])
# The model alone.
plant(src/platform/planted.cpp model-alone [[#include "shell/game.h"]])
plant(src/platform/planted.h model-alone [[#include <host/shared/run_timeline.h>]])
plant(src/platform/planted.ipp model-alone [[#include "../formats/wav_writer.h"]])
# The game on the model only.
plant(src/machine/planted.cpp game-on-model [[#include "host/sdl/sdl_window.h"]])
plant(src/bonus/planted.cpp game-on-model [[#include "formats/key_script.h"]])
plant(src/hiscore/planted.cpp game-on-model [[#include "app/run.h"]])
# The formats on the model only.
plant(src/formats/planted.cpp formats-on-model [[#include "host/shared/run_timeline.h"]])
plant(src/formats/planted.h formats-on-model [[#include "../shell/game.h"]])
# SDL and emscripten where they belong.
plant(src/host/shared/planted.cpp sdl-confined [[#include <SDL.h>]])
plant(src/shell/planted.cpp sdl-confined [[#include <SDL2/SDL.h>]])
plant(src/attract/planted.h sdl-confined [[# include <SDL_keycode.h>]])
plant(src/platform/planted.cpp sdl-confined [[#include "SDL.h"]])
plant(tools/enlarge_picture/planted.cpp sdl-confined [[#include <SDL.h>]])
plant(src/app/planted.cpp emscripten-confined [[#include <emscripten.h>]])
plant(src/host/sdl/planted.cpp emscripten-confined [[#include <emscripten/html5.h>]])
# Nothing of bench/, found on the include path or by a relative path.
plant(src/host/headless/planted.cpp no-bench [[#include "probes/planted_probe.h"]])
plant(src/app/planted.cpp no-bench [[#include <probes/planted_probe.h>]])
plant(tools/picturegen/planted.cpp no-bench [[#include "../../bench/probes/planted_probe.h"]])
# The program and the tools stay in the product; every include resolves;
# every product file has a layer.
plant(tools/enlarge_picture/planted.cpp product-only [[#include "../picturegen/canvas.h"]])
plant(src/host/sdl/planted.cpp resolves [[#include "host/sdl/no_such_header.h"]])
plant(src/host/sdl/planted.cpp resolves [[#include "window_icon.inc"]])
plant(src/host/shared/planted.cpp resolves [[#include PLANTED_HEADER]])
plant(src/newlayer/planted.cpp known-layer [[#include "platform/time.h"]])
# What the layers allow.
plant(src/host/sdl/planted.cpp - [[#include "../shared/run_timeline.h"]])
plant(src/host/headless/planted.cpp - [[#include "formats/png_writer.h"]])
plant(src/host/web/planted.cpp - [[#include <emscripten/html5.h>]])
plant(src/app/planted.cpp - [[#include <SDL.h>]])
plant(src/machine/planted.cpp - [[#include "../platform/time.h"]])
plant(src/shell/planted.cpp - [[#include <machine/endian.h>]])

# An accepted include that is gone must leave the list.
run_check("${KNOWN},src/app/main.cpp:gone.h" result output)
if(result EQUAL 0 OR NOT output MATCHES "src/app/main.cpp:gone.h: listed in KNOWN but no longer there")
  set(failures "${failures}\n  KNOWN lists an include that is not there, and the check does not say so:\n${output}")
endif()

if(NOT failures STREQUAL "")
  message(FATAL_ERROR "the layering check misses:${failures}")
endif()
file(REMOVE_RECURSE "${WORK}")
