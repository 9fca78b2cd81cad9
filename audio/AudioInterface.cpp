/*
 * Registers the mixer, snapshots and sound list so that authored data fills the private fields the
 * delegate getters return; the strings must match the keys in that data.
 */
#include "audio/AudioInterface.h"

#include "engine/reflect/Reflect.h"

GP_REFLECT(LMAudio::AudioInterface) {
    t.Base<gp::Behaviour>();
    t.Field("m_audioMixer", &LMAudio::AudioInterface::m_audioMixer);
    t.Field("m_allSnapshot", &LMAudio::AudioInterface::m_allSnapshot);
    t.Field("m_noneSnapshot", &LMAudio::AudioInterface::m_noneSnapshot);
    t.Field("m_musicSnapshot", &LMAudio::AudioInterface::m_musicSnapshot);
    t.Field("m_sfxSnapshot", &LMAudio::AudioInterface::m_sfxSnapshot);
    t.Field("m_audioSoundList", &LMAudio::AudioInterface::m_audioSoundList);
}
