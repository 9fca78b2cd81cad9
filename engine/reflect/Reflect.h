/*
 * Turns a type's description into a registry entry whose named fields and methods can be reached
 * through untyped pointers. GP_REFLECT makes a static initialiser call TypeBuilder::Register,
 * which records what the compiler knows about the type, adds the entry, and then passes a builder
 * to the type's Describe to fill in base, fields and methods. The stored lambdas later get a void
 * pointer, and for methods an Argument, which Self and Convert turn back into the real types.
 */
#pragma once
// Registration of types with the reflection registry; see TypeRegistry.h for the usage.
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "engine/base/Log.h"
#include "engine/reflect/Serializers.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Component.h"

namespace gp {

template <class T>
class TypeBuilder;

template <class T>
struct Reflector {
    static void Describe(TypeBuilder<T>& t);
};

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : m_info(info) {}

    // Only the type index is stored and nothing is looked up here, so this call does not depend on
    // the base being registered first; static initialisers in different source files run in no
    // fixed order.
    template <class B>
    TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, T>, "Base<B> needs B to be a base class of T");
        m_info.base = std::type_index(typeid(B));
        return *this;
    }

    // C is deduced apart from T because the address of an inherited member has the base class in
    // its type: &Derived::m_x is a V Base::* when Base declares m_x.
    template <class V, class C>
    TypeBuilder& Field(std::string name, V C::*member) {
        static_assert(std::is_base_of_v<C, T>, "the field must belong to T or a base of T");
        m_lastFieldIsNumber = std::is_arithmetic_v<V> && !std::is_same_v<V, bool>;
        FieldInfo f;
        f.name = std::move(name);
        f.type = ValueTypeOf<V>();
        f.access = [member](void* instance) -> void* { return &(Self(instance)->*member); };
        m_info.fields.push_back(std::move(f));
        return *this;
    }

    // Bounds of the number field registered last: Field("m_count", &T::m_count).Range(0, 1000).
    TypeBuilder& Range(double min, double max) {
        // Equal bounds are allowed. Under GP_REFLECT the throw happens during static
        // initialisation, where nothing catches it, so a misplaced Range stops the program at
        // start-up.
        if (!m_lastFieldIsNumber || min > max) throw std::logic_error("Range needs a number field before it");
        m_info.fields.back().range = NumberRange{min, max};
        return *this;
    }

    template <class C>
    TypeBuilder& Method(std::string name, void (C::*method)()) {
        MethodInfo m;
        m.name = std::move(name);
        m.argKind = MethodInfo::ArgKind::NONE;
        m.invoke = [method](void* instance, const Argument&) { (Self(instance)->*method)(); };
        m_info.methods.push_back(std::move(m));
        return *this;
    }

    template <class C, class A>
    TypeBuilder& Method(std::string name, void (C::*method)(A)) {
        using Arg = std::remove_cvref_t<A>;
        MethodInfo m;
        m.name = std::move(name);
        // bool has to be tested before the integers, since std::is_integral is true for it as
        // well.
        if constexpr (std::is_same_v<Arg, bool>) {
            m.argKind = MethodInfo::ArgKind::BOOL;
        } else if constexpr (std::is_integral_v<Arg> || std::is_enum_v<Arg>) {
            m.argKind = MethodInfo::ArgKind::INT;
        } else if constexpr (std::is_floating_point_v<Arg>) {
            m.argKind = MethodInfo::ArgKind::FLOAT;
        } else if constexpr (std::is_same_v<Arg, std::string>) {
            m.argKind = MethodInfo::ArgKind::STRING;
        } else {
            m.argKind = MethodInfo::ArgKind::OBJECT;
            if constexpr (std::is_pointer_v<Arg>) {
                m.acceptsObject = [](Object* o) {
                    return dynamic_cast<std::remove_pointer_t<Arg>*>(o) != nullptr;
                };
            }
        }
        // Convert's result is a temporary that lives until the call returns, so a method taking
        // const std::string& has to copy the text if it keeps it.
        m.invoke = [method](void* instance, const Argument& a) {
            (Self(instance)->*method)(Convert<Arg>(a));
        };
        m_info.methods.push_back(std::move(m));
        return *this;
    }

    // Called by GP_REFLECT at static initialisation.
    static bool Register() {
        auto info = std::make_unique<TypeInfo>();
        info->fullName = ReadableTypeName(typeid(T).name());
        auto colon = info->fullName.rfind('.');
        // With the full name "a.b.Door" the last dot is at 3 and the short name is "Door"; a name
        // without a dot is used whole.
        info->shortName = colon == std::string::npos ? info->fullName : info->fullName.substr(colon + 1);
        info->type = std::type_index(typeid(T));
        info->isObject = std::is_base_of_v<Object, T>;
        info->isComponent = std::is_base_of_v<Component, T>;
        info->isBehaviour = std::is_base_of_v<Behaviour, T>;
        if constexpr (std::is_base_of_v<Behaviour, T>) info->hookMask = HookMaskOf<T>();
        // An abstract type, or one without a default constructor, gets neither factory. The outer
        // test keeps such a component from falling through to createPlain.
        if constexpr (std::is_base_of_v<Component, T>) {
            if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
                info->createComponent = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
            }
        } else if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
            info->createPlain = []() -> std::shared_ptr<void> { return std::make_shared<T>(); };
        }
        TypeInfo& added = TypeRegistry::Add(std::move(info));
        TypeBuilder<T> builder(added);
        Reflector<T>::Describe(builder);
        return true;
    }

private:
    // For an Object type the void pointer has to come from an Object*, not from a T*: with several
    // bases the two addresses can differ, and the cast through Object corrects for that.
    static T* Self(void* instance) {
        if constexpr (std::is_base_of_v<Object, T>) {
            return static_cast<T*>(static_cast<Object*>(instance));
        } else {
            return static_cast<T*>(instance);
        }
    }

    // An argument of an unsuitable kind gives false, zero, empty text or null instead of an error.
    // A float 2.9 reaches an int parameter as 2, while a bool passed to one becomes 0, since only
    // int and float are looked for.
    template <class Arg>
    static Arg Convert(const Argument& a) {
        if constexpr (std::is_same_v<Arg, bool>) {
            if (auto* b = std::get_if<bool>(&a)) return *b;
            if (auto* i = std::get_if<int>(&a)) return *i != 0;
            return false;
        } else if constexpr (std::is_integral_v<Arg> || std::is_enum_v<Arg>) {
            if (auto* i = std::get_if<int>(&a)) return static_cast<Arg>(*i);
            if (auto* f = std::get_if<float>(&a)) return static_cast<Arg>(static_cast<int>(*f));
            return static_cast<Arg>(0);
        } else if constexpr (std::is_floating_point_v<Arg>) {
            if (auto* f = std::get_if<float>(&a)) return static_cast<Arg>(*f);
            if (auto* i = std::get_if<int>(&a)) return static_cast<Arg>(*i);
            return static_cast<Arg>(0);
        } else if constexpr (std::is_same_v<Arg, std::string>) {
            if (auto* s = std::get_if<std::string>(&a)) return *s;
            return std::string();
        } else if constexpr (std::is_pointer_v<Arg>) {
            using P = std::remove_pointer_t<Arg>;
            if (auto* r = std::get_if<Ref<Object>>(&a)) return dynamic_cast<P*>(r->Get());
            return nullptr;
        } else {
            static_assert(std::is_pointer_v<Arg>, "unsupported method argument type");
            return Arg{};
        }
    }

    TypeInfo& m_info;
    // Starts false so that Range before any Field throws instead of touching the back of an empty
    // list.
    bool m_lastFieldIsNumber = false;
};

// Enum names: GP_REFLECT_ENUM(MyEnum, {{"A", MyEnum::A}, {"B", MyEnum::B}});
template <class E>
bool RegisterEnumNames(std::initializer_list<std::pair<const char*, E>> names) {
    std::vector<std::pair<std::string, long long>> list;
    for (auto& [n, v] : names) list.emplace_back(n, static_cast<long long>(v));
    EnumNames::Register(typeid(E), std::move(list));
    return true;
}

}  // namespace gp

#define GP_REFLECT_CAT_INNER(a, b) a##b
#define GP_REFLECT_CAT(a, b) GP_REFLECT_CAT_INNER(a, b)

// Describe is declared first because a specialisation has to be declared before its first use,
// here in Register. The last line leaves the function open for the body written after the macro.
// Use it at global scope or inside gp, as C++ asks for specialisations of gp::Reflector.
#define GP_REFLECT(TYPE)                                                                                    \
    template <>                                                                                             \
    void gp::Reflector<TYPE>::Describe(gp::TypeBuilder<TYPE>& t);                                           \
    static const bool GP_REFLECT_CAT(gp_reflect_registered_, __LINE__) = gp::TypeBuilder<TYPE>::Register(); \
    template <>                                                                                             \
    void gp::Reflector<TYPE>::Describe([[maybe_unused]] gp::TypeBuilder<TYPE>& t)

#define GP_REFLECT_ENUM(TYPE, ...) \
    static const bool GP_REFLECT_CAT(gp_reflect_enum_, __LINE__) = gp::RegisterEnumNames<TYPE>(__VA_ARGS__)
