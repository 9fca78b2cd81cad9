#pragma once
// Scenes by name. Loading is additive and happens at the next scene update of the frame loop (so
// a scene asked for during a frame comes to life at the start of the next one, scenes in the
// order asked); unloading is asynchronous the same way. A scene named N is the file
// assets/scenes/N.scene.json, or a document registered in code.
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace gp {

class Scene;

enum class LoadSceneMode { SINGLE, ADDITIVE };

class SceneManager {
public:
    static void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::ADDITIVE);
    static void UnloadSceneAsync(const std::string& name);
    // Whether a scene of that name can be loaded.
    static bool IsSceneValid(const std::string& name);
    // Unloads every scene except the persistent one and loads the active scene again.
    static void ReloadActiveScene();

    static Scene* GetActiveScene();
    static void SetActiveScene(Scene* scene);
    static Scene* GetSceneByName(const std::string& name);
    static std::vector<Scene*> GetLoadedScenes();
    // The game objects of every loaded scene, the persistent one included (templates and
    // resources not counted).
    static std::size_t GetLoadedObjectCount();

    // Called after a scene's objects came to life / after a scene was unloaded.
    static int AddSceneLoadedListener(std::function<void(Scene*)> listener);
    static int AddSceneUnloadedListener(std::function<void(const std::string&)> listener);
    // After a scene was unloaded, with the handle it had, before the listeners by name: for what
    // was made from the scene and tagged with its handle (its entities).
    static int AddSceneHandleUnloadedListener(std::function<void(int sceneHandle)> listener);
    // After a requested scene could not be loaded (its file missing, unreadable or no scene, or no
    // memory left for it), with the reason that was logged; nothing of it was made.
    static int AddSceneLoadFailedListener(
        std::function<void(const std::string& name, const std::string& reason)> listener);
    static void RemoveListener(int id);

    // Scenes made in code (tests, tools): the document is read like a scene file.
    static void RegisterScene(const std::string& name, const nlohmann::json& document);

    // Frame loop: carries out the requests made since the last update.
    static void Update();
    static bool HasPendingRequests();
    static void Reset();
};

}  // namespace gp
