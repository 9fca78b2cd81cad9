#pragma once
// The template's modules in a running engine: a scene with the start-up object (save store,
// canvas, audio) and the objects a test adds, restarted on the same data folder when asked.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "audio/AudioSoundList.h"
#include "audio/IAudioManager.h"
#include "core/Umbrella.h"
#include "core/Utils/TimeUtils.h"
#include "engine/app/Engine.h"
#include "engine/base/AppEvents.h"
#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "tests/core/StartupTestSupport.h"
#include "tests/support/EngineFixture.h"

namespace templatetest {

// Stands in for the audio manager behind the facade and notes which named sounds were played.
class RecordingAudio : public LMAudio::IAudioManager {
public:
    void Play(const LMAudio::AudioClipReference& clipRef, int channel, std::uint64_t, bool, bool,
              std::function<void()>, float) override {
        const char* name = &clipRef == &m_sounds.Talk             ? "Talk"
                           : &clipRef == &m_sounds.NewRecord      ? "NewRecord"
                           : &clipRef == &m_sounds.ButtonNegative ? "ButtonNegative"
                                                                  : "other";
        m_played.push_back(std::string(name) + "@" + std::to_string(channel));
    }
    void PlayOneShot(const LMAudio::AudioClipReference&, int, float, float) override {}
    void Stop(int) override {}
    const LMAudio::AudioSoundList* GetAudioSoundList() const override { return &m_sounds; }
    bool GetSFXEnabled() const override { return true; }
    void SetSFXEnabled(bool) override {}
    bool GetMusicEnabled() const override { return true; }
    void SetMusicEnabled(bool) override {}

    std::vector<std::string> m_played;

private:
    LMAudio::AudioSoundList m_sounds;
};

class TemplateTest : public gp::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        StartWithGameAssets();
    }

    // The start-up object, a canvas, then `objects` (JSON objects, ids from 100 up are free).
    void Boot(std::vector<std::string> objects = {}) {
        m_objects = std::move(objects);
        std::vector<std::string> others = {R"({"name": "Canvas", "components": [{"type": "RectTransform"},
            {"type": "Canvas"}, {"type": "CanvasScaler"}]})"};
        others.insert(others.end(), m_objects.begin(), m_objects.end());
        const std::string text = startuptest::MainScene({}, R"({"m_canvas": {"ref": "Canvas"}})", others);
        gp::SceneManager::RegisterScene("TemplateUnderTest", nlohmann::json::parse(text));
        gp::SceneManager::LoadScene("TemplateUnderTest");
        Frame(1);
    }

    // Quits (which saves) and starts again on the same data folder with the same scene.
    void Restart() {
        gp::Engine::Quit();
        gp::Engine::Stop();
        StartEngine(m_settings);
        // The seam's clock belongs to one engine run, like everything else.
        if (m_clockSet) LMCore::Utils::TimeUtils::SetClock([this] { return m_clockMs; });
        Boot(m_objects);
    }

    // The facade's audio goes to `audio` from now on (until the engine stops).
    static void UseAudio(RecordingAudio& audio) {
        LMCore::Umbrella::Instance().InitialiseAudioUmbrella(&audio);
    }

    void Pause(bool paused) {
        gp::AppEvents::QueuePause(paused);
        Frame(1);
    }

    // The seam's clock, fixed at `seconds` since the epoch until moved.
    void SetClockSeconds(std::int64_t seconds) {
        m_clockMs = seconds * 1000;
        m_clockSet = true;
        LMCore::Utils::TimeUtils::SetClock([this] { return m_clockMs; });
    }
    void AdvanceSeconds(std::int64_t seconds) { m_clockMs += seconds * 1000; }

public:
    template <class T>
    static T* Find() {
        return gp::FindObjectOfType<T>();
    }
    static gp::GameObject* Object(const std::string& name) {
        gp::GameObject* found = nullptr;
        gp::SceneRuntime::ForEachObject([&](gp::GameObject* go) {
            if (!found && go->GetName() == name) found = go;
        });
        return found;
    }

protected:
    std::vector<std::string> m_objects;
    std::int64_t m_clockMs = 0;
    bool m_clockSet = false;
};

}  // namespace templatetest
