#pragma once
// A loaded scene: a name and its root objects in order. Scenes are made and dropped by the
// SceneManager; objects marked to survive scene loads live in the special persistent scene.
#include <string>
#include <vector>

namespace gp {

class GameObject;

class Scene {
public:
    static constexpr const char* PERSISTENT_NAME = "DontDestroyOnLoad";

    explicit Scene(std::string name, int handle) : m_name(std::move(name)), m_handle(handle) {}

    const std::string& GetName() const { return m_name; }
    int GetHandle() const { return m_handle; }
    bool IsPersistent() const { return m_name == PERSISTENT_NAME; }
    const std::vector<GameObject*>& GetRootGameObjects() const { return m_roots; }
    int GetRootCount() const { return static_cast<int>(m_roots.size()); }

private:
    friend class SceneRuntime;
    std::string m_name;
    int m_handle = 0;
    std::vector<GameObject*> m_roots;
};

}  // namespace gp
