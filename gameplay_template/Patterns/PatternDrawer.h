#pragma once
// Draws the straight path of every POSITION movement on its object (from m_initial to m_end) at its
// first frame, each on a line of its own.
#include <memory>

#include "engine/render/Curve.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace gp {
class Material;
}

namespace LMGameplay {

class PatternDrawer : public gp::Behaviour {
public:
    void Start() override;

private:
    GP_REFLECT_ACCESS(PatternDrawer);

    gp::Ref<gp::GameObject> m_lineRenderTemplate;
    std::shared_ptr<gp::Material> m_lineMat;
    gp::Curve m_lineCurve{1.0f};
};

}  // namespace LMGameplay
