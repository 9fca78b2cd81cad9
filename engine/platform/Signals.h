#pragma once
// SIGINT, SIGTERM, SIGHUP and SIGQUIT ask the game to quit through its normal quit path (saves
// included); SIGPIPE is ignored while the game runs.
namespace gp {

class Signals {
public:
    static void InstallQuitHandlers();
    static void RestoreDefaults();
};

}  // namespace gp
