#include "ui/screens/GameScreen.h"

#include "audio/SoundCue.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Text.h"
#include "game/art/Level.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameplayEvents.h"
#include "game/interaction/HandyHands.h"

GP_REFLECT(GameScreen) {
    t.Base<UI::Screen>();
    t.Field("m_levelNumber", &GameScreen::m_levelNumber);
    t.Field("m_FTUE", &GameScreen::m_FTUE);
    t.Field("m_tapToShake", &GameScreen::m_tapToShake);
    t.Field("m_tapParticles", &GameScreen::m_tapParticles);
    t.Method("OnScreenTap", &GameScreen::OnScreenTap);
}

namespace {
Level* CurrentLevel() {
    GameManager* manager = GameManager::Instance();
    return manager ? manager->Level() : nullptr;
}
}  // namespace

void GameScreen::Awake() {
    GameplayEvents::PaintbrushFinishPainting.Subscribe(this,
                                                       &GameScreen::GameplayEvents_PaintbrushFinishPainting);
    GameplayEvents::ArtLayerComplete.Subscribe(this, &GameScreen::GameplayEvents_ArtLayerComplete);
}

// Must mirror Awake: the stack destroys replaced screens, and a subscription left behind would
// still point at this one.
void GameScreen::OnDestroy() {
    GameplayEvents::PaintbrushFinishPainting.Unsubscribe(
        this, &GameScreen::GameplayEvents_PaintbrushFinishPainting);
    GameplayEvents::ArtLayerComplete.Unsubscribe(this, &GameScreen::GameplayEvents_ArtLayerComplete);
}

void GameScreen::Start() {
    GameManager* manager = GameManager::Instance();
    // A free play shows the level the picture was finished as; it changes no display level.
    m_levelNumber->SetText("Level " + std::to_string(manager ? manager->LevelShown() : 0));
}

void GameScreen::OnScreenTap() {
    m_FTUE->SetActive(false);
    if (m_tap != m_tapCount && HandsTakeTheTap()) TappedToShake();
}

bool GameScreen::HandsTakeTheTap() const {
    // The hands shake only while they hold the paper and no shake is under way; a tap they do
    // not take must not be counted here either, or the prompt would go with the paper still up
    // and the hands waiting for a tap that nobody is asked for.
    const Level* level = CurrentLevel();
    const HandyHands* hands = level ? level->GetGameObject()->GetComponentInChildren<HandyHands>() : nullptr;
    return !hands || (hands->IsHoldingPaper() && !hands->IsTapping());
}

void GameScreen::TappedToShake() {
    ++m_tap;
    m_tapToShake->SetActive(false);
    LMAudio::SoundCue::Play(&LMAudio::AudioSoundList::ShakeTap);
    gp::ParticleSystem* particles = m_tapParticles.Checked();
    gp::GameObject* burst = particles->GetGameObject();
    Level* level = CurrentLevel();
    if (!level) throw gp::MissingReferenceError("no level is registered with the game manager");
    // The colour is read before UpdateLayerIndex below, so the burst matches the layer just
    // finished.
    particles->SetStartColor(gp::ParticleColor(level->GetCurrentLayerGlitterColour()));
    if (burst->IsActiveSelf()) {
        // Already on from an earlier tap of this layer: start a new pass, so every tap bursts.
        particles->Stop();
        particles->Play();
    } else {
        burst->SetActive(true);
    }
    level->UpdateLayerIndex();
}

void GameScreen::GameplayEvents_PaintbrushFinishPainting() {
    Level* level = CurrentLevel();
    GameManager* manager = GameManager::Instance();
    // The hint is limited to layer 0 of display level 1.
    if (level && level->CurrentLayer() == 0 && manager && manager->DisplayLevel() == 1)
        m_FTUE->SetActive(true);
}

void GameScreen::GameplayEvents_ArtLayerComplete(int layer) {
    // Compares the counters of the previous layer, so it has to precede the resets below. After
    // layer 1 and its one tap they are 1 and 1; 1 is not 0, so layer 2 shows the prompt.
    if (!(layer == 2 && m_tap == m_tapCount - 1)) m_tapToShake->SetActive(true);
    m_tap = 0;
    // Layers 0 and 1 take one tap, any other takes three.
    m_tapCount = (layer == 0 || layer == 1) ? 1 : 3;
}

bool GameScreen::IsTapPromptShown() const {
    // A covered screen is switched off, so this is false there even if the prompt itself is on.
    const gp::GameObject* prompt = m_tapToShake.Get();
    return prompt && prompt->IsActiveInHierarchy();
}

bool GameScreen::IsHintShown() const {
    const gp::GameObject* hint = m_FTUE.Get();
    return hint && hint->IsActiveInHierarchy();
}
