#pragma once
// The distinct values of one shared component type in one world. Chunk groups refer to a value
// by its index here and hold one reference each; a value is dropped when its last group goes.
// Lookup is a linear search with ==: a world holds a handful of distinct render data values.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

namespace gp {

class SharedValueTableBase {
public:
    static constexpr std::uint32_t NOT_FOUND = 0xFFFFFFFFu;

    virtual ~SharedValueTableBase() = default;
    // The index of an equal live value, or NOT_FOUND; adds nothing.
    virtual std::uint32_t FindErased(const void* value) const = 0;
    virtual std::uint32_t FindOrAddErased(const void* value) = 0;
    virtual std::uint32_t FindOrAddDefault() = 0;
    virtual const void* GetErased(std::uint32_t index) const = 0;
    virtual void AddRef(std::uint32_t index) = 0;
    virtual void Release(std::uint32_t index) = 0;
    virtual std::uint32_t LiveCount() const = 0;
};

template <class T>
class SharedValueTable final : public SharedValueTableBase {
public:
    std::uint32_t Find(const T& value) const {
        for (std::uint32_t i = 0; i < m_slots.size(); ++i) {
            if (m_slots[i].value && *m_slots[i].value == value) return i;
        }
        return NOT_FOUND;
    }
    // A new value starts with no reference; the caller makes a group for it at once.
    std::uint32_t FindOrAdd(const T& value) {
        if (const std::uint32_t found = Find(value); found != NOT_FOUND) return found;
        std::uint32_t index;
        if (!m_free.empty()) {
            index = m_free.back();
            m_free.pop_back();
        } else {
            index = static_cast<std::uint32_t>(m_slots.size());
            m_slots.emplace_back();
        }
        m_slots[index].value.emplace(value);
        m_slots[index].refs = 0;
        return index;
    }
    const T& Get(std::uint32_t index) const { return *m_slots[index].value; }

    std::uint32_t FindErased(const void* value) const override { return Find(*static_cast<const T*>(value)); }
    std::uint32_t FindOrAddErased(const void* value) override {
        return FindOrAdd(*static_cast<const T*>(value));
    }
    std::uint32_t FindOrAddDefault() override { return FindOrAdd(T{}); }
    const void* GetErased(std::uint32_t index) const override { return &Get(index); }
    void AddRef(std::uint32_t index) override { ++m_slots[index].refs; }
    void Release(std::uint32_t index) override {
        Slot& s = m_slots[index];
        if (s.refs > 0 && --s.refs == 0) {
            s.value.reset();
            m_free.push_back(index);
        }
    }
    std::uint32_t LiveCount() const override {
        return static_cast<std::uint32_t>(m_slots.size() - m_free.size());
    }

private:
    struct Slot {
        std::optional<T> value;
        std::uint32_t refs = 0;
    };
    std::vector<Slot> m_slots;
    std::vector<std::uint32_t> m_free;
};

}  // namespace gp
