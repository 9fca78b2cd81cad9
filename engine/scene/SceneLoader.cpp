#include "engine/scene/SceneLoader.h"

#include <fstream>
#include <sstream>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/reflect/Serializers.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Resources.h"

namespace gp {
namespace {

struct PendingFields {
    Component* component;
    const Json* fields;
    std::string where;
};

struct LoadState {
    std::string file;
    std::unordered_map<long long, Object*> ids;
    std::vector<GameObject*> roots;
    std::vector<PendingFields> pending;
};

Component* FindComponentOfType(GameObject* go, const std::string& typeName) {
    const TypeInfo* type = TypeRegistry::Find(typeName);
    if (!type) return nullptr;
    for (const auto& c : go->Components()) {
        const TypeInfo* ct = TypeRegistry::Of(*c);
        if (ct && ct->IsA(*type)) return c.get();
    }
    return nullptr;
}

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

Object* ResolveReference(const LoadState& st, const Json& value) {
    if (!value.is_object()) throw SerialError("expected a reference {\"ref\": ...}, found " + JsonTypeName(value));
    Object* found = nullptr;
    if (value.contains("ref")) {
        const Json& r = value["ref"];
        if (r.is_number_integer()) {
            auto it = st.ids.find(r.get<long long>());
            if (it == st.ids.end()) throw SerialError("no object or component has id " + r.dump());
            found = it->second;
        } else if (r.is_string()) {
            found = FindByPath(st, r.get<std::string>());
            if (!found) throw SerialError("no object at path \"" + r.get<std::string>() + "\"");
        } else {
            throw SerialError("\"ref\" must be an id or a path");
        }
    } else if (value.contains("prefab")) {
        found = Resources::Load(value["prefab"].get<std::string>());
        if (!found) throw SerialError("cannot load prefab \"" + value["prefab"].get<std::string>() + "\"");
    } else {
        throw SerialError("a reference needs \"ref\" or \"prefab\"");
    }
    if (value.contains("component")) {
        GameObject* go = dynamic_cast<GameObject*>(found);
        if (!go) {
            if (auto* c = dynamic_cast<Component*>(found)) go = c->GetGameObject();
        }
        const std::string type = value["component"].get<std::string>();
        Component* c = go ? FindComponentOfType(go, type) : nullptr;
        if (!c) throw SerialError("the referenced object has no " + type);
        found = c;
    }
    return found;
}

void ApplyObjectProperties(GameObject* go, const Json& j, const std::string& where) {
    try {
        if (j.contains("name")) go->SetName(j["name"].get<std::string>());
        if (j.contains("active")) go->SetActive(j["active"].get<bool>());
        if (j.contains("tag")) go->SetTag(j["tag"].get<std::string>());
        if (j.contains("layer")) {
            const Json& l = j["layer"];
            if (l.is_number_integer()) {
                go->SetLayer(l.get<int>());
            } else {
                int layer = Layers::Define(l.get<std::string>());
                if (layer < 0) Log::Error(Str(where, ": no free render layer for \"", l.get<std::string>(), "\""));
                else go->SetLayer(layer);
            }
        }
        ReadContext none;
        Transform* t = go->GetTransform();
        if (j.contains("position")) {
            Vec3 p;
            Serializer<Vec3>::Read(p, j["position"], none);
            t->SetLocalPosition(p);
        }
        if (j.contains("rotation")) {
            Quat q;
            Serializer<Quat>::Read(q, j["rotation"], none);
            t->SetLocalRotation(q);
        }
        if (j.contains("scale")) {
            const Json& s = j["scale"];
            if (s.is_number()) {
                t->SetLocalScale(Vec3(s.get<float>()));
            } else {
                Vec3 v;
                Serializer<Vec3>::Read(v, s, none);
                t->SetLocalScale(v);
            }
        }
    } catch (const std::exception& ex) {
        Log::Error(Str(where, ": ", ex.what()));
    }
}

void BuildComponents(GameObject* go, const Json& list, LoadState& st, const std::string& where) {
    if (!list.is_array()) {
        Log::Error(Str(where, ": \"components\" must be a list"));
        return;
    }
    for (const Json& cj : list) {
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
            Log::Error(Str(where, ": a component entry needs a \"type\""));
            continue;
        }
        const std::string typeName = cj["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::Find(typeName);
        if (!type || !type->isComponent) {
            Log::Error(Str(where, ": unknown component type \"", typeName, "\""));
            continue;
        }
        Component* c = go->AddComponent(*type);
        if (!c) continue;
        if (cj.contains("id") && cj["id"].is_number_integer()) st.ids[cj["id"].get<long long>()] = c;
        if (cj.contains("enabled")) {
            if (auto* b = dynamic_cast<Behaviour*>(c)) b->SetEnabled(cj["enabled"].get<bool>());
        }
        if (cj.contains("fields")) st.pending.push_back({c, &cj["fields"], where + " (" + type->shortName + ")"});
    }
}

GameObject* BuildObject(const Json& j, Transform* parent, LoadState& st, const std::string& parentWhere) {
    if (!j.is_object()) {
        Log::Error(Str(parentWhere, ": an object entry must be a JSON object"));
        return nullptr;
    }
    const std::string name = j.value("name", std::string("GameObject"));
    const std::string where = parentWhere + "/" + name;
    GameObject* go = nullptr;
    if (j.contains("prefab")) {
        const std::string prefab = j["prefab"].is_string() ? j["prefab"].get<std::string>() : std::string();
        GameObject* source = Resources::Load(prefab);
        if (!source) {
            Log::Error(Str(where, ": cannot load prefab \"", prefab, "\""));
            return nullptr;
        }
        go = Resources::CopyAsTemplate(source);
        if (parent) go->GetTransform()->SetParent(parent, false);
    } else {
        go = parent ? GameObject::Create(name, parent) : GameObject::CreateTemplate(name);
    }
    if (!parent) st.roots.push_back(go);
    if (j.contains("id") && j["id"].is_number_integer()) st.ids[j["id"].get<long long>()] = go;
    ApplyObjectProperties(go, j, where);
    if (j.contains("components")) BuildComponents(go, j["components"], st, where);
    if (j.contains("set")) {
        // Field overrides on the components of a prefab instance: [{"path", "type", "fields"}].
        for (const Json& o : j["set"]) {
            const std::string path = o.value("path", std::string());
            Transform* t = path.empty() ? go->GetTransform() : go->GetTransform()->Find(path);
            Component* c = t ? FindComponentOfType(t->GetGameObject(), o.value("type", std::string())) : nullptr;
            if (!c) {
                Log::Error(Str(where, ": nothing to override at \"", path, "\" (", o.value("type", std::string()), ")"));
                continue;
            }
            if (o.contains("fields")) st.pending.push_back({c, &o["fields"], where + "/" + path});
        }
    }
    if (j.contains("children")) {
        if (!j["children"].is_array()) {
            Log::Error(Str(where, ": \"children\" must be a list"));
        } else {
            for (const Json& child : j["children"]) BuildObject(child, go->GetTransform(), st, where);
        }
    }
    return go;
}

void ReadFields(const PendingFields& p, LoadState& st) {
    const TypeInfo* type = TypeRegistry::Of(*p.component);
    if (!p.fields->is_object()) {
        Log::Error(Str(p.where, ": \"fields\" must be an object"));
        return;
    }
    ReadContext ctx;
    ctx.where = p.where;
    ctx.resolveRef = [&st](const Json& v) { return ResolveReference(st, v); };
    for (auto it = p.fields->begin(); it != p.fields->end(); ++it) {
        const FieldInfo* f = type ? type->FindField(it.key()) : nullptr;
        if (!f) {
            Log::Error(Str(st.file, ": ", p.where, ": no field \"", it.key(), "\""));
            continue;
        }
        try {
            f->type->Read(f->access(static_cast<Object*>(p.component)), it.value(), ctx);
        } catch (const std::exception& ex) {
            Log::Error(Str(st.file, ": ", p.where, ": field ", it.key(), ": ", ex.what()));
        }
    }
}

}  // namespace

std::vector<GameObject*> SceneLoader::Build(const Json& document, const std::string& where) {
    if (!document.is_object() || !document.contains("objects") || !document["objects"].is_array()) {
        throw SerialError(where + ": not a scene or prefab file (no \"objects\" list)");
    }
    LoadState st;
    st.file = where;
    for (const Json& o : document["objects"]) BuildObject(o, nullptr, st, "");
    // Fields last, so that references reach objects declared later in the file.
    for (const PendingFields& p : st.pending) ReadFields(p, st);
    return st.roots;
}

bool SceneLoader::BuildFile(const std::filesystem::path& file, std::vector<GameObject*>& roots,
                            std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open " + file.string();
        return false;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    Json doc = Json::parse(buffer.str(), nullptr, false);
    if (doc.is_discarded()) {
        if (error) *error = file.string() + " is not valid JSON";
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
