#pragma once
// Lowers each rain particle at its own speed.
#include "engine/ecs/System.h"

namespace gp {
class EntityQuery;
}

class RainSystem : public gp::System {
protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    gp::EntityQuery* m_rain = nullptr;
};
