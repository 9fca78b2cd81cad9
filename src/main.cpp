#include <cstdlib>

#include "GlitterpotVersion.h"
#include "engine/app/Application.h"
#include "game/autoplay/AutoPlayer.h"

int main(int argc, char** argv) {
    gp::EngineSettings program;
    program.appName = "glitterpot";
    program.dataFolderName = "glitterpot";
    program.exclusiveDataDir = true;
    // From the build (CMakeLists.txt): one id and one version for the program, its desktop entry,
    // its metadata and its package.
    program.appId = GP_APP_ID;
    program.version = GP_VERSION_TEXT;
    program.installedAssetsDir = GP_INSTALLED_ASSETS_DIR;
    // The scene with the start-up and the game manager, which loads the first level.
    program.firstScene = "Main";
    AutoPlayer::AddFlags(program.programFlags);
    if (const char* assets = std::getenv("GLITTERPOT_ASSETS"); assets && *assets) program.assetsDir = assets;
    return gp::Application::Main(argc, argv, program);
}
