#pragma once
// The program's command line: the engine's own flags, then those the program adds
// (EngineSettings::programFlags). Parse fills EngineSettings; a bad flag or value gives one clear
// line in `error` and the program exits with code 2.
#include <string>
#include <vector>

#include "engine/base/EngineSettings.h"

namespace gp {

struct CommandLineResult {
    enum class Action { RUN, HELP, VERSION, ERROR };
    Action action = Action::RUN;
    EngineSettings settings;
    std::string error;
};

class CommandLine {
public:
    // Flags override `defaults`, which carry the program's names, its first scene and the flags it
    // adds; the values of those go to settings.programFlags.
    static CommandLineResult Parse(const std::vector<std::string>& args, const EngineSettings& defaults = {});
    // The help: the engine's flags, then the program's in the order it added them.
    static std::string Usage(const EngineSettings& defaults);
};

}  // namespace gp
