// What every test program (and the game programs the tests start) runs with: the offscreen video
// driver and no sound device, unless the caller's environment says otherwise; and the sanitizers'
// suppressions for system libraries that we do not own.
#include <cstdlib>

#include "engine/ecs/JobScheduler.h"

namespace {

const bool s_environment = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The game programs that tests start take the leak checker's setting below too.
    setenv("LSAN_OPTIONS", "intercept_tls_get_addr=0", 0);
    // Tests work on small sets of entities, which jobs would otherwise run inline; make them go
    // through the workers so that ordering and races are really exercised.
    gp::JobScheduler::SetInlineEntityLimit(0);
    return true;
}();

}  // namespace

// Leaks inside Mesa, SDL's drivers, OpenAL Soft and the desktop libraries they load; and glibc's
// newlocale, which never frees its copy of LOCPATH (a test points it at a locale it compiled).
extern "C" const char* __lsan_default_suppressions() {
    return "leak:__argz_add_sep\n"
           "leak:libGLX_mesa\n"
           "leak:libgallium\n"
           "leak:swrast_dri\n"
           "leak:libLLVM\n"
           "leak:libSDL2\n"
           "leak:libopenal\n"
           "leak:libdbus\n"
           "leak:libX11\n";
}

// The leak check at exit walks every thread's dynamic TLS blocks, and those the software GL driver
// leaves behind can be bogus (the walk then crashes, depending on how the libraries were laid out).
// Our own thread-locals live in the static TLS of libraries loaded at start-up, which is still
// scanned.
extern "C" const char* __lsan_default_options() { return "intercept_tls_get_addr=0"; }

// oneTBB's own start-up and shut-down inside the uninstrumented library look like races; so do
// the software GL driver's worker threads handing over its locks. They involve nothing of ours.
extern "C" const char* __tsan_default_suppressions() {
    return "called_from_lib:libtbb.so.12\n"
           "called_from_lib:swrast_dri.so\n"
           "called_from_lib:libgallium\n";
}
