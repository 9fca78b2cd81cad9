#pragma once
// The game program: command line, the engine's start, the frame loop until --frames, a quit
// request (window closed, SIGINT / SIGTERM) and the quit path. Returns the process exit code.
#include <string>
#include <vector>

namespace gp {

class Application {
public:
    static int Main(int argc, char** argv);
    static int Run(const std::vector<std::string>& args);
};

}  // namespace gp
