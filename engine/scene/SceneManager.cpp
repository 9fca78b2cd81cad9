/*
 * Queues scene loads and unloads and carries them out in Update, so the set of scenes does not
 * change under the code that asks. A load builds template roots from a registered document or a
 * scene file, puts them into a new scene, wakes them and then tells the listeners. SceneRuntime
 * holds the scenes themselves, while the queue, the registered documents and the listeners live in
 * one shared ManagerState.
 */
#include "engine/scene/SceneManager.h"

#include <map>
#include <new>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/base/Log.h"
#include "engine/reflect/ValueType.h"
#include "engine/scene/Assets.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneRuntime.h"

namespace gp {
namespace {

// `mode` matters only for LOAD; unload requests carry ADDITIVE merely to fill it.
struct Request {
    enum class Kind { LOAD, UNLOAD } kind;
    std::string name;
    LoadSceneMode mode = LoadSceneMode::ADDITIVE;
};

// Each listener is stored with its id. All four lists draw from the one `nextId`, so an id is
// enough to find a listener without knowing its kind.
struct ManagerState {
    std::vector<Request> requests;
    std::map<std::string, nlohmann::json> registered;
    std::vector<std::pair<int, std::function<void(Scene*)>>> loaded;
    std::vector<std::pair<int, std::function<void(const std::string&)>>> unloaded;
    std::vector<std::pair<int, std::function<void(int)>>> unloadedHandles;
    std::vector<std::pair<int, std::function<void(const std::string&, const std::string&)>>> failed;
    int nextId = 1;
    std::string activeName;
};

ManagerState& State() {
    static ManagerState state;
    return state;
}

// Call it only after SafeName has accepted the name; both callers test that first in the same
// condition. "Main" becomes scenes/Main.scene.json under the asset root.
std::filesystem::path SceneFile(const std::string& name) {
    std::filesystem::path file;
    // Names that pass SafeName stay inside the folder.
    Assets::JoinInside(Assets::Root(), "scenes/" + name + ".scene.json", &file, nullptr);
    return file;
}

bool SafeName(const std::string& name) {
    // A scene name is a plain name, never a path.
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos;
}

// Name and handle are copied out first because the scene must not be used after DropScene, and the
// listeners run after that.
void Drop(Scene* scene) {
    ManagerState& s = State();
    const std::string name = scene->GetName();
    const int handle = scene->GetHandle();
    SceneRuntime::DropScene(scene);
    // The loop runs over a copy of the list, so a listener may add or remove listeners. One
    // removed during the round is still called in that round.
    for (auto& [id, fn] : std::vector(s.unloadedHandles)) fn(handle);
    for (auto& [id, fn] : std::vector(s.unloaded)) fn(name);
}

void Failed(const std::string& name, const std::string& reason) {
    Log::Error(Str("cannot load scene \"", ShortText(name), "\": ", reason));
    for (auto& [id, fn] : std::vector(State().failed)) fn(name, reason);
}

void DoLoad(const Request& r) {
    ManagerState& s = State();
    // The old scenes go before the new one is read, so a load that fails afterwards does not bring
    // them back. The list is read afresh on each turn because Drop shrinks it and runs listeners.
    if (r.mode == LoadSceneMode::SINGLE) {
        while (!SceneRuntime::Scenes().empty()) Drop(SceneRuntime::Scenes().back().get());
    }
    std::vector<GameObject*> roots;
    // A registered document wins over a file of the same name. Its name never becomes a path, so
    // SafeName is not applied to it.
    if (auto it = s.registered.find(r.name); it != s.registered.end()) {
        try {
            roots = SceneLoader::Build(it->second, r.name);
        } catch (const SerialError& ex) {
            Failed(r.name, ex.what());
            return;
        }
    } else {
        std::string error;
        try {
            // When SafeName refuses the name, BuildFile does not run and `error` stays empty,
            // which is how the "bad name" text gets chosen.
            if (!SafeName(r.name) || !SceneLoader::BuildFile(SceneFile(r.name), roots, &error)) {
                Failed(r.name, error.empty() ? "bad name" : error);
                return;
            }
        } catch (const std::bad_alloc&) {
            // Reading or parsing a large file; what was built of it is in the loader's hands.
            Failed(r.name, "out of memory");
            return;
        }
    }
    // Must be taken before CreateScene, while the list still shows only what was there before this
    // load.
    Scene* previousActive = SceneRuntime::Scenes().empty() ? nullptr : SceneRuntime::ActiveScene();
    Scene* scene = SceneRuntime::CreateScene(r.name);
    // The first real scene becomes active, also over the implicit scene that objects made before
    // any load went into.
    if (r.mode == LoadSceneMode::SINGLE || !previousActive || previousActive->GetName() == "Untitled") {
        SceneRuntime::SetActiveScene(scene);
    }
    // Attach every root first, then wake them in order, so that a root's Awake can find the
    // scene's other objects.
    std::vector<ObjectId> ids;
    for (GameObject* root : roots) {
        SceneRuntime::MarkTemplate(root, false);
        SceneRuntime::AddRoot(scene, root);
        ids.push_back(root->GetId());
    }
    // Waking a root can run Awake code that destroys another one, so the roots are looked up again
    // by id instead of through kept pointers. Those no longer found are skipped.
    for (ObjectId id : ids) {
        if (auto* root = dynamic_cast<GameObject*>(ObjectTable::Find(id))) SceneRuntime::Refresh(root);
    }
    for (auto& [id, fn] : std::vector(s.loaded)) fn(scene);
}

// With several scenes of the same name, the first in the list is dropped. Drop is called after the
// loop because it changes the list being walked.
void DoUnload(const Request& r) {
    Scene* scene = nullptr;
    for (auto& sc : SceneRuntime::Scenes()) {
        if (sc->GetName() == r.name) {
            scene = sc.get();
            break;
        }
    }
    if (!scene) {
        Log::Warning(Str("cannot unload scene \"", r.name, "\": it is not loaded"));
        return;
    }
    Drop(scene);
}

}  // namespace

void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    State().requests.push_back({Request::Kind::LOAD, name, mode});
}

void SceneManager::UnloadSceneAsync(const std::string& name) {
    State().requests.push_back({Request::Kind::UNLOAD, name, LoadSceneMode::ADDITIVE});
}

// Tells whether a document or file exists, not whether it can be loaded; broken JSON shows up only
// at the load.
bool SceneManager::IsSceneValid(const std::string& name) {
    if (State().registered.count(name)) return true;
    std::error_code ec;
    return SafeName(name) && std::filesystem::is_regular_file(SceneFile(name), ec);
}

// Reloads by name, so a document registered since then is used. Being a single load, it drops the
// other loaded scenes too.
void SceneManager::ReloadActiveScene() {
    Scene* active = GetActiveScene();
    if (!active) return;
    LoadScene(active->GetName(), LoadSceneMode::SINGLE);
}

Scene* SceneManager::GetActiveScene() {
    return SceneRuntime::Scenes().empty() ? nullptr : SceneRuntime::ActiveScene();
}

void SceneManager::SetActiveScene(Scene* scene) { SceneRuntime::SetActiveScene(scene); }

Scene* SceneManager::GetSceneByName(const std::string& name) { return SceneRuntime::FindScene(name); }

// A snapshot of the list; its pointers are good only until the scene in question is dropped.
std::vector<Scene*> SceneManager::GetLoadedScenes() {
    std::vector<Scene*> out;
    for (auto& s : SceneRuntime::Scenes()) out.push_back(s.get());
    return out;
}

std::size_t SceneManager::GetLoadedObjectCount() {
    std::size_t count = 0;
    SceneRuntime::ForEachObject([&](GameObject*) { ++count; });
    return count;
}

// The id returned is the one stored with the listener, and RemoveListener needs it. The other Add
// functions follow the same pattern.
int SceneManager::AddSceneLoadedListener(std::function<void(Scene*)> listener) {
    State().loaded.emplace_back(State().nextId, std::move(listener));
    return State().nextId++;
}

int SceneManager::AddSceneUnloadedListener(std::function<void(const std::string&)> listener) {
    State().unloaded.emplace_back(State().nextId, std::move(listener));
    return State().nextId++;
}

int SceneManager::AddSceneHandleUnloadedListener(std::function<void(int)> listener) {
    State().unloadedHandles.emplace_back(State().nextId, std::move(listener));
    return State().nextId++;
}

int SceneManager::AddSceneLoadFailedListener(
    std::function<void(const std::string&, const std::string&)> listener) {
    State().failed.emplace_back(State().nextId, std::move(listener));
    return State().nextId++;
}

void SceneManager::RemoveListener(int id) {
    std::erase_if(State().loaded, [id](auto& e) { return e.first == id; });
    std::erase_if(State().unloaded, [id](auto& e) { return e.first == id; });
    std::erase_if(State().unloadedHandles, [id](auto& e) { return e.first == id; });
    std::erase_if(State().failed, [id](auto& e) { return e.first == id; });
}

// Keeps its own copy of the document and replaces an earlier one of the same name. Scenes already
// loaded from it do not change.
void SceneManager::RegisterScene(const std::string& name, const nlohmann::json& document) {
    State().registered[name] = document;
}

void SceneManager::Update() {
    // Requests made while these run (by Awake hooks, say) wait for the next update.
    std::vector<Request> requests;
    // Swapping into a local vector also keeps `r` valid while hooks push new requests. The batch
    // runs in the order of the calls, so an unload can drop a scene loaded just before it.
    requests.swap(State().requests);
    for (const Request& r : requests) {
        if (r.kind == Request::Kind::LOAD) {
            DoLoad(r);
        } else {
            DoUnload(r);
        }
    }
}

// Requests of the batch Update is working through no longer count; those made meanwhile do.
bool SceneManager::HasPendingRequests() { return !State().requests.empty(); }

// `nextId` keeps counting, so an id handed out before the reset cannot match a later listener.
// Loaded scenes are left alone.
void SceneManager::Reset() {
    ManagerState& s = State();
    s.requests.clear();
    s.registered.clear();
    s.loaded.clear();
    s.unloaded.clear();
    s.unloadedHandles.clear();
    s.failed.clear();
}

}  // namespace gp
