/*
 * Builds every scene and prefab under the asset root, then checks that the names in the data lead
 * to something real: event calls, animation events, animation tracks and UIAnimator states. Run
 * drives it in a fixed order, scenes and prefabs first and controllers second, because the first
 * pass records which controllers something plays and the second reports on the rest. The loader's
 * observer hands over JSON values, and Pointers turns their addresses into places in the file. Add
 * stores a finding at once, while AddForUser gathers findings about shared clips by the objects
 * that play them, and Run merges those at the end.
 */
#include "tests/assets/AssetBindingCheck.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "core/UI/UIAnimator.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/ClipBinding.h"
#include "engine/base/Files.h"
#include "engine/base/Log.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/reflect/ValueType.h"
#include "engine/scene/Assets.h"
#include "engine/scene/EventList.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/Transform.h"
#include "tests/support/EngineFixture.h"

namespace gp::test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// The JSON pointer of every value of a document, by address: the loader's hooks hand over the
// value they mean, and this says where in the file it is.
class Pointers {
public:
    // The map keeps addresses into the document, so the document must stay alive and unchanged for
    // as long as this object is used.
    explicit Pointers(const Json& document) { Walk(document, ""); }

    // The lookup is by address and not by content: an equal value from another document, or a copy
    // of one from this document, is not found and gets the placeholder text.
    std::string Of(const Json& value) const {
        auto it = m_pointers.find(&value);
        return it == m_pointers.end() ? "(a value outside this file)" : it->second;
    }

private:
    // Visits containers as well as leaves, so a whole object or array can be named too. The root
    // gets the empty pointer, and the second element of an array under "items" gets "/items/1".
    void Walk(const Json& value, const std::string& at) {
        m_pointers[&value] = at;
        if (value.is_object()) {
            for (auto it = value.begin(); it != value.end(); ++it)
                Walk(it.value(), at + "/" + Escape(it.key()));
        } else if (value.is_array()) {
            for (std::size_t i = 0; i < value.size(); ++i) Walk(value[i], at + "/" + std::to_string(i));
        }
    }
    // JSON pointer escaping, done in one pass over the characters so that the tilde written for a
    // slash is not escaped again: the key "a/b~c" becomes "a~1b~0c".
    static std::string Escape(const std::string& key) {
        std::string out;
        for (char c : key) out += c == '~' ? "~0" : c == '/' ? "~1" : std::string(1, c);
        return out;
    }

    std::unordered_map<const Json*, std::string> m_pointers;
};

// Asset-relative paths of the files under `folder` whose names end in `suffix`, sorted.
std::vector<std::string> FilesUnder(const std::string& folder, const std::string& suffix) {
    std::vector<std::string> out;
    const fs::path root = Assets::Root();
    std::error_code ec;
    // A missing folder counts as one with no files, so an asset tree without it gives no finding.
    if (!fs::is_directory(root / folder, ec)) return out;
    for (const auto& entry : fs::recursive_directory_iterator(root / folder, ec)) {
        if (entry.is_regular_file() && entry.path().filename().string().ends_with(suffix)) {
            out.push_back(fs::relative(entry.path(), root).generic_string());
        }
    }
    // Directory iteration has no specified order; sorting keeps the order of the findings the same
    // on every machine.
    std::sort(out.begin(), out.end());
    return out;
}

// Walks depth first with its own stack instead of recursion. An object's children are read only
// after fn has run on it, and siblings are visited last to first.
void ForEachObject(GameObject* root, const std::function<void(GameObject&)>& fn) {
    std::vector<GameObject*> open{root};
    while (!open.empty()) {
        GameObject* go = open.back();
        open.pop_back();
        fn(*go);
        for (const Transform* child : go->GetTransform()->Children()) open.push_back(child->GetGameObject());
    }
}

std::string TrackText(const AnimationTrack& track) {
    std::string text = track.path.empty() ? std::string("the object itself") : "\"" + track.path + "\"";
    if (track.componentType) text += " (" + track.componentType->shortName + "." + track.propertyName + ")";
    return text;
}

}  // namespace

// The text also serves as the identity of a finding: Add treats two findings with the same text as
// one.
std::string AssetFinding::Text() const {
    return file + ": " + (pointer.empty() ? std::string("(the whole file)") : pointer) + ": " + problem;
}

// Drops a finding whose text was already added, so the first report keeps its place in the list.
void AssetBindingCheck::Add(const std::string& file, const std::string& pointer, const std::string& problem) {
    AssetFinding finding{file, pointer, problem};
    if (m_seen.insert(finding.Text()).second) m_findings.push_back(std::move(finding));
}

// Keeps one entry per fault in a shared file, with the distinct objects that meet it. Three
// objects playing one bad clip thus give a single finding in Run instead of three.
void AssetBindingCheck::AddForUser(const std::string& file, const std::string& pointer,
                                   const std::string& problem, const std::string& user) {
    auto& users = m_userFindings[{file, pointer, problem}];
    if (std::find(users.begin(), users.end(), user) == users.end()) users.push_back(user);
}

std::vector<AssetFinding> AssetBindingCheck::Run() {
    for (const char* folder : {"scenes", "resources"}) {
        // The comparison goes through std::string because comparing two const char pointers would
        // compare addresses, not text.
        const char* suffix = std::string(folder) == "scenes" ? ".scene.json" : ".prefab.json";
        for (const std::string& file : FilesUnder(folder, suffix)) CheckObjectsFile(file);
    }
    // After the scenes and prefabs: they say which controllers something plays.
    for (const std::string& file : FilesUnder("animation", ".controller.json")) CheckControllerFile(file);
    for (const auto& [key, users] : m_userFindings) {
        const auto& [file, pointer, problem] = key;
        // An entry exists only once a user was pushed, so front() is valid. With three users the
        // text names the first and adds "and 2 other objects that play it".
        std::string text = problem + ": " + users.front();
        if (users.size() > 1)
            text += " and " + std::to_string(users.size() - 1) + " other objects that play it";
        Add(file, pointer, text);
    }
    return m_findings;
}

// Reads and parses the file, builds its objects under an observer that reports binding problems,
// then walks the live objects to check animators. A file that can't be read, parsed or built gives
// a finding and ends its check there.
void AssetBindingCheck::CheckObjectsFile(const std::string& file) {
    m_objectFiles++;
    std::string text;
    std::string error;
    if (!Files::ReadBounded(Assets::Root() / file, Files::MAX_ASSET_FILE_BYTES, &text, &error)) {
        Add(file, "", error);
        return;
    }
    // With exceptions switched off, a syntax error yields a discarded value instead of a throw.
    const Json document = Json::parse(text, nullptr, false);
    if (document.is_discarded()) {
        Add(file, "", "not valid JSON");
        return;
    }
    const Pointers pointers(document);
    std::unordered_map<const Component*, const Json*> entries;  // the entry each component was made from

    SceneLoader::Observer observer;
    observer.problem = [&](const Json& at, const std::string& problem) {
        Add(file, pointers.Of(at), problem);
    };
    observer.component = [&](Component* component, const Json& at) { entries[component] = &at; };
    // Called once the file's objects exist, so the target has every component the file gives it.
    observer.eventCall = [&](const EventCall& call, const Json& at) {
        const std::string where = pointers.Of(at);
        // The tests run from the outside in: target, component type, method, argument. Each needs
        // the one before it to hold, so a call gets one finding, at the first link that breaks.
        if (!call.target) {
            Add(file, where + "/target", "the call names no target object");
            return;
        }
        const TypeInfo* type = TypeRegistry::Find(call.component);
        const MethodInfo* method = nullptr;
        std::string problem;
        if (!type) {
            Add(file, where + "/component", "no component type is registered as \"" + call.component + "\"");
        } else if (!EventList::FindReceiver(call, &method, &problem)) {
            // Either the target lacks the component or the component lacks the method.
            const auto& components = call.target->Components();
            // Decides which field to blame. IsA also accepts a component of a derived type; if one
            // is there, the method name is at fault, otherwise the component name is.
            const bool hasComponent = std::any_of(components.begin(), components.end(), [&](const auto& c) {
                const TypeInfo* ct = TypeRegistry::Of(*c);
                return ct && ct->IsA(*type);
            });
            Add(file, where + (hasComponent ? "/method" : "/component"), problem);
        } else if (std::string mismatch = ArgumentProblem(*method, call.argument); !mismatch.empty()) {
            // Without an authored argument there is no such value to point at, so the mismatch is
            // placed on the method.
            Add(file, where + (at.contains("argument") ? "/argument" : "/method"), mismatch);
        }
    };

    std::vector<GameObject*> roots;
    try {
        roots = SceneLoader::Build(document, file, &observer);
    } catch (const SerialError& e) {
        Add(file, "", e.what());
        return;
    }

    // Where a component of this file is, for findings about it in other files.
    const auto describe = [&](const Component& c) {
        // Components absent from the map did not come through the observer's component hook, and
        // are described as coming from a prefab.
        auto it = entries.find(&c);
        const std::string place = it == entries.end() ? "from a prefab" : "at " + pointers.Of(*it->second);
        return c.GetGameObject()->GetPath() + " in " + file + " (" + place + ")";
    };

    std::vector<Ref<Behaviour>> receivers;
    for (GameObject* root : roots) {
        ForEachObject(root, [&](GameObject& go) {
            for (const auto& component : go.Components()) {
                if (auto* animator = dynamic_cast<Animator*>(component.get())) {
                    const auto& controller = animator->GetController();
                    if (!controller) continue;  // none authored, or the loader said why
                    const std::string controllerFile = Assets::PathOf(controller.get());
                    // Noted before the states are checked, so that CheckControllerFile can skip
                    // this controller later.
                    m_playedControllers.insert(controllerFile);
                    const auto& states = controller->States();
                    for (std::size_t s = 0; s < states.size(); ++s) {
                        const AnimatorState& state = states[s];
                        // A clip is either inline in the controller or in a file of its own, and
                        // the finding must name the file that holds it. For state 1 the pointer
                        // starts with "/states/1/clip" when inline, and at the root of the clip's
                        // file otherwise.
                        const std::string clipFile = state.clipFile.empty() ? controllerFile : state.clipFile;
                        const std::string clipAt =
                            state.clipFile.empty() ? "/states/" + std::to_string(s) + "/clip" : std::string();
                        for (const AnimationEvent& event : state.clip->Events()) {
                            // Uses the event's own fileIndex rather than its position in Events(),
                            // so the pointer does not depend on the order of that list.
                            const std::string eventAt = clipAt + "/events/" + std::to_string(event.fileIndex);
                            Animator::FindEventReceivers(go, event.method, receivers);
                            if (receivers.empty()) {
                                AddForUser(clipFile, eventAt + "/method",
                                           "no behaviour of the animated object has a method \"" +
                                               event.method + "\"",
                                           describe(*animator));
                            }
                            for (const Ref<Behaviour>& receiver : receivers) {
                                // The method is looked up on each receiver's own type, since
                                // behaviours may share a method name but take different arguments.
                                const TypeInfo* type = TypeRegistry::Of(*receiver);
                                const std::string mismatch =
                                    ArgumentProblem(*type->FindMethod(event.method), event.argument);
                                if (!mismatch.empty()) {
                                    AddForUser(clipFile, eventAt, mismatch + " (in " + type->shortName + ")",
                                               describe(*animator));
                                }
                            }
                        }
                        // Binds the clip to this very object, because a track's path is resolved
                        // beneath it: the same clip can bind fully on one object and miss tracks
                        // on another.
                        ClipBinding binding(state.clip, go);
                        for (std::size_t t = 0; t < binding.TrackCount(); ++t) {
                            if (binding.IsBound(t)) continue;
                            AddForUser(clipFile, clipAt + "/tracks/" + std::to_string(t),
                                       "the track of " + TrackText(state.clip->Tracks()[t]) +
                                           " finds nothing under the animated object",
                                       describe(*animator));
                        }
                    }
                } else if (auto* ui = dynamic_cast<LMCore::UI::UIAnimator*>(component.get())) {
                    const Animator* animator = ui->GetAnimator();
                    if (!animator || !animator->GetController()) continue;
                    const auto& controller = *animator->GetController();
                    const auto& states = ui->GetAnimStates();
                    auto entry = entries.find(ui);
                    // The state list can be pointed at only if this file's entry writes it. The
                    // contains test must come first, as indexing a const JSON object needs an
                    // existing key.
                    const bool authoredHere = entry != entries.end() && entry->second->contains("fields") &&
                                              (*entry->second)["fields"].contains("m_animStates");
                    for (std::size_t i = 0; i < states.size(); ++i) {
                        if (controller.FindState(states[i].animationName)) continue;
                        const std::string problem = "the controller " + Assets::PathOf(&controller) +
                                                    " of the Animator has no state \"" +
                                                    states[i].animationName + "\"";
                        if (authoredHere) {
                            Add(file,
                                pointers.Of(*entry->second) + "/fields/m_animStates/" + std::to_string(i) +
                                    "/animationName",
                                problem);
                        } else {
                            // The list was not written in this file's entry, so there is no
                            // pointer to give; the finding names the object by its path instead.
                            Add(file, "", "the UIAnimator of " + describe(*ui) + ": " + problem);
                        }
                    }
                }
            }
        });
    }
    // The built objects belong to this function. They go last because the checks and describe read
    // them.
    for (GameObject* root : roots) delete root;
}

void AssetBindingCheck::CheckControllerFile(const std::string& file) {
    m_controllerFiles++;
    std::shared_ptr<AnimatorController> controller;
    {
        // Collects the errors logged during the load, so the finding can say why the controller
        // did not load.
        LogCapture log(LogLevel::ERROR);
        controller = Assets::Load<AnimatorController>(file);
        if (!controller) {
            Add(file, "", "does not load: " + log.All());
            return;
        }
    }
    // Relies on Run having handled the scenes and prefabs already; a played controller was checked
    // there against real objects.
    if (m_playedControllers.count(file)) return;
    for (const AnimatorState& state : controller->States()) {
        // One finding covers the whole controller, however many states have events. An unplayed
        // controller without events gives none.
        if (!state.clip->Events().empty()) {
            Add(file, "",
                "no scene or prefab has an Animator that plays this controller, so its event points "
                "cannot be checked against an object");
            return;
        }
    }
}

}  // namespace gp::test
