#pragma once
// The showcase scene's director: it gives the screen stack its canvas and pushes the showcase
// screen, and lays glitter grains on the paper as entities sharing one render data (so they draw
// as one instanced call). It lives on an object the start-up switches on, after the core services.
//
// Run headless nobody can click, so after m_headlessTapDelay seconds it taps its own button with
// the engine's pointer, and the screenshot shows the pop-up too.
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/ecs/Entity.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/sequence/Sequence.h"
#include "engine/ui/Canvas.h"

namespace gp {
class Material;
class Mesh;
}  // namespace gp

class Showcase : public gp::Behaviour {
public:
    // The most grains a scene file may ask for (each is an entity).
    static constexpr int MAX_GRAINS = 1000000;

    const std::vector<gp::Entity>& GetGrains() const { return m_grains; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    GP_REFLECT_ACCESS(Showcase);

    void LayGrains();
    gp::Sequence TapInfoButton();

    gp::Ref<gp::ui::Canvas> m_canvas;
    std::string m_screenPath;
    int m_grainCount = 50000;
    std::shared_ptr<gp::Mesh> m_grainMesh;
    std::shared_ptr<gp::Material> m_grainMaterial;
    gp::Vec3 m_grainCentre{0, 0, 0};  // world; y is the paper's top
    float m_grainRadius = 1.5f;       // world units
    float m_grainSize = 0.07f;        // world units across
    int m_grainSeed = 7;
    float m_headlessTapDelay = 0.5f;  // seconds; negative: never

    std::vector<gp::Entity> m_grains;
};
