#pragma once
// Base fixture for tests that draw: one headless window (SDL's offscreen driver, Mesa) for the
// whole test program. Tests skip, with the reason, only when no GL context can be made at all.
#include <gtest/gtest.h>

#include <string>

namespace gp::test {

class GraphicsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;

    // Why graphics are unavailable; empty when they are.
    static const std::string& Unavailable();
};

}  // namespace gp::test
