/*
 * Runs the tapping stage between two layers as a chain of animations, each step started by the end
 * of the one before. A completed layer resets the tap count and plays the intro; its end lets
 * Update accept taps, and the end of each tap's animation decides whether to wait for another, put
 * the paper down or complete the level. The tap counters and the two flags for holding and tapping
 * carry the state between these callbacks and Update.
 */
#include "game/interaction/HandyHands.h"

#include "core/Umbrella.h"
#include "engine/animation/Animator.h"
#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/ecs/World.h"
#include "engine/input/Input.h"
#include "engine/reflect/Reflect.h"
#include "game/art/Level.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameplayEvents.h"
#include "game/glitter/GlitterFallOff.h"
#include "game/interaction/InputExtension.h"

GP_REFLECT(HandyHands) {
    t.Base<gp::Behaviour>();
    t.Method("PaperPickedUp", &HandyHands::PaperPickedUp);
    t.Method("CheckPutPaperDown", &HandyHands::CheckPutPaperDown);
    t.Method("PaperPutDown", &HandyHands::PaperPutDown);
}

void HandyHands::Awake() {
    GameplayEvents::ArtLayerComplete.Subscribe(this, &HandyHands::GameplayEvents_ArtLayerComplete);
    m_animator = GetComponent<LMCore::UI::UIAnimator>();
    // Update and the animation callbacks use this level without testing it, so the hands have to
    // be placed within one.
    m_level = GetComponentInParent<Level>();
}

std::string HandyHands::WhyNotPlayable() const {
    const LMCore::UI::UIAnimator* animator = m_animator.Get();
    const gp::Animator* player = animator ? animator->GetAnimator() : nullptr;
    if (!player || !player->GetController()) return "have no animation controller";
    for (const char* state : {ANIM_HANDSTAPPINGINTRO, ANIM_HANDSTAPPINGSMALL, ANIM_HANDSTAPPINGSHORT,
                              ANIM_HANDSTAPPINGBIG, ANIM_HANDSTAPPINGOUTRO}) {
        // Both the UI animator and the animator beneath it must know the state. The small-to-big
        // state is not in the list because it plays without a callback, so no step waits for it.
        if (!animator->HasAnimationStateWithName(state) || !player->HasState(state))
            return gp::Str("have no state \"", state, "\"");
    }
    return "";
}

void HandyHands::Start() {
    // Without a default world the pointer stays null and MakeGlitterFallOffPaper does nothing.
    if (gp::World::HasDefault()) m_entityManager = &gp::World::Default().Store();
}

void HandyHands::OnDestroy() {
    // The event was given this object's address in Awake, so the subscription has to end with the
    // object.
    GameplayEvents::ArtLayerComplete.Unsubscribe(this, &HandyHands::GameplayEvents_ArtLayerComplete);
}

void HandyHands::GameplayEvents_ArtLayerComplete(int layer) {
    m_initialGlitterFalloff = false;
    m_tap = 0;
    // Compared as unsigned, so a negative index also asks for three taps.
    m_tapCount = static_cast<unsigned>(layer) <= 1u ? 1 : 3;
    Play(ANIM_HANDSTAPPINGINTRO, &HandyHands::PaperPickedUp);
}

void HandyHands::PaperPickedUp() {
    m_holdingPaper = true;
    // When the taps start to count: what a scripted play (and a reader of a bug report) waits for.
    gp::Log::Info(gp::Str("level: the hands hold the paper up at frame ", gp::Time::FrameCount(), " for ",
                          m_tapCount, m_tapCount == 1 ? " tap" : " taps"));
}

void HandyHands::Update() {
    if (!m_holdingPaper) return;
    // m_tapping stays set until CheckPutPaperDown runs, so presses during a tap's animation are
    // not counted.
    if (gp::Input::GetMouseButtonDown(0) && !m_tapping && InputExtension::PressIsForThePicture()) {
        m_tapping = true;
        ++m_tap;
        GameplayEvents::SendShakeGlitterEvent();
        LMCore::Umbrella::Instance().Haptics().Trigger(LMCore::Umbrella::HapticsAccess::HapticType::MEDIUM);
        if (!m_level->LayersComplete()) {
            Play(ANIM_HANDSTAPPINGSMALL, &HandyHands::CheckPutPaperDown);
            MakeGlitterFallOffPaper(100);
        } else {
            // With three taps, the first two play the short animation and the third the big one,
            // while the share asked to fall rises from 10 to 35 to 100.
            Play(m_tap == m_tapCount ? ANIM_HANDSTAPPINGBIG : ANIM_HANDSTAPPINGSHORT,
                 &HandyHands::CheckPutPaperDown);
            switch (m_tap) {
                case 1:
                    MakeGlitterFallOffPaper(10);
                    break;
                case 2:
                    MakeGlitterFallOffPaper(35);
                    break;
                case 3:
                    MakeGlitterFallOffPaper(100);
                    break;
                default:
                    break;
            }
        }
    } else if (!m_initialGlitterFalloff) {
        // Comes once per layer, in the first frame with the paper held and no tap accepted.
        MakeGlitterFallOffPaper(5);
        m_initialGlitterFalloff = true;
    }
}

void HandyHands::CheckPutPaperDown() {
    m_tapping = false;
    if (m_tap == m_tapCount) {
        // Cleared before the next step starts, so that Update takes no further taps on this layer.
        m_holdingPaper = false;
        if (m_level->LayersComplete()) {
            GameManager::Instance()->LevelComplete();
        } else {
            Play(ANIM_HANDSTAPPINGOUTRO, &HandyHands::PaperPutDown);
        }
    } else if (m_tapCount == m_tap + 1) {
        // One tap remains, as after tap 2 of 3. With m_tapping already cleared and no callback to
        // wait for, that tap can interrupt this animation.
        Play(ANIM_HANDSTAPPINGSMALLTOBIG, nullptr);
    }
}

void HandyHands::PaperPutDown() { m_level->PlayPaintbrushSweep(); }

std::span<gp::Entity> HandyHands::Shuffle(std::span<gp::Entity> arr) { return GlitterFallOff::Shuffle(arr); }

void HandyHands::MakeGlitterFallOffPaper(int percent) {
    if (!m_entityManager) return;
    GlitterFallOff::MakeGlitterFallOffPaper(*m_entityManager, percent);
}

// Without an animator nothing plays and onFinished is never called, so the chain stops there. A
// null onFinished plays the state with an empty callback.
void HandyHands::Play(const char* state, void (HandyHands::*onFinished)()) {
    LMCore::UI::UIAnimator* animator = m_animator.Get();
    if (!animator) return;
    std::function<void()> callback;
    if (onFinished) {
        // The callback may come after the hands are gone with their scene.
        gp::Ref<HandyHands> self(this);
        callback = [self, onFinished] {
            if (HandyHands* hands = self.Get()) (hands->*onFinished)();
        };
    }
    animator->PlayAnimation(state, std::move(callback), 0, false);
}
