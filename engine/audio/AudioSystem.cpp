/*
 * Connects the audio module to the engine: it picks a back end, hands it to the voice pool, hangs
 * the per-frame update on the frame stages and registers the asset loaders. Start and Stop are run
 * by the engine module entry and share one AudioState with the play-at-point code. When no device
 * opens, a silent back end takes its place, so the pool has a back end to call either way.
 */
#include "engine/audio/AudioSystem.h"

#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioVoicePool.h"
#include "engine/audio/OpenALAudioBackend.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/base/EngineModule.h"
#include "engine/base/EngineSettings.h"
#include "engine/base/FrameStages.h"
#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/scene/Assets.h"

namespace gp {
namespace {

// After the game's after-per-frame hooks, so sounds they start are counted this frame.
constexpr int FRAME_HOOK_ORDER = 1000;

struct AudioState {
    bool started = false;
    int frameHook = 0;
    std::vector<std::unique_ptr<AudioSource>> temporary;
};

// Built on first use, so it does not depend on the order in which static objects are initialised.
AudioState& State() {
    static AudioState state;
    return state;
}

std::unique_ptr<AudioBackend> OpenBackend(const AudioSettings& settings) {
    std::string whyNot;
    std::unique_ptr<AudioBackend> backend;
    switch (settings.output) {
        case AudioOutput::SILENT:
            return std::make_unique<SilentAudioBackend>(settings.voices);
        case AudioOutput::DEVICE:
            backend = OpenALAudioBackend::OpenDevice(settings.voices, whyNot);
            break;
        case AudioOutput::LOOPBACK:
            backend = OpenALAudioBackend::OpenLoopback(settings.loopbackFrequency, settings.voices, whyNot);
            break;
    }
    // Reached with a null back end only when opening failed, in which case whyNot holds the reason
    // for the warning below.
    if (backend) {
        Log::Info(Str("audio: playing on '", backend->DeviceName(), "'"));
        return backend;
    }
    Log::Warning(Str("audio: no sound output: ", whyNot, "; sounds run silently"));
    return std::make_unique<SilentAudioBackend>(settings.voices);
}

}  // namespace

void AudioSystem::Start(const AudioSettings& settings) {
    // The old back end has to go before a new one opens: the OpenAL destructor clears the current
    // context, which would otherwise be the new one's. It also keeps the frame hook from being
    // added twice.
    if (State().started) Stop();
    AudioState& s = State();
    AudioVoicePool::Instance().SetBackend(OpenBackend(settings));
    s.frameHook = FrameStages::Add(
        FrameStage::LATE_UPDATE, [] { Update(Time::UnscaledDeltaTime()); }, FRAME_HOOK_ORDER);
    s.started = true;
}

void AudioSystem::Stop() {
    AudioState& s = State();
    if (!s.started) return;
    FrameStages::Remove(s.frameHook);
    // The sources stop their voices as they are destroyed, so this comes while the back end they
    // play on is still in place.
    s.temporary.clear();
    // Swapping in a silent back end is what closes the device, and it keeps Backend() valid for
    // calls made after the stop.
    AudioVoicePool::Instance().SetBackend(
        std::make_unique<SilentAudioBackend>(AudioVoicePool::DEFAULT_VOICES));
    s.started = false;
}

bool AudioSystem::IsStarted() { return State().started; }

bool AudioSystem::IsSilent() { return AudioVoicePool::Instance().Backend().IsSilent(); }

std::string AudioSystem::DeviceName() { return AudioVoicePool::Instance().Backend().DeviceName(); }

void AudioSystem::Update(float realDt) {
    // The order matters: the mixers move their volumes first, then the pool frees ended voices,
    // and only then can IsBusy report a finished temporary source, which is freed in the same
    // frame.
    AudioMixer::UpdateAll(realDt);
    AudioVoicePool::Instance().Update(realDt);
    std::erase_if(State().temporary, [](const auto& source) { return !source->IsBusy(); });
}

void AudioSystem::PlayClipAtPoint(AudioClipPtr clip, const Vec3& position, float volume,
                                  AudioMixerGroupPtr group) {
    if (!clip) return;
    auto source = std::make_unique<AudioSource>();
    source->SetClip(std::move(clip));
    source->SetOutputGroup(std::move(group));
    source->SetVolume(volume);
    source->SetSpatial(true);
    source->SetPosition(position);
    // Play copies the group, volume and position into the request, so they are all set before it.
    source->Play();
    // If the pool dropped the sound, the source is not busy and the next Update removes it.
    State().temporary.push_back(std::move(source));
}

int AudioSystem::TemporarySourceCount() { return static_cast<int>(State().temporary.size()); }

void AudioSystem::SetListener(const Vec3& position, const Vec3& forward, const Vec3& up) {
    AudioVoicePool::Instance().Backend().SetListener(position, forward, up);
}

void AudioSystem::RenderLoopback(std::span<float> out) {
    // The cast gives null on the silent back end. There, and on a real device, the caller gets
    // zeros instead of whatever the buffer held.
    auto* backend = dynamic_cast<OpenALAudioBackend*>(&AudioVoicePool::Instance().Backend());
    if (backend && backend->IsLoopback()) {
        backend->RenderLoopback(out);
    } else {
        std::fill(out.begin(), out.end(), 0.0f);
    }
}

GP_ENGINE_MODULE(
    "audio", 40, [](const EngineSettings&) { AudioSystem::Start(); }, [] { AudioSystem::Stop(); });

// Clips and mixers by asset path. A loader that fails has logged why and hands back null.
static const bool s_audioAssetLoaders = [] {
    Assets::RegisterLoader<AudioClip>(
        [](const std::string& path) { return AudioClip::Load(Assets::Resolve(path)); });
    Assets::RegisterLoader<AudioMixer>(
        [](const std::string& path) { return AudioMixer::Load(Assets::Resolve(path)); });
    // "audio/GameMixer.mixer.json#All": a snapshot of the cached mixer, so that scene files can name one.
    Assets::RegisterLoader<AudioMixerSnapshot>([](const std::string& path) -> AudioMixerSnapshotPtr {
        // Splits at the last '#', so a mixer path may contain one but a snapshot name may not:
        // "audio/GameMixer.mixer.json#None" gives "audio/GameMixer.mixer.json" and "None".
        const std::size_t hash = path.rfind('#');
        if (hash == std::string::npos) {
            Log::Error(Str("audio: snapshot \"", path, "\" must be written <mixer path>#<snapshot name>"));
            return nullptr;
        }
        const AudioMixerPtr mixer = Assets::Load<AudioMixer>(path.substr(0, hash));
        if (!mixer) return nullptr;
        AudioMixerSnapshotPtr snapshot = mixer->FindSnapshot(std::string_view(path).substr(hash + 1));
        if (!snapshot)
            Log::Error(
                Str("audio: mixer '", mixer->Name(), "' has no snapshot '", path.substr(hash + 1), "'"));
        return snapshot;
    });
    // The value has no use of its own; initialising the static is what runs the registrations.
    return true;
}();

}  // namespace gp
