#pragma once
// The audio module: opens the sound device when the engine starts and closes it when it stops,
// and once per frame (after the per-frame hooks) advances mixer snapshot transitions, ends voices
// that have played out and frees finished temporary sources. Everything runs on the main thread.
//
// Without a usable device (none at all, or OpenAL Soft's null output) the same API runs on a
// silent back end that keeps every source's play state and time; one warning line says so.
#include <memory>
#include <span>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSettings.h"
#include "engine/base/Math.h"

namespace gp {

class AudioSystem {
public:
    // Stop() first if started. Also hangs the per-frame update on FrameStage::LATE_UPDATE.
    static void Start(const AudioSettings& settings = {});
    // Stops every sound, drops temporary sources and closes the device.
    static void Stop();
    static bool IsStarted();
    // True when nothing can be heard (no device, or started SILENT).
    static bool IsSilent();
    static std::string DeviceName();

    // The frame hook calls this with the real (unscaled) frame time.
    static void Update(float realDt);

    // Plays `clip` once through a temporary spatial source at `position` that frees itself when
    // done. A null group plays straight to the output, past the mixer's snapshots.
    static void PlayClipAtPoint(AudioClipPtr clip, const Vec3& position, float volume = 1.0f,
                                AudioMixerGroupPtr group = nullptr);
    static int TemporarySourceCount();

    // Where spatial sounds are heard from (the engine's axes; the camera sets it).
    static void SetListener(const Vec3& position, const Vec3& forward = {0, 0, 1},
                            const Vec3& up = {0, 1, 0});

    // LOOPBACK only: mixes the next out.size() / 2 stereo frames of output into `out`.
    static void RenderLoopback(std::span<float> out);
};

}  // namespace gp
