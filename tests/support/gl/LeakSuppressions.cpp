// Suites that draw with real GL: the software driver, X11 and D-Bus (through SDL) keep their
// allocations for the whole process, which LeakSanitizer would report as leaks of ours. The driver
// is kept loaded so its frames stay recognisable at exit. Compiled into every test executable
// (a weak hook the sanitizer looks up, so it cannot live in the support library).
#include <dlfcn.h>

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
