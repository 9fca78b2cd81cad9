/*
 * Loads prefab files as cached templates and makes live copies of object trees. A copy takes two
 * passes: the first builds the objects and components and notes which copy belongs to which
 * source, the second copies the fields with that map at hand. The copy is built as a template,
 * given its pose and only then passed to SceneRuntime::BringToLife. Hooks may destroy it there, so
 * the result is looked up again by id. Loading can nest when a prefab holds another, and the list
 * of paths being loaded guards against loops.
 */
#include "engine/scene/Resources.h"

#include <algorithm>
#include <map>
#include <system_error>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneRuntime.h"

namespace gp {
namespace {

struct ResourceState {
    std::map<std::string, GameObject*> templates;  // owned: destroyed by UnloadAll
    std::vector<std::string> loading;              // resources being loaded, outermost first
};

ResourceState& State() {
    static ResourceState state;
    return state;
}

// The path "ui/panel" becomes "resources/ui/panel.prefab.json" under the asset root. False means
// the path was refused, with the reason in error.
bool ResourceFile(const std::string& path, std::filesystem::path* file, std::string* error) {
    return Assets::JoinInside(Assets::Root(), "resources/" + path + ".prefab.json", file, error);
}

// First pass of a copy: the same tree of objects and components, each component made fresh by
// its registered type. Records every source-to-copy pair for the second pass.
GameObject* CopyStructure(GameObject* src, Transform* parent, CopyContext& ctx,
                          std::vector<std::pair<Component*, Component*>>& pairs) {
    // The copy is built as a template so that no hook runs while it is filled.
    GameObject* dst =
        parent ? GameObject::Create(src->GetName(), parent) : GameObject::CreateTemplate(src->GetName());
    dst->SetTag(src->GetTag());
    dst->SetLayer(src->GetLayer());
    // On a template this only stores the flag, so no hook runs here.
    dst->SetActive(src->IsActiveSelf());
    Transform* st = src->GetTransform();
    Transform* dt = dst->GetTransform();
    dt->SetLocalPosition(st->GetLocalPosition());
    dt->SetLocalRotation(st->GetLocalRotation());
    dt->SetLocalScale(st->GetLocalScale());
    ctx.remap[src] = dst;
    ctx.remap[st] = dt;
    for (const auto& c : src->Components()) {
        // The Transform came with the new object and was filled above. Components waiting to be
        // destroyed are left out of the copy, as are such children below.
        if (c.get() == st || c->IsDestroyPending()) continue;
        const TypeInfo* type = TypeRegistry::Of(*c);
        if (!type || !type->createComponent) {
            Log::Error(Str("cannot copy ", c->GetPath(), ": its type cannot be made by name"));
            continue;
        }
        Component* copy = dst->AddComponent(*type);
        if (!copy) continue;
        if (auto* sb = dynamic_cast<Behaviour*>(c.get())) {
            // The cast relies on the copy having been made from the source's own registered type.
            static_cast<Behaviour*>(copy)->SetEnabled(sb->IsEnabled());
        }
        ctx.remap[c.get()] = copy;
        pairs.emplace_back(c.get(), copy);
    }
    for (Transform* child : st->Children()) {
        if (child->GetGameObject()->IsDestroyPending()) continue;
        CopyStructure(child->GetGameObject(), dt, ctx, pairs);
    }
    return dst;
}

GameObject* CopyTree(GameObject* original, CopyContext& ctx) {
    std::vector<std::pair<Component*, Component*>> pairs;
    GameObject* root = CopyStructure(original, nullptr, ctx, pairs);
    // Fields wait until the whole tree is in the map. A field on the root may refer to a component
    // on a child, which had no copy yet when the root was visited.
    for (const auto& pair : pairs) {
        Component* src = pair.first;
        Component* dst = pair.second;
        // Not null here, since the first pass pairs only components whose type it found.
        const TypeInfo* type = TypeRegistry::Of(*src);
        type->ForEachField([&](const FieldInfo& f) {
            // Caught per field, so one that fails is logged and the remaining fields are still
            // copied.
            try {
                f.type->Copy(f.access(static_cast<Object*>(dst)), f.access(static_cast<Object*>(src)), ctx);
            } catch (const std::exception& ex) {
                Log::Error(Str("copying ", f.name, " of ", src->GetPath(), ": ", ex.what()));
            }
        });
    }
    return root;
}

}  // namespace

// Stops short of BringToLife: the caller receives a tree that belongs to no scene and runs no
// hooks.
GameObject* Resources::CopyAsTemplate(GameObject* original) {
    if (!original) return nullptr;
    CopyContext ctx;
    return CopyTree(original, ctx);
}

GameObject* Resources::Load(const std::string& path) {
    std::string error;
    GameObject* root = TryLoad(path, &error);
    if (!root) Log::Error(error);
    return root;
}

GameObject* Resources::TryLoad(const std::string& path, std::string* error) {
    ResourceState& s = State();
    if (auto it = s.templates.find(path); it != s.templates.end()) {
        if (ObjectTable::Find(it->second->GetId())) return it->second;
        s.templates.erase(it);
    }
    const std::string name = "resource \"" + ShortText(path) + "\"";
    const auto fail = [&](const std::string& why) -> GameObject* {
        if (error) *error = "cannot load " + name + ": " + why;
        return nullptr;
    };
    // If a holds b and b holds a, the list is a, b when a is asked for again, and the message
    // reads "a -> b -> a". The cache cannot catch this, because a template is stored only once its
    // build is done.
    if (std::find(s.loading.begin(), s.loading.end(), path) != s.loading.end()) {
        std::string chain;
        for (const std::string& p : s.loading) chain += ShortText(p) + " -> ";
        return fail("it contains itself (" + chain + ShortText(path) + ")");
    }
    if (s.loading.size() >= static_cast<std::size_t>(MAX_NESTING)) {
        return fail(Str("prefabs placed inside prefabs nest deeper than ", MAX_NESTING, " levels"));
    }
    std::filesystem::path file;
    std::string why;
    if (!ResourceFile(path, &file, &why)) return fail(why);
    std::vector<GameObject*> roots;
    // The path is listed while its file is being built, so that loads nested inside the build can
    // see it.
    s.loading.push_back(path);
    const bool built = SceneLoader::BuildFile(file, roots, &why);
    s.loading.pop_back();
    if (!built) return fail(why);
    if (roots.size() != 1) {
        // With several roots none is kept, so they are deleted here; with zero the loop does
        // nothing.
        for (GameObject* r : roots) delete r;
        return fail(Str("it must have exactly one root object, it has ", roots.size()));
    }
    // Only a successful load is stored, so a failed path is read from disk again on the next call.
    s.templates[path] = roots[0];
    return roots[0];
}

bool Resources::Exists(const std::string& path) {
    if (State().templates.count(path) > 0) return true;
    std::filesystem::path file;
    std::error_code ec;
    // The error_code form reports a file system error as false instead of throwing. True does not
    // promise that the file will load.
    return ResourceFile(path, &file, nullptr) && std::filesystem::is_regular_file(file, ec);
}

GameObject* Resources::Instantiate(GameObject* original, Transform* parent, bool worldPositionStays) {
    CopyContext ctx;
    return InstantiateWith(original, parent, worldPositionStays, ctx);
}

GameObject* Resources::InstantiateWith(GameObject* original, Transform* parent, bool worldPositionStays,
                                       CopyContext& ctx) {
    if (!original) {
        Log::Error("Instantiate was given no object");
        return nullptr;
    }
    GameObject* copy = CopyTree(original, ctx);
    Transform* t = copy->GetTransform();
    // With a parent but without worldPositionStays neither branch applies, and the copy keeps the
    // original's local pose under its new parent.
    if (parent && worldPositionStays) {
        // The original's world pose, expressed under the new parent.
        Transform* ot = original->GetTransform();
        // A template root has no parent, so its local pose already is its world pose.
        const Vec3 pos =
            original->IsTemplate() && !ot->GetParent() ? ot->GetLocalPosition() : ot->GetPosition();
        const Quat rot =
            original->IsTemplate() && !ot->GetParent() ? ot->GetLocalRotation() : ot->GetRotation();
        const Vec3 scale = ot->GetLossyScale();
        const Vec3 ps = parent->GetLossyScale();
        t->SetLocalPosition(parent->InverseTransformPoint(pos));
        t->SetLocalRotation(glm::inverse(parent->GetRotation()) * rot);
        // A world scale of 6 under a parent scale of 2 becomes 3. On an axis where the parent's
        // scale is 0 the world scale is kept, which avoids dividing by zero.
        t->SetLocalScale(Vec3(ps.x ? scale.x / ps.x : scale.x, ps.y ? scale.y / ps.y : scale.y,
                              ps.z ? scale.z / ps.z : scale.z));
    } else if (!parent && original->GetTransform()->GetParent()) {
        // A copy of a child object becomes a root at the original's world pose.
        t->SetLocalPosition(original->GetTransform()->GetPosition());
        t->SetLocalRotation(original->GetTransform()->GetRotation());
        t->SetLocalScale(original->GetTransform()->GetLossyScale());
    }
    // Taken before any hook can run; if one destroys the copy, the lookup below gives null.
    const ObjectId id = copy->GetId();
    SceneRuntime::BringToLife(copy, nullptr, parent);
    return dynamic_cast<GameObject*>(ObjectTable::Find(id));
}

// Position and rotation are world values even when a parent is given, while the scale remains the
// original's local scale.
GameObject* Resources::Instantiate(GameObject* original, const Vec3& position, const Quat& rotation,
                                   Transform* parent) {
    if (!original) {
        Log::Error("Instantiate was given no object");
        return nullptr;
    }
    GameObject* copy = CopyAsTemplate(original);
    Transform* t = copy->GetTransform();
    if (parent) {
        t->SetLocalPosition(parent->InverseTransformPoint(position));
        // Taking out the parent's rotation leaves the local one: with the parent turned 90 degrees
        // about an axis and 120 wanted about the same axis, the local turn is 30.
        t->SetLocalRotation(glm::inverse(parent->GetRotation()) * rotation);
    } else {
        t->SetLocalPosition(position);
        t->SetLocalRotation(rotation);
    }
    const ObjectId id = copy->GetId();
    SceneRuntime::BringToLife(copy, nullptr, parent);
    return dynamic_cast<GameObject*>(ObjectTable::Find(id));
}

// Copies the whole game object, then uses the map left in ctx to get from the original component
// to its counterpart. When no copy comes back, the none id makes the lookup return null. The
// original must not be null, as it is dereferenced at once.
Component* Resources::InstantiateComponent(Component* original, Transform* parent, bool wps) {
    CopyContext ctx;
    const ObjectId copyId = [&] {
        GameObject* copy = InstantiateWith(original->GetGameObject(), parent, wps, ctx);
        return copy ? ctx.Map(original)->GetId() : ObjectId{};
    }();
    return dynamic_cast<Component*>(ObjectTable::Find(copyId));
}

// Pointers handed out by earlier loads must not be used after this; the next Load builds its
// template from the file again.
void Resources::UnloadAll() {
    for (auto& [path, root] : State().templates) {
        if (ObjectTable::Find(root->GetId())) delete root;
    }
    State().templates.clear();
}

}  // namespace gp
