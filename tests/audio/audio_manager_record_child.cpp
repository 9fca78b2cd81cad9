// Started by AudioManagerRecordingTest with OpenAL Soft's wave-file output. Runs the game's first
// scene, sets both switches, plays ButtonPositive on the SFX channel through the facade and runs
// real-time frames until it is over:
//   audio_manager_record_child on|off
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "audio/AudioManager.h"
#include "audio/AudioSoundList.h"
#include "core/Umbrella.h"
#include "engine/app/Engine.h"
#include "engine/audio/AudioSystem.h"
#include "engine/platform/Paths.h"

int main(int argc, char** argv) {
    if (argc != 2 || (std::strcmp(argv[1], "on") != 0 && std::strcmp(argv[1], "off") != 0)) return 2;
    const bool on = std::strcmp(argv[1], "on") == 0;
    gp::EngineSettings settings;
    settings.headless = true;
    settings.firstScene = "Main";
    settings.assetsDir = gp::Paths::FindAssetsDirectory();
    settings.dataDir =
        std::filesystem::temp_directory_path() / ("gp_audio_manager_child_" + std::to_string(getpid()));
    std::string error;
    if (!gp::Engine::Start(settings, &error)) {
        std::printf("engine did not start: %s\n", error.c_str());
        return 4;
    }
    gp::Engine::RunFrame(0.01);  // the first scene comes to life
    LMCore::Umbrella::AudioAccess& audio = LMCore::Umbrella::Instance().Audio();
    int rc = 3;
    if (const LMAudio::AudioSoundList* sounds = audio.GetAudioSoundList()) {
        audio.SetMusicEnabled(on);
        audio.SetSFXEnabled(on);
        audio.PlaySFX(sounds->ButtonPositive);
        std::printf("device=%s\n", gp::AudioSystem::DeviceName().c_str());
        // The wave-file output runs in real time: 0.4 s of frames, past the clip's 0.26 s.
        for (int i = 0; i < 40; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            gp::Engine::RunFrame(0.01);
        }
        rc = 0;
    }
    gp::Engine::Quit();
    gp::Engine::Stop();
    std::filesystem::remove_all(settings.dataDir);
    std::fflush(stdout);
    return rc;
}
