/*
 * Colours the confetti from the finished level and plays the completion sound as the screen wakes.
 * ResetGame then only switches on the transition object, whose ScreenTransition does the level
 * change. The colours must be read in Awake, while the finished level is still the one registered.
 */
#include "ui/screens/LevelCompleteScreen.h"

#include "audio/SoundCue.h"
#include "engine/base/Errors.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Gradient.h"
#include "engine/render/ParticleSystem.h"
#include "game/art/Level.h"
#include "game/flow/GameManager.h"

GP_REFLECT(LevelCompleteScreen) {
    t.Base<UI::Screen>();
    t.Field("m_transition", &LevelCompleteScreen::m_transition);
    t.Field("m_confetti", &LevelCompleteScreen::m_confetti);
    t.Method("ResetGame", &LevelCompleteScreen::ResetGame);
}

void LevelCompleteScreen::Awake() {
    GameManager* manager = GameManager::Instance();
    Level* level = manager ? manager->Level() : nullptr;
    if (!level) throw gp::MissingReferenceError("no level is registered with the game manager");
    // Stepped: each third of the gradient is one layer's colour.
    gp::Gradient gradient({{level->GetGlitterColour(0), 0.333f},
                           {level->GetGlitterColour(1), 0.666f},
                           {level->GetGlitterColour(2), 1.0f}},
                          {{1.0f, 0.0f}, {1.0f, 1.0f}}, gp::GradientMode::FIXED);
    // Every system gets the same opaque gradient. A particle drawn at 0.5 lies between the keys at
    // 0.333 and 0.666 and takes layer 1's colour.
    for (const gp::Ref<gp::ParticleSystem>& confetti : m_confetti)
        confetti->SetStartColor(gp::ParticleColor(gradient));
    LMAudio::SoundCue::Play(&LMAudio::AudioSoundList::LevelComplete);
}

void LevelCompleteScreen::ResetGame() { m_transition->SetActive(true); }
