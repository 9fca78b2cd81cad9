/*
 * Hands out a fixed number of slots, each matching the back end voice of the same index, and
 * forwards calls on a handle only while the handle still fits its slot. Start takes a slot,
 * records the sound in it and passes the computed gain to the back end. Each way a voice ends,
 * whether stopped, stolen, played out or cut by a change of back end, goes through Free, which
 * raises the slot's generation and so invalidates old handles. The slot also keeps the clip and
 * group alive while the voice uses them.
 */
#include "engine/audio/AudioVoicePool.h"

#include "engine/audio/SilentAudioBackend.h"
#include "engine/base/Log.h"

namespace gp {
namespace {
// A plain bool stays readable after the pool is destroyed and can be tested without creating the
// pool, which calling Instance() would do.
bool s_poolAlive = false;
}

AudioVoicePool& AudioVoicePool::Instance() {
    static AudioVoicePool pool;
    return pool;
}

bool AudioVoicePool::Exists() { return s_poolAlive; }

void AudioVoicePool::ForgetClip(const AudioClip* clip) {
    if (s_poolAlive) Instance().m_backend->ForgetClip(clip);
}

AudioVoicePool::AudioVoicePool() {
    s_poolAlive = true;
    SetBackend(std::make_unique<SilentAudioBackend>(DEFAULT_VOICES));
}

AudioVoicePool::~AudioVoicePool() {
    // Slots release their clips while the back end still exists and the pool still counts as
    // alive, so ForgetClip can reach the back end if a clip dies here.
    StopAll();
    m_backend.reset();
    s_poolAlive = false;
}

void AudioVoicePool::SetBackend(std::unique_ptr<AudioBackend> backend) {
    StopAll();
    m_backend = std::move(backend);
    m_warnedSteal = m_warnedDrop = false;  // once per device, not once per process
    // One above the highest generation in use: if the slots stand at 3, 7 and 5, all new slots
    // start at 8.
    const std::uint32_t nextGeneration = [&] {
        std::uint32_t g = 1;
        for (const Slot& s : m_slots) g = std::max(g, s.generation);
        return g + 1;
    }();
    // Fresh generations so that no handle from before the switch matches a new voice.
    m_slots.assign(static_cast<std::size_t>(m_backend->VoiceCount()), Slot{});
    for (Slot& s : m_slots) s.generation = nextGeneration;
}

AudioVoicePool::Slot* AudioVoicePool::Find(VoiceHandle handle) {
    if (handle.slot < 0 || handle.slot >= static_cast<int>(m_slots.size())) return nullptr;
    Slot& s = m_slots[static_cast<std::size_t>(handle.slot)];
    // The generation tells a handle's own voice from a later one in the same slot. The busy check
    // is needed too, since a freed slot already carries the generation its next voice will use.
    return s.busy && s.generation == handle.generation ? &s : nullptr;
}

const AudioVoicePool::Slot* AudioVoicePool::Find(VoiceHandle handle) const {
    return const_cast<AudioVoicePool*>(this)->Find(handle);
}

float AudioVoicePool::GainOf(const Slot& slot) const {
    // A source at 0.5, a one-shot scale of 0.8 and a group at 0.5 under a parent at 0.5 give 0.5 x
    // 0.8 x 0.25 = 0.1.
    return slot.sourceVolume * slot.volumeScale * (slot.group ? slot.group->EffectiveVolume() : 1.0f);
}

void AudioVoicePool::Free(int slot) {
    Slot& s = m_slots[static_cast<std::size_t>(slot)];
    // Detach first: dropping the clip may destroy it, and its device buffer must be free by then.
    m_backend->Stop(slot);
    const std::uint32_t generation = s.generation + 1;
    // Moved into a local so that the clip is released on return, when the slot is already reset
    // and its voice stopped.
    AudioClipPtr clip = std::move(s.clip);
    s = Slot{};
    s.generation = generation;
}

int AudioVoicePool::TakeSlot(const VoiceRequest& request) {
    int oldestOneShot = -1, oldestOnce = -1;
    for (int i = 0; i < static_cast<int>(m_slots.size()); ++i) {
        const Slot& s = m_slots[static_cast<std::size_t>(i)];
        if (!s.busy) return i;
        // The voice has played out but Update has not collected it yet; reusing it avoids cutting
        // off a live sound. Paused and delayed voices do not count as stopped and can be stolen
        // below.
        if (m_backend->State(i) == VoiceState::STOPPED) {
            Free(i);
            return i;
        }
        if (s.oneShot && (oldestOneShot < 0 || s.serial < m_slots[std::size_t(oldestOneShot)].serial)) {
            oldestOneShot = i;
        }
        if (!s.loop && (oldestOnce < 0 || s.serial < m_slots[std::size_t(oldestOnce)].serial)) {
            oldestOnce = i;
        }
    }
    const int victim = oldestOneShot >= 0 ? oldestOneShot : oldestOnce;
    if (victim < 0) {
        if (!m_warnedDrop) {
            Log::Warning(Str("audio: all ", m_slots.size(), " voices hold looping sounds; '",
                             request.clip->Name(), "' is not played"));
            m_warnedDrop = true;
        }
        return -1;
    }
    if (!m_warnedSteal) {
        Log::Warning(Str("audio: all ", m_slots.size(), " voices are busy; the oldest sound '",
                         m_slots[std::size_t(victim)].clip->Name(), "' is cut off for '",
                         request.clip->Name(), "'"));
        m_warnedSteal = true;
    }
    Free(victim);
    return victim;
}

VoiceHandle AudioVoicePool::Start(const VoiceRequest& request) {
    if (!request.clip) return {};
    const int slot = TakeSlot(request);
    if (slot < 0) return {};
    Slot& s = m_slots[static_cast<std::size_t>(slot)];
    s.busy = true;
    s.oneShot = request.oneShot;
    s.loop = request.loop;
    // Serials only rise, so the lowest one among the candidates in TakeSlot is the oldest sound.
    s.serial = ++m_serial;
    s.clip = request.clip;
    s.group = request.group;
    s.sourceVolume = request.sourceVolume;
    s.volumeScale = request.volumeScale;
    VoiceStart start;
    start.clip = s.clip.get();
    // Computed after the group and both volumes are stored, because GainOf reads them from the
    // slot.
    start.gain = GainOf(s);
    start.pitch = request.pitch;
    start.loop = request.loop;
    start.delayFrames = request.delayFrames;
    start.spatial = request.spatial;
    start.position = request.position;
    m_backend->Start(slot, start);
    return {slot, s.generation};
}

void AudioVoicePool::Stop(VoiceHandle handle) {
    if (Find(handle)) Free(handle.slot);
}

void AudioVoicePool::Pause(VoiceHandle handle) {
    if (Find(handle)) m_backend->Pause(handle.slot);
}

void AudioVoicePool::Resume(VoiceHandle handle) {
    if (Find(handle)) m_backend->Resume(handle.slot);
}

void AudioVoicePool::SetSourceVolume(VoiceHandle handle, float volume) {
    if (Slot* s = Find(handle)) {
        s->sourceVolume = volume;
        m_backend->SetGain(handle.slot, GainOf(*s));
    }
}

void AudioVoicePool::SetPitch(VoiceHandle handle, float pitch) {
    if (Find(handle)) m_backend->SetPitch(handle.slot, pitch);
}

void AudioVoicePool::SetLoop(VoiceHandle handle, bool loop) {
    if (Slot* s = Find(handle)) {
        s->loop = loop;
        m_backend->SetLoop(handle.slot, loop);
    }
}

void AudioVoicePool::SetGroup(VoiceHandle handle, AudioMixerGroupPtr group) {
    if (Slot* s = Find(handle)) {
        s->group = std::move(group);
        m_backend->SetGain(handle.slot, GainOf(*s));
    }
}

VoiceState AudioVoicePool::State(VoiceHandle handle) const {
    return Find(handle) ? m_backend->State(handle.slot) : VoiceState::STOPPED;
}

double AudioVoicePool::Position(VoiceHandle handle) const {
    return Find(handle) ? m_backend->Position(handle.slot) : 0.0;
}

int AudioVoicePool::BusyVoices() const {
    int n = 0;
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        // Skips voices that have ended but still hold their slot until the next Update or
        // TakeSlot.
        if (m_slots[i].busy && m_backend->State(static_cast<int>(i)) != VoiceState::STOPPED) ++n;
    }
    return n;
}

void AudioVoicePool::RefreshGains() {
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        if (m_slots[i].busy) m_backend->SetGain(static_cast<int>(i), GainOf(m_slots[i]));
    }
}

void AudioVoicePool::Update(float realDt) {
    m_backend->Update(realDt);
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        // Freeing also drops the slot's hold on the clip and group, which would otherwise last
        // until the slot is reused.
        if (m_slots[i].busy && m_backend->State(static_cast<int>(i)) == VoiceState::STOPPED) {
            Free(static_cast<int>(i));
        }
    }
}

void AudioVoicePool::StopAll() {
    // Null only while the constructor installs the first back end; there are no slots to stop
    // then.
    if (!m_backend) return;
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        if (m_slots[i].busy) Free(static_cast<int>(i));
    }
}

}  // namespace gp
