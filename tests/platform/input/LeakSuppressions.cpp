// GL under LeakSanitizer: libdbus (pulled in by SDL) and Mesa's software driver keep allocations
// for the life of the process. The driver stays loaded so that its frames can be matched here.
#include <dlfcn.h>

#include <initializer_list>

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
struct KeepDriverLoaded {
    KeepDriverLoaded() {
        for (const char* lib : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
                                "/usr/lib/x86_64-linux-gnu/dri/kms_swrast_dri.so"})
            dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    }
} g_keep;
}  // namespace
