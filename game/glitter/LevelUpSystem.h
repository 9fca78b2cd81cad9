#pragma once
// Advances each rain particle's age counter by the frame time.
#include "engine/ecs/System.h"

namespace gp {
class EntityQuery;
}

class LevelUpSystem : public gp::System {
protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    gp::EntityQuery* m_aging = nullptr;
};
