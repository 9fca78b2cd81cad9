#pragma once
// The hands that pick the paper up when a layer is complete, take the player's taps to shake the
// loose glitter off, and put the paper down for the next layer — or, after the last layer, tell
// the game manager that the level is complete.
// Its place in a level's life, step by step, and where each saved value is written: GAMEPLAY.md.
#include <span>
#include <string>

#include "core/UI/UIAnimator.h"
#include "engine/ecs/Entity.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace gp {
class EntityStore;
}
class Level;

class HandyHands : public gp::Behaviour {
public:
    static constexpr const char* ANIM_HANDSTAPPINGINTRO = "HandsTappingIntro";
    static constexpr const char* ANIM_HANDSTAPPINGOUTRO = "HandsTappingOutro";
    static constexpr const char* ANIM_HANDSTAPPINGOUTROBIG = "HandsTappingOutroBig";
    static constexpr const char* ANIM_HANDSTAPPINGSMALL = "HandsTappingSmall";
    static constexpr const char* ANIM_HANDSTAPPINGSHORT = "HandsTappingShort";
    static constexpr const char* ANIM_HANDSTAPPINGBIG = "HandsTappingBig";
    static constexpr const char* ANIM_HANDSTAPPINGSMALLTOBIG = "HandsTappingSmalltoBig";

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Update() override;

    // Animation-finished callbacks.
    void PaperPickedUp();
    void CheckPutPaperDown();
    void PaperPutDown();

    static std::span<gp::Entity> Shuffle(std::span<gp::Entity> arr);
    void MakeGlitterFallOffPaper(int percent);

    // Why the hands cannot take a layer through its taps ("" when they can): each of the states
    // whose end moves the taps on must be there to be played.
    std::string WhyNotPlayable() const;

    // For readers such as the built-in player: the hands hold the paper and take a tap now.
    bool IsHoldingPaper() const { return m_holdingPaper; }
    bool IsTapping() const { return m_tapping; }
    int Tap() const { return m_tap; }
    int TapCount() const { return m_tapCount; }

private:
    GP_REFLECT_ACCESS(HandyHands);
    void GameplayEvents_ArtLayerComplete(int layer);
    void Play(const char* state, void (HandyHands::*onFinished)());

    gp::Ref<LMCore::UI::UIAnimator> m_animator;
    gp::Ref<Level> m_level;
    int m_tap = 0;       // taps made on the current layer
    int m_tapCount = 0;  // taps needed for the current layer
    bool m_holdingPaper = false;
    bool m_tapping = false;
    bool m_initialGlitterFalloff = false;
    gp::EntityStore* m_entityManager = nullptr;
};
