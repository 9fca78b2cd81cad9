#pragma once
// A system with its own command buffer, played back right after each of its updates, in the
// order the commands were recorded.
#include "engine/ecs/EntityCommandBuffer.h"
#include "engine/ecs/System.h"

namespace gp {

class BufferedSystem : public System {
protected:
    EntityCommandBuffer& Commands() { return m_commands; }
    void AfterUpdate() override;

private:
    EntityCommandBuffer m_commands;
};

}  // namespace gp
