/*
 * Names the application and its data folder, then hands control to the engine.
 */
#include <cstdlib>

#include "engine/app/Application.h"

int main(int argc, char** argv) {
    gp::EngineSettings program;
    program.appName = "glitterpot";
    program.dataFolderName = "glitterpot";
    program.exclusiveDataDir = true;
    // An unset or empty variable leaves assetsDir as it was.
    if (const char* assets = std::getenv("GLITTERPOT_ASSETS"); assets && *assets) program.assetsDir = assets;
    return gp::Application::Main(argc, argv, program);
}
