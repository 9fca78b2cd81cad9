// Started by AudioOutputTest with its own OpenAL environment (the driver list is read once per
// process). Starts the engine as the game does and runs real frames, then:
//   audio_record_child record <snapshot>   plays ButtonPositive on the SFX group under <snapshot>
//   audio_record_child nodevice            plays a tone and reports what the silent back end saw
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/app/Engine.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/base/EngineModule.h"
#include "engine/base/Log.h"

using namespace gp;

namespace {

int Record(const char* snapshotName) {
    const AudioMixerPtr mixer = AudioMixer::LoadAsset("audio/GameMixer.mixer.json");
    const AudioClipPtr clip = AudioClip::LoadAsset("audio/ButtonPositive.wav");
    if (!mixer || !clip || !mixer->FindSnapshot(snapshotName)) return 3;
    mixer->FindSnapshot(snapshotName)->TransitionTo(0);
    AudioSource source;
    source.SetClip(clip);
    source.SetOutputGroup(mixer->FindGroup("SFX"));
    source.Play();
    // The wave-file output runs in real time: frames at real time until the clip is over.
    const auto start = std::chrono::steady_clock::now();
    while (source.IsPlaying() && std::chrono::steady_clock::now() - start < std::chrono::seconds(3)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        Engine::RunFrame(0.01);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::printf("played=%.3f\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return 0;
}

int NoDevice() {
    AudioSource source;
    std::vector<float> tone(4410, 0.5f);  // 0.2 s at 22,050 Hz
    source.SetClip(AudioClip::Create("tone", std::span<const float>(tone), 1, 22050));
    source.Play();
    const bool atStart = source.IsPlaying();
    Engine::RunFrame(0.1);
    const bool midway = source.IsPlaying();
    const float time = source.Time();
    Engine::RunFrame(0.15);
    std::printf("states=%d%d%d time=%.2f\n", atStart, midway, source.IsPlaying(), time);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    int audioLines = 0;
    Log::AddSink([&](LogLevel, std::string_view line) { audioLines += line.rfind("audio:", 0) == 0; });
    EngineSettings settings;
    settings.headless = true;
    settings.firstScene.clear();
    settings.dataDir =
        std::filesystem::temp_directory_path() / ("gp_audio_child_" + std::to_string(getpid()));
    std::string error;
    if (!Engine::Start(settings, &error)) {
        std::printf("engine did not start: %s\n", error.c_str());
        return 4;
    }
    std::printf("started=%d silent=%d device=%s audio_lines=%d\n", EngineModules::IsStarted("audio"),
                AudioSystem::IsSilent(), AudioSystem::DeviceName().c_str(), audioLines);
    int rc = 2;
    if (std::strcmp(argv[1], "record") == 0 && argc == 3) rc = Record(argv[2]);
    if (std::strcmp(argv[1], "nodevice") == 0) rc = NoDevice();
    Engine::Stop();
    std::filesystem::remove_all(settings.dataDir);
    std::fflush(stdout);
    return rc;
}
