/*
 * Registers the clip and volume so authored data can fill them.
 */
#include "audio/AudioClipReference.h"

#include "engine/reflect/Reflect.h"

GP_REFLECT(LMAudio::AudioClipReference) {
    t.Field("audioClip", &LMAudio::AudioClipReference::audioClip);
    t.Field("volume", &LMAudio::AudioClipReference::volume);
}
