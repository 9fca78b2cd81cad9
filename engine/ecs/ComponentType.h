#pragma once
// Component types of the entity world. A type gets a small dense id the first time any code names
// it; ids are process-wide, so every world agrees on them.
//
// Three kinds:
// - value components: trivially copyable structs, stored in packed columns and moved with memcpy;
// - tags: empty structs, which only change an entity's archetype and store nothing;
// - shared components: value types compared with ==, one value per chunk; entities with equal
//   values are stored together. A type opts in by specialising IS_SHARED_COMPONENT.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/ecs/SharedValueTable.h"
#include "engine/ecs/TypeName.h"

namespace gp {

using ComponentTypeId = std::uint16_t;
inline constexpr ComponentTypeId NO_COMPONENT = 0xFFFF;

// Enough for every component of the engine and the game; registration beyond it throws.
inline constexpr std::size_t MAX_COMPONENT_TYPES = 256;

enum class ComponentKind : std::uint8_t { VALUE, TAG, SHARED };

// Specialised to true beside the type's definition (RenderMesh, for one), before any use.
template <class T>
inline constexpr bool IS_SHARED_COMPONENT = false;

struct ComponentTypeInfo {
    std::string name;
    ComponentKind kind = ComponentKind::VALUE;
    std::uint32_t size = 0;  // 0 for tags and shared components (no column)
    std::uint32_t align = 1;
    // Bytes of a value-initialised T, copied into a column when the component is added without a
    // value (so default member initialisers apply).
    std::unique_ptr<std::byte[]> defaultValue;
    std::unique_ptr<SharedValueTableBase> (*createSharedTable)() = nullptr;
};

class ComponentTypes {
public:
    template <class T>
    static ComponentTypeId Id() {
        using U = std::remove_cvref_t<T>;
        static const ComponentTypeId s_id = Register<U>();
        return s_id;
    }

    // Valid for every id that Id<T>() has returned.
    static const ComponentTypeInfo& Info(ComponentTypeId id);
    static std::size_t Count();

private:
    template <class T>
    static ComponentTypeId Register();
    static ComponentTypeId Add(ComponentTypeInfo info);
};

template <class T>
ComponentTypeId ComponentTypes::Register() {
    static_assert(!std::is_reference_v<T> && !std::is_const_v<T>);
    ComponentTypeInfo info;
    info.name = TypeName(typeid(T));
    if constexpr (IS_SHARED_COMPONENT<T>) {
        static_assert(std::is_copy_constructible_v<T> && std::is_default_constructible_v<T>,
                      "shared components are copyable values with a default");
        info.kind = ComponentKind::SHARED;
        info.createSharedTable = []() -> std::unique_ptr<SharedValueTableBase> {
            return std::make_unique<SharedValueTable<T>>();
        };
    } else if constexpr (std::is_empty_v<T>) {
        info.kind = ComponentKind::TAG;
    } else {
        static_assert(std::is_trivially_copyable_v<T>,
                      "value components are stored with memcpy: make it trivially copyable, or "
                      "declare it a shared component");
        info.kind = ComponentKind::VALUE;
        info.size = sizeof(T);
        info.align = alignof(T);
        info.defaultValue = std::make_unique<std::byte[]>(sizeof(T));
        const T value{};
        std::memcpy(info.defaultValue.get(), &value, sizeof(T));
    }
    return Add(std::move(info));
}

}  // namespace gp
