// These tests run without the engine's start-up, which is what points the asset cache at the
// assets folder; do the same here.
#include "engine/platform/Paths.h"
#include "engine/scene/Assets.h"

namespace {
const bool s_assetsRoot = (gp::Assets::SetRoot(gp::Paths::FindAssetsDirectory()), true);
}
