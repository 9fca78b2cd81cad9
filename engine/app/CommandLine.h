#pragma once
// The game's command line. Parse fills EngineSettings; a bad flag or value gives one clear line
// in *error and the program exits with code 2.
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
    // Flags override `defaults`, which carry the program's names.
    static CommandLineResult Parse(const std::vector<std::string>& args, const EngineSettings& defaults = {});
    static std::string Usage(const EngineSettings& defaults);
};

}  // namespace gp
