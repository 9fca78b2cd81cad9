#pragma once
// The game's command line. Parse fills EngineSettings; a bad flag or value gives one clear line
// in *error and the program exits with code 2.
#include <string>
#include <vector>

#include "engine/app/EngineSettings.h"

namespace gp {

struct CommandLineResult {
    enum class Action { RUN, HELP, ERROR };
    Action action = Action::RUN;
    EngineSettings settings;
    std::string error;
};

class CommandLine {
public:
    static CommandLineResult Parse(const std::vector<std::string>& args);
    static std::string Usage();
};

}  // namespace gp
