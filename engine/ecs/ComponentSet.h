/*
 * Wraps a fixed-size bitset, so membership, union and comparison are plain bit operations. The
 * typed overloads look up the type's id and then do the same as those taking an id. Equality and
 * hash depend on the bits alone, so the order of adding does not matter and a set can key a hash
 * map.
 */
#pragma once
// A set of component types, as a bit per type id. Archetypes are keyed by one; queries and batch
// operations take them.
#include <bitset>
#include <cstddef>
#include <functional>
#include <vector>

#include "engine/ecs/ComponentType.h"

namespace gp {

class ComponentSet {
public:
    ComponentSet() = default;

    // An empty type list gives the empty set.
    template <class... Ts>
    static ComponentSet Of() {
        ComponentSet s;
        (s.Add<Ts>(), ...);
        return s;
    }

    template <class T>
    ComponentSet& Add() {
        m_bits.set(ComponentTypes::Id<T>());
        return *this;
    }
    template <class T>
    ComponentSet& Remove() {
        m_bits.reset(ComponentTypes::Id<T>());
        return *this;
    }
    // Adding an id twice changes nothing; an id of MAX_COMPONENT_TYPES or more makes the bitset
    // throw std::out_of_range.
    ComponentSet& Add(ComponentTypeId id) {
        m_bits.set(id);
        return *this;
    }
    ComponentSet& Remove(ComponentTypeId id) {
        m_bits.reset(id);
        return *this;
    }
    template <class T>
    bool Has() const {
        return m_bits.test(ComponentTypes::Id<T>());
    }
    bool Has(ComponentTypeId id) const { return m_bits.test(id); }

    bool Empty() const { return m_bits.none(); }
    std::size_t Count() const { return m_bits.count(); }
    // True for an empty other set, whereas Intersects is then false. With ids {1, 2, 5}, {2, 5} is
    // contained, while {2, 7} only intersects.
    bool Contains(const ComponentSet& other) const { return (m_bits & other.m_bits) == other.m_bits; }
    bool Intersects(const ComponentSet& other) const { return (m_bits & other.m_bits).any(); }

    ComponentSet operator|(const ComponentSet& o) const { return ComponentSet(m_bits | o.m_bits); }
    ComponentSet operator&(const ComponentSet& o) const { return ComponentSet(m_bits & o.m_bits); }
    // Ids found only in o have no effect: {1, 2} without {2, 3} is {1}.
    ComponentSet Without(const ComponentSet& o) const { return ComponentSet(m_bits & ~o.m_bits); }
    bool operator==(const ComponentSet&) const = default;

    // The ids in ascending order.
    std::vector<ComponentTypeId> Ids() const {
        std::vector<ComponentTypeId> ids;
        ids.reserve(Count());
        // The _Find functions are libstdc++ extensions that skip unset bits and return size() when
        // none is left, which ends the loop.
        for (std::size_t i = m_bits._Find_first(); i < m_bits.size(); i = m_bits._Find_next(i)) {
            ids.push_back(static_cast<ComponentTypeId>(i));
        }
        return ids;
    }

    std::size_t Hash() const { return std::hash<Bits>()(m_bits); }

private:
    using Bits = std::bitset<MAX_COMPONENT_TYPES>;
    explicit ComponentSet(const Bits& bits) : m_bits(bits) {}
    Bits m_bits;
};

struct ComponentSetHash {
    std::size_t operator()(const ComponentSet& s) const noexcept { return s.Hash(); }
};

}  // namespace gp
