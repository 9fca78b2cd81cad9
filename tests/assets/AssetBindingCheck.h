#pragma once
// Holds what the scenes, prefabs and animation controllers under the assets folder name to the
// reflection registry, without playing them: component types and fields (what the scene loader
// reports), references to objects and prefabs, event-list calls (button clicks, taps, swipes,
// timer actions: the target's component, the method and its argument), animation event points
// (a behaviour of the animated object with that method, taking that argument), animation tracks
// (the child and component they drive) and the states a UIAnimator plays. Each file is read by the
// engine's own readers (SceneLoader, AnimatorController through Assets); their observer hooks say
// which JSON value each finding is about.
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace gp::test {

struct AssetFinding {
    std::string file;     // relative to the assets folder
    std::string pointer;  // JSON pointer into that file ("" is the whole file)
    std::string problem;

    // "<file>: <pointer>: <problem>".
    std::string Text() const;
};

class AssetBindingCheck {
public:
    // Checks every scene (scenes/*.scene.json), prefab (resources/**/*.prefab.json) and controller
    // (animation/**/*.controller.json) under Assets::Root(), with the engine started on it.
    std::vector<AssetFinding> Run();

    // How many files of each kind were read, to tell an empty folder from a clean one.
    int ObjectFiles() const { return m_objectFiles; }
    int ControllerFiles() const { return m_controllerFiles; }

private:
    void CheckObjectsFile(const std::string& file);
    void CheckControllerFile(const std::string& file);
    void Add(const std::string& file, const std::string& pointer, const std::string& problem);
    // A finding in a controller about one object that plays it: one finding for all such objects.
    void AddForUser(const std::string& file, const std::string& pointer, const std::string& problem,
                    const std::string& user);

    std::vector<AssetFinding> m_findings;
    std::set<std::string> m_seen;               // Text() of each finding, to list each once
    std::set<std::string> m_playedControllers;  // controllers an Animator of some file names
    // (file, pointer, problem) -> the objects it concerns, in the order found.
    std::map<std::tuple<std::string, std::string, std::string>, std::vector<std::string>> m_userFindings;
    int m_objectFiles = 0;
    int m_controllerFiles = 0;
};

}  // namespace gp::test
