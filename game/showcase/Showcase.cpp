/*
 * Puts the showcase scene together: Awake sets up the screen stack and creates the grain entities,
 * Start launches the headless tap if it is wanted, and OnDestroy removes the grains. The entities
 * live in the default world's store and not under this object, so m_grains is the record of what
 * has to be destroyed. The tap is a sequence that waits, finds the button on the current screen
 * and queues pointer events at its centre.
 */
#include "game/showcase/Showcase.h"

#include <cmath>

#include "engine/app/Engine.h"
#include "engine/base/Random.h"
#include "engine/ecs/TransformComponents.h"
#include "engine/ecs/World.h"
#include "engine/input/Input.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderMesh.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/showcase/ShowcaseScreen.h"
#include "ui/ScreenManager.h"

GP_REFLECT(Showcase) {
    t.Base<gp::Behaviour>();
    t.Field("m_canvas", &Showcase::m_canvas);
    t.Field("m_screenPath", &Showcase::m_screenPath);
    t.Field("m_grainCount", &Showcase::m_grainCount).Range(0, Showcase::MAX_GRAINS);
    t.Field("m_grainMesh", &Showcase::m_grainMesh);
    t.Field("m_grainMaterial", &Showcase::m_grainMaterial);
    t.Field("m_grainCentre", &Showcase::m_grainCentre);
    t.Field("m_grainRadius", &Showcase::m_grainRadius);
    t.Field("m_grainSize", &Showcase::m_grainSize);
    t.Field("m_grainSeed", &Showcase::m_grainSeed);
    t.Field("m_headlessTapDelay", &Showcase::m_headlessTapDelay);
}

void Showcase::Awake() {
    UI::ScreenManager* screens = gp::Ref<UI::ScreenManager>(UI::ScreenManager::Instance()).Checked();
    // The canvas is set before the push, so that the screen manager already has it when the first
    // screen arrives.
    screens->SetRootCanvas(m_canvas.Checked());
    screens->PushScreen(m_screenPath, false);
    LayGrains();
}

void Showcase::Start() {
    if (gp::Engine::Settings().headless && m_headlessTapDelay >= 0) StartSequence(TapInfoButton());
}

// Grains that someone else has not destroyed already go with the scene.
void Showcase::OnDestroy() {
    // The default world may be gone by now; its store is asked for only if the world is still
    // there.
    if (gp::World::HasDefault()) {
        gp::EntityStore& store = gp::World::Default().Store();
        std::erase_if(m_grains, [&](gp::Entity e) { return !store.Exists(e); });
        store.DestroyEntities(m_grains);
    }
    m_grains.clear();
}

void Showcase::LayGrains() {
    if (m_grainCount <= 0) return;
    gp::EntityStore& store = gp::World::Default().Store();
    // This one prefab carries the shared render data and the scale, so the copies start with both
    // and need only their own place and turn. It is destroyed after the copying and never enters
    // m_grains.
    const gp::Entity grain = store.CreatePrefab(
        gp::ComponentSet::Of<gp::Translation, gp::Rotation, gp::NonUniformScale, gp::RenderMesh>());
    store.SetSharedComponent(grain,
                             gp::RenderMesh{m_grainMesh, m_grainMaterial, GetGameObject()->GetLayer()});
    store.SetComponent(grain, gp::NonUniformScale{gp::Vec3(m_grainSize)});
    m_grains.resize(static_cast<std::size_t>(m_grainCount));
    store.Instantiate(grain, m_grains);
    store.DestroyEntity(grain);

    // Uniform over a disc, each grain nearly flat on the paper and turned its own way. A seed of
    // its own keeps the picture the same from run to run.
    gp::Rng rng(static_cast<std::uint64_t>(m_grainSeed));
    for (const gp::Entity e : m_grains) {
        // The square root keeps the density even, because a disc's area grows with the square of
        // its radius. With radius 1.5 a draw of 0.25 gives r = 0.75; without the root it would
        // give 0.375 and the grains would crowd the centre.
        const float r = m_grainRadius * std::sqrt(rng.Value01());
        const float angle = rng.Range(0.0f, 6.2831853f);
        const gp::Vec3 p =
            m_grainCentre + gp::Vec3(r * std::cos(angle), rng.Range(0.002f, 0.02f), r * std::sin(angle));
        store.SetComponent(e, gp::Translation{p});
        store.SetComponent(
            e, gp::Rotation{gp::EulerDegrees(90 + rng.Range(-25.0f, 25.0f), rng.Range(0.0f, 360.0f),
                                             rng.Range(0.0f, 360.0f))});
    }
}

gp::Sequence Showcase::TapInfoButton() {
    co_await gp::WaitSeconds{m_headlessTapDelay};
    auto* screen = dynamic_cast<ShowcaseScreen*>(
        gp::Ref<UI::ScreenManager>(UI::ScreenManager::Instance())->GetCurrentScreen());
    gp::ui::Button* button = screen ? screen->GetInfoButton() : nullptr;
    if (!button) co_return;
    // The layout is brought up to date first, because the tap point comes from the button's screen
    // rectangle: x 100 with width 40 gives a tap at x 120.
    gp::ui::Canvas::ForceUpdateCanvases();
    const gp::ui::Rect r = button->GetComponent<gp::ui::RectTransform>()->GetScreenRect();
    const gp::Vec2 at(r.x + r.width / 2, r.y + r.height / 2);
    gp::Input::QueuePointerEvent({gp::PointerEvent::Kind::PRESS, at});
    gp::Input::QueuePointerEvent({gp::PointerEvent::Kind::RELEASE, at});
}
