#include "host/sdl/quiet_sound_library.h"

#if defined(__linux__)
#include <dlfcn.h>
#endif

namespace glacius::host::sdl {

#if defined(__linux__)
namespace {

// The printer ALSA calls for each of its error lines: the source file, the
// line, the function, the error number and a printf format with its values.
using ErrorPrinter = void (*)(const char* file, int line, const char* function, int error, const char* format, ...);
using SetErrorPrinter = int (*)(ErrorPrinter printer);

void printNothing(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void quietSoundLibrary() {
    // The library SDL loads by the same name when it tries ALSA: opened here
    // it is the same copy, so the printer set now is the one SDL's calls
    // meet. It stays loaded for the rest of the run, with its printer.
    void* library = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return;
    if (const auto set = reinterpret_cast<SetErrorPrinter>(::dlsym(library, "snd_lib_error_set_handler")))
        set(&printNothing);
}
#else
void quietSoundLibrary() {}
#endif

}  // namespace glacius::host::sdl
