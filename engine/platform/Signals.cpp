#include "engine/platform/Signals.h"

#include <csignal>

#include "engine/base/AppEvents.h"

namespace gp {
namespace {

extern "C" void OnQuitSignal(int) {
    // Only an atomic store: safe inside a signal handler.
    AppEvents::RequestQuit();
}

}  // namespace

void Signals::InstallQuitHandlers() {
    struct sigaction sa {};
    sa.sa_handler = OnQuitSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

void Signals::RestoreDefaults() {
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
}

}  // namespace gp
