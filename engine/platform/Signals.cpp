#include "engine/platform/Signals.h"

#include <csignal>

#include "engine/base/AppEvents.h"

namespace gp {
namespace {

// The signals by which a desktop ends a program in the ordinary way: Ctrl+C, Ctrl+\, the
// terminal closing, a logout or kill.
constexpr int QUIT_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

extern "C" void OnQuitSignal(int) {
    // Only an atomic store: safe inside a signal handler.
    AppEvents::RequestQuit();
}

}  // namespace

void Signals::InstallQuitHandlers() {
    struct sigaction sa {};
    sa.sa_handler = OnQuitSignal;
    sigemptyset(&sa.sa_mask);
    for (const int sig : QUIT_SIGNALS) sigaction(sig, &sa, nullptr);
    // A closed pipe or terminal makes writes fail with an error the log handles; by default it
    // would end the process before the save.
    std::signal(SIGPIPE, SIG_IGN);
}

void Signals::RestoreDefaults() {
    for (const int sig : QUIT_SIGNALS) std::signal(sig, SIG_DFL);
    std::signal(SIGPIPE, SIG_DFL);
}

}  // namespace gp
