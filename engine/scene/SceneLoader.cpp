/*
 * Turns a parsed JSON document into template object trees in two passes. The first walks the
 * object entries depth first, creating objects or copying prefabs, adding components and recording
 * ids, but only queues the component field values. The second reads the queued fields once the id
 * table and the root list are complete. One LoadState carries the ids, roots, queue and observer
 * through both passes and lives for a single Build call. A bad entry or value is reported and
 * skipped, while a document without an object list makes Build throw, which BuildFile turns into
 * false and an error text.
 */
#include "engine/scene/SceneLoader.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "engine/base/Files.h"
#include "engine/base/Log.h"
#include "engine/reflect/Serializers.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Resources.h"

namespace gp {
namespace {

// `fields` points into the caller's JSON document, not to a copy, so the document must stay alive
// and unchanged until the second pass is over. Build ensures this by finishing both passes before
// it returns.
struct PendingFields {
    Component* component;
    const Json* fields;
    std::string where;
};

// Ids and root names are local to one document. Objects and components share the one `ids` table,
// and since entries are assigned, an id used twice ends up naming whichever was built later.
struct LoadState {
    std::string file;
    const SceneLoader::Observer* observer = nullptr;
    std::unordered_map<long long, Object*> ids;
    std::vector<GameObject*> roots;
    std::vector<PendingFields> pending;
};

// "<file>: <object path>: <message>", the one line a bad entry gets; `at` is the JSON value it is
// about, for the observer.
void Report(const LoadState& st, const Json& at, const std::string& where, const std::string& message) {
    Log::Error(where.empty() ? Str(st.file, ": ", message) : Str(st.file, ": ", where, ": ", message));
    if (st.observer && st.observer->problem) st.observer->problem(at, message);
}

// The result points into `object` and is valid only as long as that is. A key that is present with
// the value null still gives a pointer, so null is not the same as absent.
const Json* Member(const Json& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// The text of an optional member; a member of another kind is reported and reads as absent.
std::optional<std::string> TextMember(const Json& object, const char* key, const LoadState& st,
                                      const std::string& where) {
    const Json* v = Member(object, key);
    if (!v) return std::nullopt;
    if (!v->is_string()) {
        Report(st, *v, where, Str("\"", key, "\" must be text, not ", JsonTypeName(*v)));
        return std::nullopt;
    }
    return v->get<std::string>();
}

std::optional<long long> IdMember(const Json& object, const LoadState& st, const std::string& where) {
    const Json* v = Member(object, "id");
    if (!v) return std::nullopt;
    // The test is on the JSON kind and not on the value: 7 is accepted, but 7.0 parses as a
    // floating-point number and is reported.
    if (!v->is_number_integer()) {
        Report(st, *v, where, Str("\"id\" must be a whole number, not ", ShortText(v->dump())));
        return std::nullopt;
    }
    return v->get<long long>();
}

// Takes the first component, in the object's component order, whose type is the named one or
// derives from it, so a base type's name finds a derived component. An unknown type name gives
// nullptr, just as a missing component does.
Component* FindComponentOfType(GameObject* go, const std::string& typeName) {
    const TypeInfo* type = TypeRegistry::Find(typeName);
    if (!type) return nullptr;
    for (const auto& c : go->Components()) {
        const TypeInfo* ct = TypeRegistry::Of(*c);
        if (ct && ct->IsA(*type)) return c.get();
    }
    return nullptr;
}

// The first segment picks a root and the rest is searched below it: "Canvas/Panel/Button" looks
// for "Panel/Button" under a root named "Canvas". Several roots may share a name, so a root
// lacking the rest of the path does not end the search. Only roots of the document being built are
// considered.
GameObject* FindByPath(const LoadState& st, const std::string& path) {
    const size_t slash = path.find('/');
    const std::string rootName = path.substr(0, slash);
    for (GameObject* root : st.roots) {
        if (root->GetName() != rootName) continue;
        if (slash == std::string::npos) return root;
        if (Transform* t = root->GetTransform()->Find(path.substr(slash + 1))) return t->GetGameObject();
    }
    return nullptr;
}

// The throwing counterpart of TextMember, for code whose caller catches the error and reports it
// with the right place.
std::string TextOf(const Json& value, const char* what) {
    if (!value.is_string()) throw SerialError(Str("\"", what, "\" must be text, not ", JsonTypeName(value)));
    return value.get<std::string>();
}

// Finds the target from "ref" or, failing that, "prefab", so "ref" wins when both are present;
// "component" then narrows the result to one component. Each failure is thrown as SerialError for
// the reader of the field to report. It relies on complete `ids` and `roots`, so it may run only
// in the second pass.
Object* ResolveReference(const LoadState& st, const Json& value) {
    if (!value.is_object())
        throw SerialError("expected a reference {\"ref\": ...}, found " + JsonTypeName(value));
    Object* found = nullptr;
    if (const Json* r = Member(value, "ref")) {
        if (r->is_number_integer()) {
            auto it = st.ids.find(r->get<long long>());
            if (it == st.ids.end()) throw SerialError("no object or component has id " + r->dump());
            found = it->second;
        } else if (r->is_string()) {
            found = FindByPath(st, r->get<std::string>());
            if (!found) throw SerialError("no object at path \"" + ShortText(r->get<std::string>()) + "\"");
        } else {
            throw SerialError("\"ref\" must be an id or a path");
        }
    } else if (const Json* prefab = Member(value, "prefab")) {
        const std::string path = TextOf(*prefab, "prefab");
        std::string error;
        // The reference gets the cached template itself and not a copy, so fields naming the same
        // prefab share one tree.
        found = Resources::TryLoad(path, &error);
        if (!found) throw SerialError(error);
    } else {
        throw SerialError("a reference needs \"ref\" or \"prefab\"");
    }
    if (const Json* component = Member(value, "component")) {
        GameObject* go = dynamic_cast<GameObject*>(found);
        if (!go) {
            // An id may name a component. The search then covers the object that owns it, so
            // {"ref": 5, "component": "X"} can reach a sibling of component 5.
            if (auto* c = dynamic_cast<Component*>(found)) go = c->GetGameObject();
        }
        const std::string type = TextOf(*component, "component");
        Component* c = go ? FindComponentOfType(go, type) : nullptr;
        if (!c) throw SerialError("the referenced object has no " + ShortText(type));
        found = c;
    }
    return found;
}

// Each key on its own, so that one bad value leaves the others set.
void ApplyObjectProperties(GameObject* go, const Json& j, const LoadState& st, const std::string& where) {
    const auto apply = [&](const char* key, const auto& set) {
        const Json* v = Member(j, key);
        if (!v) return;
        try {
            set(*v);
        } catch (const std::exception& ex) {
            Report(st, *v, where, Str("\"", key, "\": ", ex.what()));
        }
    };
    apply("active", [&](const Json& v) {
        if (!v.is_boolean()) throw SerialError("expected true or false, found " + JsonTypeName(v));
        go->SetActive(v.get<bool>());
    });
    apply("tag", [&](const Json& v) { go->SetTag(TextOf(v, "tag")); });
    // A layer is given either as a number, which must lie from 0 to COUNT - 1, or as a name, which
    // goes through Layers::Define. A negative result from Define means no layer could be given to
    // that name.
    apply("layer", [&](const Json& v) {
        if (v.is_number()) {
            const int layer = detail::ReadWholeNumber<int>(v);
            if (layer < 0 || layer >= Layers::COUNT) {
                throw SerialError(Str("layer numbers run from 0 to ", Layers::COUNT - 1, ", not ", layer));
            }
            go->SetLayer(layer);
            return;
        }
        const std::string name = TextOf(v, "layer");
        const int layer = Layers::Define(name);
        if (layer < 0) throw SerialError("no free render layer for \"" + ShortText(name) + "\"");
        go->SetLayer(layer);
    });
    // Vectors and quaternions hold no references, so an empty context without a resolver is enough
    // for the three pose keys below.
    ReadContext none;
    Transform* t = go->GetTransform();
    apply("position", [&](const Json& v) {
        // Reading starts from the current value and is stored only after Read has returned, so a
        // value that throws leaves the transform as it was. Rotation and scale work the same way.
        // For a prefab copy, keys left out keep the prefab's pose.
        Vec3 p = t->GetLocalPosition();
        Serializer<Vec3>::Read(p, v, none);
        t->SetLocalPosition(p);
    });
    apply("rotation", [&](const Json& v) {
        Quat q = t->GetLocalRotation();
        Serializer<Quat>::Read(q, v, none);
        t->SetLocalRotation(q);
    });
    apply("scale", [&](const Json& v) {
        Vec3 scale = t->GetLocalScale();
        if (v.is_number())
            scale = Vec3(detail::ReadFloat(v));
        else
            Serializer<Vec3>::Read(scale, v, none);
        t->SetLocalScale(scale);
    });
}

// Adds the listed components in order, on top of those a prefab copy already has. Component, id
// and enabled state are set at once, while "fields" wait in the queue because their references may
// name objects not built yet.
void BuildComponents(GameObject* go, const Json& list, LoadState& st, const std::string& where) {
    if (!list.is_array()) {
        Report(st, list, where, "\"components\" must be a list");
        return;
    }
    for (const Json& cj : list) {
        const Json* typeValue = cj.is_object() ? Member(cj, "type") : nullptr;
        if (!typeValue || !typeValue->is_string()) {
            Report(st, typeValue ? *typeValue : cj, where, "a component entry needs a \"type\" text");
            continue;
        }
        const std::string typeName = typeValue->get<std::string>();
        const TypeInfo* type = TypeRegistry::Find(typeName);
        // A name can be registered and still be refused: the type must be a component and have a
        // factory function.
        if (!type || !type->isComponent || !type->createComponent) {
            Report(st, *typeValue, where, Str("unknown component type \"", ShortText(typeName), "\""));
            continue;
        }
        Component* c = go->AddComponent(*type);
        if (!c) continue;
        // The observer hears of the component before its "enabled" and "fields" entries are
        // applied, so it should not expect the authored values here.
        if (st.observer && st.observer->component) st.observer->component(c, cj);
        const std::string componentWhere = where + " (" + type->shortName + ")";
        if (auto id = IdMember(cj, st, componentWhere)) st.ids[*id] = c;
        // The flag applies to components derived from Behaviour; on others a valid true or false
        // has no effect.
        if (const Json* enabled = Member(cj, "enabled")) {
            if (!enabled->is_boolean()) {
                Report(st, *enabled, componentWhere,
                       "\"enabled\" must be true or false, not " + JsonTypeName(*enabled));
            } else if (auto* b = dynamic_cast<Behaviour*>(c)) {
                b->SetEnabled(enabled->get<bool>());
            }
        }
        if (const Json* fields = Member(cj, "fields")) st.pending.push_back({c, fields, componentWhere});
    }
}

// Field overrides on the components of a prefab copy: [{"path", "type", "fields"}].
void ApplyOverrides(GameObject* go, const Json& list, LoadState& st, const std::string& where) {
    if (!list.is_array()) {
        Report(st, list, where, "\"set\" must be a list of {\"path\", \"type\", \"fields\"}");
        return;
    }
    for (const Json& o : list) {
        if (!o.is_object()) {
            Report(st, o, where, "a \"set\" entry must be an object {\"path\", \"type\", \"fields\"}");
            continue;
        }
        const std::string path = TextMember(o, "path", st, where).value_or("");
        const std::string type = TextMember(o, "type", st, where).value_or("");
        // An empty or absent path means the copied object itself; otherwise the path is relative
        // to it and does not include its name.
        Transform* t = path.empty() ? go->GetTransform() : go->GetTransform()->Find(path);
        Component* c = t ? FindComponentOfType(t->GetGameObject(), type) : nullptr;
        if (!c) {
            Report(st, o, where,
                   Str("nothing to override at \"", ShortText(path), "\" (", ShortText(type), ")"));
            continue;
        }
        // Queued like ordinary fields. BuildObject handles "components" before "set", so if both
        // give the same field of a component, the "set" value is read later and wins.
        if (const Json* fields = Member(o, "fields")) st.pending.push_back({c, fields, where + "/" + path});
    }
}

// Levels of objects in a tree, counted without recursion.
int TreeHeight(GameObject* root) {
    int height = 0;
    // An explicit stack of transforms with their levels, the root being level 1. The visiting
    // order does not matter because only the highest level is kept.
    std::vector<std::pair<const Transform*, int>> open{{root->GetTransform(), 1}};
    while (!open.empty()) {
        const auto [t, level] = open.back();
        open.pop_back();
        height = std::max(height, level);
        for (const Transform* child : t->Children()) open.emplace_back(child, level + 1);
    }
    return height;
}

// Builds one entry and, through recursion, its children. A null `parent` makes a root, and `depth`
// is the level this object will have, 1 for roots. Returns nullptr when the entry is refused,
// always before an object has been made for it, so there is nothing to undo.
GameObject* BuildObject(const Json& j, Transform* parent, LoadState& st, const std::string& parentWhere,
                        int depth) {
    if (!j.is_object()) {
        Report(st, j, parentWhere, "an object entry must be a JSON object");
        return nullptr;
    }
    const std::string name = TextMember(j, "name", st, parentWhere).value_or("GameObject");
    const std::string where = parentWhere + "/" + ShortText(name);
    if (depth > SceneLoader::MAX_DEPTH) {
        Report(st, j, where,
               Str("objects nest deeper than ", SceneLoader::MAX_DEPTH,
                   " levels; this one is skipped with its children"));
        return nullptr;
    }
    GameObject* go = nullptr;
    if (const Json* prefabValue = Member(j, "prefab")) {
        if (!prefabValue->is_string()) {
            Report(st, *prefabValue, where, "\"prefab\" must be a resource path; the object is skipped");
            return nullptr;
        }
        const std::string prefab = prefabValue->get<std::string>();
        std::string error;
        GameObject* source = Resources::TryLoad(prefab, &error);
        if (!source) {
            Report(st, *prefabValue, where, error + "; the object is skipped");
            return nullptr;
        }
        // The copy's root sits at `depth`, so its deepest object is at depth - 1 + height. With a
        // limit of 64, a prefab of height 3 at depth 62 reaches 64 and is accepted, while height 4
        // would reach 65 and is refused. The template is measured before copying.
        if (depth - 1 + TreeHeight(source) > SceneLoader::MAX_DEPTH) {
            Report(st, *prefabValue, where,
                   Str("the copy of prefab \"", ShortText(prefab), "\" would nest objects deeper than ",
                       SceneLoader::MAX_DEPTH, " levels; the object is skipped"));
            return nullptr;
        }
        // The source is the shared cached template, so everything below must change the copy and
        // never `source`.
        go = Resources::CopyAsTemplate(source);
        if (parent) go->GetTransform()->SetParent(parent, false);
        // Without a "name" member the copy keeps the prefab's own name; the "GameObject" fallback
        // in `name` then only serves the messages.
        if (Member(j, "name")) go->SetName(name);
    } else {
        go = parent ? GameObject::Create(name, parent) : GameObject::CreateTemplate(name);
    }
    // Refused entries leave no gap, so the roots keep document order but need not match the
    // positions in the "objects" list.
    if (!parent) st.roots.push_back(go);
    if (auto id = IdMember(j, st, where)) st.ids[*id] = go;
    ApplyObjectProperties(go, j, st, where);
    if (const Json* components = Member(j, "components")) BuildComponents(go, *components, st, where);
    // This runs before "children" is built, so an override path can reach the prefab's contents
    // but not objects added by this same entry's "children".
    if (const Json* overrides = Member(j, "set")) ApplyOverrides(go, *overrides, st, where);
    if (const Json* children = Member(j, "children")) {
        if (!children->is_array()) {
            Report(st, *children, where, "\"children\" must be a list");
        } else {
            for (const Json& child : *children) BuildObject(child, go->GetTransform(), st, where, depth + 1);
        }
    }
    return go;
}

// Reads the queued values of one component, each on its own, so one bad value leaves the other
// fields set. Unknown field names are reported and skipped.
void ReadFields(const PendingFields& p, LoadState& st) {
    const TypeInfo* type = TypeRegistry::Of(*p.component);
    if (!p.fields->is_object()) {
        Report(st, *p.fields, p.where, "\"fields\" must be an object");
        return;
    }
    ReadContext ctx;
    ctx.where = st.file + ": " + p.where;
    // The resolver holds `st` by reference, which works because the context ends with this call
    // while Build still owns the state.
    ctx.resolveRef = [&st](const Json& v) { return ResolveReference(st, v); };
    if (st.observer) {
        ctx.onProblem = st.observer->problem;
        ctx.onEventCall = st.observer->eventCall;
    }
    for (auto it = p.fields->begin(); it != p.fields->end(); ++it) {
        const FieldInfo* f = type ? type->FindField(it.key()) : nullptr;
        if (!f) {
            Report(st, it.value(), p.where, Str("no field \"", ShortText(it.key()), "\""));
            continue;
        }
        try {
            ReadField(*f, static_cast<Object*>(p.component), it.value(), ctx);
        } catch (const std::exception& ex) {
            Report(st, it.value(), p.where,
                   Str("field ", it.key(), ": ", ex.what(), "; it keeps its default"));
        }
    }
}

}  // namespace

std::vector<GameObject*> SceneLoader::Build(const Json& document, const std::string& where,
                                            const Observer* observer) {
    if (!document.is_object() || !document.contains("objects") || !document["objects"].is_array()) {
        throw SerialError(where + ": not a scene or prefab file (no \"objects\" list)");
    }
    LoadState st;
    st.file = where;
    st.observer = observer;
    // First pass: roots start at level 1, and an empty list is valid and gives no roots.
    for (const Json& o : document["objects"]) {
        try {
            BuildObject(o, nullptr, st, "", 1);
        } catch (const std::exception& ex) {
            // Whatever was not foreseen above still costs only this object.
            Report(st, o, "", Str("an object could not be built: ", ex.what()));
        }
    }
    // Fields last, so that references reach objects declared later in the file.
    for (const PendingFields& p : st.pending) ReadFields(p, st);
    return st.roots;
}

// `roots` is assigned only when Build succeeds, so the caller's vector is unchanged on failure.
// Other exceptions, such as running out of memory, pass through to the caller.
bool SceneLoader::BuildFile(const std::filesystem::path& file, std::vector<GameObject*>& roots,
                            std::string* error) {
    std::string text;
    if (!Files::ReadBounded(file, Files::MAX_ASSET_FILE_BYTES, &text, error)) return false;
    Json doc;
    try {
        doc = Json::parse(text);
    } catch (const Json::exception& ex) {
        if (error) *error = file.string() + " is not valid JSON (" + ex.what() + ")";
        return false;
    }
    try {
        roots = Build(doc, file.filename().string());
    } catch (const SerialError& ex) {
        if (error) *error = ex.what();
        return false;
    }
    return true;
}

}  // namespace gp
