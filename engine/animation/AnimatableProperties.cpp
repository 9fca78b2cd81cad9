/*
 * Keeps a process-wide table of animatable properties, listed by component type, and turns a type
 * and a name into the means of reading and writing that value. Registration fills the table
 * through Add; Resolve searches it along the chain of base types and turns to reflected fields
 * last.
 */
#include "engine/animation/AnimatableProperties.h"

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/reflect/Serializers.h"
#include "engine/reflect/TypeRegistry.h"

namespace gp {
namespace {

struct Entry {
    std::string name;
    // Boxed so clip bindings can keep a pointer while later registrations grow the list.
    std::unique_ptr<AnimatableProperty> property;
};

// A function-local static, because modules register during static initialisation and the table
// must exist whichever of them runs first.
std::unordered_map<std::type_index, std::vector<Entry>>& Table() {
    static std::unordered_map<std::type_index, std::vector<Entry>> table;
    return table;
}

// The match is on the exact type, so an int or double field is not animatable and gives nothing.
std::optional<AnimValueType> FieldValueType(const FieldInfo& f) {
    if (f.type == ValueTypeOf<float>()) return AnimValueType::FLOAT;
    if (f.type == ValueTypeOf<Vec3>()) return AnimValueType::VEC3;
    if (f.type == ValueTypeOf<Color>()) return AnimValueType::COLOR;
    if (f.type == ValueTypeOf<bool>()) return AnimValueType::BOOL;
    return std::nullopt;
}

}  // namespace

const char* AnimValueTypeName(AnimValueType type) {
    switch (type) {
        case AnimValueType::FLOAT:
            return "float";
        case AnimValueType::VEC3:
            return "vec3";
        case AnimValueType::COLOR:
            return "color";
        case AnimValueType::BOOL:
            return "bool";
    }
    return "?";
}

// Registering a name again overwrites the boxed property in place, so pointers handed out earlier
// stay valid and see the new getter and setter.
void AnimatableProperties::Add(std::type_index type, std::string name, AnimatableProperty property) {
    auto& list = Table()[type];
    for (Entry& e : list) {
        if (e.name == name) {
            *e.property = std::move(property);
            return;
        }
    }
    list.push_back({std::move(name), std::make_unique<AnimatableProperty>(std::move(property))});
}

const AnimatableProperty* AnimatableProperties::Find(std::type_index type, std::string_view name) {
    auto it = Table().find(type);
    if (it == Table().end()) return nullptr;
    for (const Entry& e : it->second) {
        if (e.name == name) return e.property.get();
    }
    return nullptr;
}

std::optional<PropertyAccess> AnimatableProperties::Resolve(const TypeInfo& type, std::string_view name) {
    // Walks the declared bases by type, so a registration on a base that is not itself
    // reflected still serves its derived types.
    for (const TypeInfo* t = &type; t;) {
        if (const AnimatableProperty* p = Find(t->type, name)) return PropertyAccess{p->type, p, nullptr};
        if (!t->base) break;
        // The base is tried by its type index before its TypeInfo is looked up; for an unreflected
        // base that lookup gives null and ends the walk.
        if (const AnimatableProperty* p = Find(*t->base, name)) return PropertyAccess{p->type, p, nullptr};
        t = TypeRegistry::Find(*t->base);
    }
    // Fields come after the whole chain, so a property registered on a base wins over a reflected
    // field of the same name.
    if (const FieldInfo* f = type.FindField(name)) {
        if (auto vt = FieldValueType(*f)) return PropertyAccess{*vt, nullptr, f};
    }
    return std::nullopt;
}

}  // namespace gp
