#pragma once
// The gameplay screen: the level number, the first-time hint, the tap-to-shake prompt with its
// particle burst. It counts the player's shake taps and advances the level's layer; its tap area
// reacts on the pointer going down, so a tap is counted here before the hands read the same press.
// It counts only the taps the hands take (while they hold the paper, between two shakes), so the
// two never disagree about how many taps are still to come.
// Its place in a level's life, step by step, and where each saved value is written: GAMEPLAY.md.
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "ui/Screen.h"

namespace gp {
class ParticleSystem;
namespace ui {
class Text;
}
}  // namespace gp

class GameScreen : public UI::Screen {
public:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void OnScreenTap();
    void TappedToShake();

    int Tap() const { return m_tap; }
    int TapCount() const { return m_tapCount; }
    // For readers such as the built-in player.
    bool IsTapPromptShown() const;
    bool IsHintShown() const;

private:
    GP_REFLECT_ACCESS(GameScreen);
    void GameplayEvents_PaintbrushFinishPainting();
    void GameplayEvents_ArtLayerComplete(int layer);
    bool HandsTakeTheTap() const;

    gp::Ref<gp::ui::Text> m_levelNumber;
    gp::Ref<gp::GameObject> m_FTUE;        // the first-time hint, off until the first pot arrives
    gp::Ref<gp::GameObject> m_tapToShake;  // the tap-to-shake prompt
    gp::Ref<gp::ParticleSystem> m_tapParticles;
    int m_tap = 0;       // taps counted for the current layer
    int m_tapCount = 0;  // taps expected for the current layer
};
