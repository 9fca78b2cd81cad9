#pragma once
// The game program: command line, the engine's start, the frame loop until --frames, a quit
// request (window closed, a quit signal) and the quit path. Returns the process exit code.
#include <string>
#include <vector>

#include "engine/base/EngineSettings.h"

namespace gp {

class Application {
public:
    // `program` names the program (EngineSettings::appName, dataFolderName) and may set other
    // defaults; the command line goes over it.
    static int Main(int argc, char** argv, const EngineSettings& program);
    static int Run(const std::vector<std::string>& args, const EngineSettings& program);
};

}  // namespace gp
