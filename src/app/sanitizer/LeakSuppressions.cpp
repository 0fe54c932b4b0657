// LeakSanitizer and the windowed game: the software GL driver, X11 and D-Bus (through SDL) keep
// allocations for the whole process, which LeakSanitizer would report as leaks of ours at exit.
// Only those libraries are suppressed, by name: a leak whose allocation stack holds none of them is
// still reported. The driver is kept loaded (SDL_Quit would unload it) so that its frames
// still carry its name when the report is made; otherwise they are "<unknown module>" and match
// nothing.
//
// Compiled into the sanitized game executable and every test executable, never into a library: the
// sanitizer looks the hook up by name, once per program.
#include <dlfcn.h>

// NOLINTNEXTLINE(bugprone-reserved-identifier): the name LeakSanitizer looks for
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n"
           "leak:swrast_dri.so\n"
           "leak:kms_swrast_dri.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libEGL_mesa.so\n"
           "leak:libLLVM\n"
           "leak:libX11.so\n";
}

namespace {
struct DriverStaysLoaded {
    DriverStaysLoaded() {
        const char* libs[] = {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
                              "/usr/lib/x86_64-linux-gnu/dri/kms_swrast_dri.so"};
        for (const char* lib : libs) dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    }
} g_driver;
}  // namespace
