/*
 * Plays the game by queueing pointer events, taking one step of a small state machine per frame.
 * Watch picks an action from the current screen and level and presses; a tap is lifted by the
 * RELEASING state, while a grabbed pot is steered by Drag until there is nothing left to pour.
 * m_pointer carries the last position between them, so a release lands where the pointer already
 * is. The level events feed the counters: a request restarts the stall clock and a completion
 * counts towards the level limit.
 */
#include "game/autoplay/AutoPlayer.h"

#include <algorithm>
#include <exception>
#include <limits>

#include "core/UI/PopUpBase.h"
#include "engine/app/Engine.h"
#include "engine/base/AppEvents.h"
#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/ecs/World.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsStepSystem.h"
#include "engine/platform/Screen.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/art/ArtPiece.h"
#include "game/art/Level.h"
#include "game/art/SphereChecker.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameplayEvents.h"
#include "game/interaction/GlitterPot.h"
#include "game/interaction/HandyHands.h"
#include "ui/ScreenManager.h"
#include "ui/screens/GameScreen.h"
#include "ui/screens/LevelCompleteScreen.h"

GP_REFLECT(AutoPlayer) { t.Base<gp::Behaviour>(); }

void AutoPlayer::AddFlags(gp::ProgramFlags& flags) {
    using Kind = gp::ProgramFlags::Kind;
    flags.Add(
        {AUTOPLAY_FLAG, Kind::SWITCH, "", "the built-in player plays (attract mode, end-to-end tests)", ""});
    flags.Add({LEVELS_FLAG, Kind::COUNT, "N", "quit through the normal quit path after N completed levels",
               "a number of levels"});
}

AutoPlayer::Counts AutoPlayer::CountsNow() {
    Counts c;
    // The check comes first so that counting does not need a world; without one, or without a
    // physics step system, the matching counts stay 0.
    if (gp::World::HasDefault()) {
        gp::World& world = gp::World::Default();
        c.entities = world.Store().EntityCount();
        if (auto* step = world.GetSystem<gp::PhysicsStepSystem>())
            c.staticColliders = step->StaticColliderCount();
    }
    c.sceneObjects = gp::SceneManager::GetLoadedObjectCount();
    return c;
}

void AutoPlayer::Awake() {
    const gp::EngineSettings& settings = gp::Engine::Settings();
    m_playing = settings.programFlags.IsSet(AUTOPLAY_FLAG);
    m_levelLimit = settings.programFlags.Count(LEVELS_FLAG, 0);
    // Subscribed even when autoplay is off, because the level limit and the log lines also serve a
    // person's play.
    GameplayEvents::LevelComplete.Subscribe(this, &AutoPlayer::OnLevelComplete);
    GameManager::ScenarioRequested.Subscribe(this, &AutoPlayer::OnScenarioRequested);
    if (m_playing) gp::Log::Info("autoplay: the built-in player is playing");
}

// Undoes both subscriptions from Awake, so that neither event calls a destroyed player.
void AutoPlayer::OnDestroy() {
    GameplayEvents::LevelComplete.Unsubscribe(this, &AutoPlayer::OnLevelComplete);
    GameManager::ScenarioRequested.Unsubscribe(this, &AutoPlayer::OnScenarioRequested);
}

void AutoPlayer::OnScenarioRequested(int levelIndex) {
    const Counts c = CountsNow();
    gp::Log::Info(gp::Str("level flow: requesting level index ", levelIndex, " with ", c.entities,
                          " entities, ", c.staticColliders, " static colliders, ", c.sceneObjects,
                          " scene objects"));
    m_levelIndex = levelIndex;
    // LateUpdate measures STALL_FRAMES from here. Until the first request the clock runs from
    // frame 0 and m_levelIndex is -1, which picks the other stall message.
    m_levelStartFrame = gp::Time::FrameCount();
}

void AutoPlayer::OnLevelComplete() {
    ++m_completed;
    GameManager* manager = GameManager::Instance();
    ::Level* level = manager ? manager->Level() : nullptr;
    const gp::Scene* scene = level ? level->GetGameObject()->GetScene() : nullptr;
    gp::Log::Info(gp::Str("level complete: level ", manager ? manager->DisplayLevel() : 0, ", index ",
                          m_levelIndex, ", scene ", scene ? scene->GetName() : std::string("?"), ", ",
                          gp::Time::FrameCount() - m_levelStartFrame, " frames, at tick ",
                          gp::Time::FrameCount()));
    // With a limit of 3, completions 1 and 2 pass by and the third asks to quit. A limit of 0
    // means play on without end.
    if (m_levelLimit > 0 && m_completed >= m_levelLimit) {
        gp::Log::Info(gp::Str("quitting after ", m_completed, m_completed == 1 ? " level" : " levels"));
        gp::AppEvents::RequestQuit();
    }
}

void AutoPlayer::LateUpdate() {
    if (!m_playing) return;
    try {
        Act();
    } catch (const std::exception& ex) {
        GiveUp(gp::Str("its step failed: ", ex.what()));
        // Leaving here keeps the stall test below from giving up a second time in the same frame.
        return;
    }
    // STALL_FRAMES is 10,800, so a level requested in frame 500 is given up in frame 11,301 if no
    // new request comes first.
    if (gp::Time::FrameCount() - m_levelStartFrame > STALL_FRAMES) {
        GiveUp(m_levelIndex < 0 ? gp::Str("no level was asked for in ", STALL_FRAMES, " frames")
                                : gp::Str("level index ", m_levelIndex, " is not complete after ",
                                          STALL_FRAMES, " frames"));
    }
}

void AutoPlayer::GiveUp(const std::string& why) {
    gp::Log::Error("autoplay: stopped: " + why);
    // Ends the player's part at once: LateUpdate returns early from now on, so a drag under way
    // must be released here or its press would stay held.
    m_playing = false;
    if (m_state == State::DRAGGING) Release();
    gp::AppEvents::RequestErrorQuit();
}

void AutoPlayer::Act() {
    switch (m_state) {
        case State::WATCHING:
            Watch();
            break;
        case State::DRAGGING:
            Drag();
            break;
        case State::RELEASING:
            // Runs one Act call after the press, so press and release are queued in different
            // frames.
            Release();
            m_state = State::WATCHING;
            m_wait = ACTION_DELAY;
            break;
    }
}

namespace {

// Where a pointer press would land on a UI element: the centre of its rectangle on screen.
gp::Vec2 ScreenCentre(const gp::Component* element) {
    const auto* rect = element->GetComponent<gp::ui::RectTransform>();
    return rect ? rect->GetScreenRect().Center() : gp::Vec2(0.0f);
}

}  // namespace

void AutoPlayer::Watch() {
    UI::ScreenManager* screens = UI::ScreenManager::Instance();
    UI::Screen* screen = screens ? screens->GetCurrentScreen() : nullptr;
    GameManager* manager = GameManager::Instance();
    ::Level* level = manager ? manager->Level() : nullptr;

    // A new situation (a screen, a level, a layer state) waits a little before the player acts.
    const void* situation = screen;
    if (m_lastSituation != situation) {
        m_lastSituation = situation;
        // The larger value wins, so a longer wait already running is not cut short: with 20 frames
        // left, the level-complete screen raises it to 150.
        m_wait =
            std::max(m_wait, dynamic_cast<LevelCompleteScreen*>(screen) ? CELEBRATION_DELAY : ACTION_DELAY);
    }
    // The frame that notices the new screen counts as well: a wait of 20 returns from twenty calls
    // and lets the 21st act.
    if (m_wait > 0) {
        --m_wait;
        return;
    }
    // A pop-up over the screen (the settings, opened by a person) is theirs to close.
    if (LMCore::UI::PopUpBase::IsTherePopupActive()) return;

    if (auto* complete = dynamic_cast<LevelCompleteScreen*>(screen)) {
        if (const auto* button = complete->GetGameObject()->GetComponentInChildren<gp::ui::Button>()) {
            // A button that is not interactable yet leaves the state at WATCHING, so it is looked
            // at again next frame.
            if (button->IsInteractable()) {
                Press(ScreenCentre(button));
                m_state = State::RELEASING;
            }
        }
        return;
    }
    if (!level || !dynamic_cast<GameScreen*>(screen)) return;

    // Shaking: one tap per tap the hands still expect, each after the last tap's animation.
    if (const auto* hands = level->GetGameObject()->GetComponentInChildren<HandyHands>()) {
        if (hands->IsHoldingPaper()) {
            // With a TapCount of 3, a Tap of 2 still gets a press and a Tap of 3 does not. The
            // return below holds for as long as the paper is held, so pouring cannot start
            // meanwhile.
            if (!hands->IsTapping() && hands->Tap() < hands->TapCount()) {
                Press(gp::Vec2(gp::Screen::Width() * 0.5f, gp::Screen::Height() * 0.5f));
                m_state = State::RELEASING;
            }
            return;
        }
    }

    // Pouring: press where the pot is, as a person grabbing it would.
    if (level->LayerCompleted()) return;
    GlitterPot* pot = level->GetGlitterPot(level->CurrentLayer());
    const auto* art = level->GetGameObject()->GetComponentInChildren<ArtPiece>();
    const gp::Camera* camera = gp::Camera::Main();
    // Whatever is missing or not ready is asked for again next frame, since neither the state nor
    // the wait changes here.
    if (!pot || !art || !camera || !pot->CanDrag() || pot->isPouring() || art->InactiveSpheres().empty())
        return;
    const gp::Vec3 at = camera->WorldToScreenPoint(pot->GetTransform()->GetPosition());
    // A pot outside the view is pressed at the nearest edge pixel.
    gp::Vec2 press = ClampToScreen(gp::Vec2(at.x, at.y));
    // A pot under one of the screen's controls is grabbed elsewhere: a press anywhere pours, and
    // one on the gear would open the settings instead.
    if (OnControl(press)) press = gp::Vec2(gp::Screen::Width() * 0.5f, gp::Screen::Height() * 0.5f);
    Press(press);
    gp::Log::Info(gp::Str("autoplay: pouring layer ", level->CurrentLayer(), " over ",
                          art->InactiveSpheres().size(), " probes"));
    m_dragFrames = 0;
    m_state = State::DRAGGING;
}

// Steers by feedback: each call reads the pot's real position and chooses the nearest probe
// afresh, so an inexact move is corrected in the next frame and probes covered on the way drop
// out.
void AutoPlayer::Drag() {
    GameManager* manager = GameManager::Instance();
    ::Level* level = manager ? manager->Level() : nullptr;
    GlitterPot* pot =
        level && !level->LayerCompleted() ? level->GetGlitterPot(level->CurrentLayer()) : nullptr;
    const auto* art = level ? level->GetGameObject()->GetComponentInChildren<ArtPiece>() : nullptr;
    ++m_dragFrames;
    // Nothing left to cover, the pot taken away, or a drag that has gone on for a minute: let go.
    if (!pot || !art || !pot->isPouring() || art->InactiveSpheres().empty() || m_dragFrames > 60 * 60) {
        Release();
        m_state = State::WATCHING;
        m_wait = ACTION_DELAY;
        return;
    }
    const gp::Vec3 potPosition = pot->GetTransform()->GetPosition();
    // Distances are measured in the x-z plane; the pot's height above the probes plays no part.
    const gp::Vec2 from(potPosition.x, potPosition.z);
    // The nearest probe still to be covered.
    gp::Vec2 target = from;
    float best = std::numeric_limits<float>::max();
    for (const gp::Ref<SphereChecker>& probe : art->InactiveSpheres()) {
        const SphereChecker* p = probe.Get();
        // If every probe is skipped, target stays at the pot's own position and the step is zero,
        // which holds the pointer still.
        if (!p || p->IsTriggered()) continue;
        const gp::Vec3 w = p->GetTransform()->GetPosition();
        const float d = glm::distance(from, gp::Vec2(w.x, w.z));
        if (d < best) {
            best = d;
            target = gp::Vec2(w.x, w.z);
        }
    }
    gp::Vec2 step = target - from;
    const float length = glm::length(step);
    // Shortens the step but keeps its direction: a length of 0.48 is scaled by 0.25 to 0.12. A
    // zero length never reaches the division.
    if (length > MAX_POT_STEP) step *= MAX_POT_STEP / length;
    // The pot moves by the pointer's motion times its gain and the frame time.
    const float dt = std::max(gp::Time::DeltaTime(), 1e-4f);
    // Inverts that relation to get pixels from world units: with a speed of 0.5 and a frame of
    // 0.02 s, one unit takes 100 pixels, so a step of 0.12 moves the pointer 12. The lower bound
    // on dt avoids dividing by zero in a frame without time; Speed() must not be zero either.
    const float pixelsPerUnit = 1.0f / (pot->Speed() * dt);
    Move(m_pointer + step * pixelsPerUnit);
}

bool AutoPlayer::OnControl(gp::Vec2 p) {
    for (gp::ui::Graphic* g : gp::ui::EventSystem::RaycastAll(p)) {
        // The hit graphic may be a child of the control, such as its label, so the walk goes up
        // through its parents.
        for (gp::Transform* t = g->GetTransform(); t; t = t->GetParent()) {
            if (t->GetGameObject()->GetComponent<gp::ui::Selectable>()) return true;
        }
    }
    return false;
}

gp::Vec2 AutoPlayer::ClampToScreen(gp::Vec2 p) const {
    // At least 1, so that a window of no size still gives std::clamp an upper bound of 0 and not
    // -1. With a width of 1080, an x of 1200 becomes 1079.
    const float w = static_cast<float>(std::max(gp::Screen::Width(), 1));
    const float h = static_cast<float>(std::max(gp::Screen::Height(), 1));
    return {std::clamp(p.x, 0.0f, w - 1.0f), std::clamp(p.y, 0.0f, h - 1.0f)};
}

void AutoPlayer::Press(gp::Vec2 at) {
    m_pointer = at;
    gp::Input::QueuePointerEvent({gp::PointerEvent::Kind::PRESS, at});
}

void AutoPlayer::Move(gp::Vec2 to) {
    m_pointer = to;
    gp::Input::QueuePointerEvent({gp::PointerEvent::Kind::MOVE, to});
}

void AutoPlayer::Release() { gp::Input::QueuePointerEvent({gp::PointerEvent::Kind::RELEASE, m_pointer}); }
