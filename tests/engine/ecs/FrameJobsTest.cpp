#include <gtest/gtest.h>

#include "engine/ecs/EntityStore.h"
#include "engine/ecs/World.h"
#include "tests/support/EngineFixture.h"

namespace {

class FrameJobsTest : public gp::test::EngineTest {};

// Frames that come faster than the jobs they schedule can run (a tight loop of empty frames) must
// not pile jobs up: every frame's jobs are done by its end.
TEST_F(FrameJobsTest, NoJobOutlivesItsFrame) {
    for (int i = 0; i < 200; ++i) {
        Frame();
        ASSERT_EQ(gp::World::Default().Store().Jobs().PendingCount(), 0u) << "frame " << i;
    }
}

}  // namespace
