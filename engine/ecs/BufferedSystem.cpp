/*
 * Plays the recorded commands back into the store after an update, unless there are none.
 */
#include "engine/ecs/BufferedSystem.h"

#include "engine/ecs/World.h"

namespace gp {

void BufferedSystem::AfterUpdate() {
    if (!m_commands.IsEmpty()) m_commands.Playback(Store());
}

}  // namespace gp
