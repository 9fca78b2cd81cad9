#pragma once
// Reads scene and prefab files (JSON, format in assets/README.md) into template trees: objects
// that exist but are not alive. The scene manager brings a scene's trees to life; Resources keeps
// prefab trees as templates to copy.
#include <filesystem>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace gp {

class Component;
class GameObject;
struct EventCall;

class SceneLoader {
public:
    // Objects nest at most this many levels (roots are level 1, the contents of prefab copies
    // count): a deeper object is refused with one error and its subtree is skipped, so no walk
    // over a tree can exhaust the stack.
    static constexpr int MAX_DEPTH = 64;

    // The roots described by the document, in order, as templates. A malformed object or field
    // is logged with `where` and skipped; the rest loads. Throws SerialError only when the
    // document itself is not a scene (no "objects" list).
    //
    // An observer, for a check of authored files (the asset-binding test) that must say where in
    // the document each thing is, is told besides the log of every problem with the JSON value it
    // concerns, of every component made from an entry, and of every event call read (each with its
    // JSON, once the file's objects exist).
    struct Observer {
        std::function<void(const nlohmann::json& at, const std::string& problem)> problem;
        std::function<void(Component* component, const nlohmann::json& at)> component;
        std::function<void(const EventCall& call, const nlohmann::json& at)> eventCall;
    };
    static std::vector<GameObject*> Build(const nlohmann::json& document, const std::string& where,
                                          const Observer* observer = nullptr);
    // Reads and parses a file, then Build. Returns false (and sets error) when the file is
    // missing, larger than Files::MAX_ASSET_FILE_BYTES or not JSON.
    static bool BuildFile(const std::filesystem::path& file, std::vector<GameObject*>& roots,
                          std::string* error);
};

}  // namespace gp
