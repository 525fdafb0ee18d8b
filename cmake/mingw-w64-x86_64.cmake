# Cross-builds GLACIUS for 64-bit Windows with Debian's mingw-w64 (the posix
# thread model, for std::thread and std::mutex). GLACIUS_WINDOWS_DEPS is the
# folder where scripts/windows.sh installs SDL2 and libpng built for Windows.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(GLACIUS_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${GLACIUS_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${GLACIUS_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${GLACIUS_MINGW}-windres)
set(CMAKE_AR ${GLACIUS_MINGW}-gcc-ar-posix)
set(CMAKE_RANLIB ${GLACIUS_MINGW}-gcc-ranlib-posix)

list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES GLACIUS_WINDOWS_DEPS)
set(CMAKE_FIND_ROOT_PATH /usr/${GLACIUS_MINGW})
if(GLACIUS_WINDOWS_DEPS)
  list(PREPEND CMAKE_FIND_ROOT_PATH ${GLACIUS_WINDOWS_DEPS})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Static libraries only: one program, no DLL to go missing beside it.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
