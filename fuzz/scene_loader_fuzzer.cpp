// Scene and prefab loading on any text, with the game's real component types registered: the
// loader never crashes or throws past its one documented error (a document without an "objects"
// list), every root it returns is a template, no tree is deeper than the documented bound, and the
// trees copy (as an instantiate does) and are destroyed without leaks. Prefabs named in the input
// load from the real assets folder.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/reflect/ValueType.h"
#include "engine/scene/Assets.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/Transform.h"
#include "fuzz/FuzzCheck.h"

namespace {

int Height(gp::GameObject* root) {
    int height = 0;
    std::vector<std::pair<const gp::Transform*, int>> open{{root->GetTransform(), 1}};
    while (!open.empty()) {
        const auto [t, level] = open.back();
        open.pop_back();
        height = std::max(height, level);
        for (const gp::Transform* child : t->Children()) open.emplace_back(child, level + 1);
    }
    return height;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gp::Assets::SetRoot(GP_SOURCE_DIR "/assets");
    gp::Log::SetStderrEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const nlohmann::json document = nlohmann::json::parse(data, data + size, nullptr, false);
    if (document.is_discarded()) return 0;
    std::vector<gp::GameObject*> roots;
    try {
        roots = gp::SceneLoader::Build(document, "fuzz.scene.json");
    } catch (const gp::SerialError&) {
        GP_FUZZ_CHECK(!document.is_object() || !document.contains("objects") ||
                      !document["objects"].is_array());
        return 0;
    }
    for (gp::GameObject* root : roots) {
        GP_FUZZ_CHECK(root->IsTemplate());
        GP_FUZZ_CHECK(root->GetTransform()->GetParent() == nullptr);
        GP_FUZZ_CHECK(Height(root) <= gp::SceneLoader::MAX_DEPTH);
        gp::GameObject* copy = gp::Resources::CopyAsTemplate(root);
        GP_FUZZ_CHECK(copy && Height(copy) == Height(root));
        delete copy;
    }
    for (gp::GameObject* root : roots) delete root;
    gp::Resources::UnloadAll();
    return 0;
}
