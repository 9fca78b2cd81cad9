#pragma once
// The reflection registry: every component type (and the plain classes and structs that authored
// data uses) registers its fields by name and its callable methods. One registry serves scene and
// prefab loading, copying on instantiate, authored event lists, animation event points and the
// look-up of a class by name.
//
// Registration, in the type's .cpp file:
//
//   GP_REFLECT(LMCore::Bootstrap) {
//       t.Base<gp::Behaviour>();
//       t.Field("m_sceneExecutionOrder", &LMCore::Bootstrap::m_sceneExecutionOrder);
//       t.Method("Foo", &LMCore::Bootstrap::Foo);
//   }
//
// A class whose registered fields are private adds GP_REFLECT_ACCESS(ClassName); to its body.
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <variant>
#include <vector>

#include "engine/reflect/ValueType.h"
#include "engine/scene/Ref.h"

namespace gp {

class Component;
class Object;

// The argument of an authored method call (event lists, animation events).
using Argument = std::variant<std::monostate, int, float, bool, std::string, Ref<Object>>;

struct FieldInfo {
    std::string name;
    const ValueType* type = nullptr;
    // From a pointer to an instance of the registering type (for objects: its Object*, as void*)
    // to the field.
    std::function<void*(void*)> access;
    // Numbers only: an authored value outside it is refused (the field keeps its value).
    std::optional<NumberRange> range;
};

// Reads one field of `instance` from authored JSON, all or nothing: on SerialError the field keeps
// its value.
void ReadField(const FieldInfo& field, void* instance, const nlohmann::json& json, ReadContext& ctx);

struct MethodInfo {
    enum class ArgKind { NONE, INT, FLOAT, BOOL, STRING, OBJECT };
    std::string name;
    ArgKind argKind = ArgKind::NONE;
    std::function<void(void* instance, const Argument& argument)> invoke;
    // OBJECT: whether an object is of the parameter's type (any other reaches the method as null).
    bool (*acceptsObject)(Object* object) = nullptr;
};

// Why a registered method does not take `argument` as an authored call passes it (an event list's
// call, an animation event), or "" when it does: no argument for a method without a parameter, a
// whole number for an int or enum, a number for a float, a bool, text, or an object of the
// parameter's type.
std::string ArgumentProblem(const MethodInfo& method, const Argument& argument);

struct TypeInfo {
    std::string fullName;   // "LMCore.Bootstrap" (namespaces joined with '.')
    std::string shortName;  // "Bootstrap"
    std::type_index type = typeid(void);
    std::optional<std::type_index> base;
    bool isObject = false;  // derives from gp::Object: instances are passed as Object*
    bool isComponent = false;
    bool isBehaviour = false;
    std::uint32_t hookMask = 0;
    std::vector<FieldInfo> fields;  // declared by this type (base fields come first in ForEachField)
    std::vector<MethodInfo> methods;
    std::unique_ptr<Component> (*createComponent)() = nullptr;  // components
    std::function<std::shared_ptr<void>()> createPlain;         // plain classes and structs

    const TypeInfo* Base() const;
    // Base fields first, then this type's own.
    void ForEachField(const std::function<void(const FieldInfo&)>& fn) const;
    const FieldInfo* FindField(std::string_view name) const;
    const MethodInfo* FindMethod(std::string_view name) const;
    bool IsA(const TypeInfo& other) const;
};

class TypeRegistry {
public:
    static TypeInfo& Add(std::unique_ptr<TypeInfo> info);
    // By full name, or by short name when only one type has it.
    static const TypeInfo* Find(std::string_view name);
    static const TypeInfo* Find(std::type_index type);
    template <class T>
    static const TypeInfo* Get() {
        return Find(std::type_index(typeid(T)));
    }
    // Of a live object's dynamic type.
    static const TypeInfo* Of(const Object& object);
    static std::vector<const TypeInfo*> All();
};

// "LMCore::Utils::SequenceRunner" -> "LMCore.Utils.SequenceRunner", from a mangled name.
std::string ReadableTypeName(const char* mangled);

// Invokes a registered method by name on a component; false when the type has no such method.
bool InvokeMethod(Component* target, std::string_view method, const Argument& argument);

}  // namespace gp
