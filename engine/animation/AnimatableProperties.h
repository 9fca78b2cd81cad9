#pragma once
// Which properties of a component type an animation clip may key, by name. A module registers its
// own (the UI its image colour and fill amount, the renderer a material's "_Color") with a getter
// and a setter, at static initialisation:
//
//   static const bool s_imageProperties = [] {
//       gp::AnimatableProperties::Register<Image, gp::Color>(
//           "color", [](const Image& i) { return i.GetColor(); },
//           [](Image& i, const gp::Color& c) { i.SetColor(c); });
//       return true;
//   }();
//
// A property registered on a base type serves every derived type. A name with no registration
// falls back to a reflected field (GP_REFLECT) of that name whose type is float, Vec3, Color or
// bool; the clip then writes the field directly, so a component that must react to the change
// registers a property instead.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>

#include "engine/base/Math.h"

namespace gp {

class Component;
struct FieldInfo;
struct TypeInfo;

enum class AnimValueType { FLOAT, VEC3, COLOR, BOOL };

const char* AnimValueTypeName(AnimValueType type);

// Values travel as Vec4: a float in x, a Vec3 in xyz, a colour as rgba, a bool as x != 0.
template <class V>
constexpr AnimValueType AnimValueTypeOf() {
    static_assert(std::is_same_v<V, float> || std::is_same_v<V, Vec3> || std::is_same_v<V, Color> ||
                      std::is_same_v<V, bool>,
                  "animatable values are float, Vec3, Color or bool");
    if constexpr (std::is_same_v<V, float>) {
        return AnimValueType::FLOAT;
    } else if constexpr (std::is_same_v<V, Vec3>) {
        return AnimValueType::VEC3;
    } else if constexpr (std::is_same_v<V, Color>) {
        return AnimValueType::COLOR;
    } else {
        return AnimValueType::BOOL;
    }
}

template <class V>
Vec4 ToAnimValue(const V& v) {
    if constexpr (std::is_same_v<V, float>) {
        return {v, 0, 0, 0};
    } else if constexpr (std::is_same_v<V, Vec3>) {
        return {v, 0};
    } else if constexpr (std::is_same_v<V, Color>) {
        return v.ToVec4();
    } else {
        return {v ? 1.0f : 0.0f, 0, 0, 0};
    }
}

template <class V>
V FromAnimValue(const Vec4& v) {
    if constexpr (std::is_same_v<V, float>) {
        return v.x;
    } else if constexpr (std::is_same_v<V, Vec3>) {
        return Vec3(v);
    } else if constexpr (std::is_same_v<V, Color>) {
        return Color(v.x, v.y, v.z, v.w);
    } else {
        return v.x != 0.0f;
    }
}

struct AnimatableProperty {
    AnimValueType type = AnimValueType::FLOAT;
    bool (*accepts)(const Component&) = nullptr;  // the component really is of the owning type
    std::function<Vec4(const Component&)> get;
    std::function<void(Component&, const Vec4&)> set;
};

// A property as a clip track addresses it: a registered one, or else a reflected field.
struct PropertyAccess {
    AnimValueType type = AnimValueType::FLOAT;
    const AnimatableProperty* registered = nullptr;
    const FieldInfo* field = nullptr;
};

class AnimatableProperties {
public:
    // Registers (or replaces) property `name` of component type T with value type V.
    template <class T, class V, class Get, class Set>
    static void Register(std::string name, Get get, Set set) {
        AnimatableProperty p;
        p.type = AnimValueTypeOf<V>();
        p.accepts = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
        p.get = [get](const Component& c) { return ToAnimValue<V>(V(get(static_cast<const T&>(c)))); };
        p.set = [set](Component& c, const Vec4& v) { set(static_cast<T&>(c), FromAnimValue<V>(v)); };
        Add(std::type_index(typeid(T)), std::move(name), std::move(p));
    }

    // The property `name` of `type` or of one of its registered bases; else its reflected field of
    // an animatable type. Empty when neither exists.
    static std::optional<PropertyAccess> Resolve(const TypeInfo& type, std::string_view name);

    // The registered property alone (no field fallback), for exactly this type.
    static const AnimatableProperty* Find(std::type_index type, std::string_view name);

private:
    static void Add(std::type_index type, std::string name, AnimatableProperty property);
};

}  // namespace gp
