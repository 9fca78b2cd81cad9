#pragma once
// SIGINT and SIGTERM ask the game to quit through its normal quit path (saves included).
namespace gp {

class Signals {
public:
    static void InstallQuitHandlers();
    static void RestoreDefaults();
};

}  // namespace gp
