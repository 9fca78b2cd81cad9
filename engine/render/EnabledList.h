#pragma once
// The components of one type that are enabled on active objects right now, kept up to date by
// their OnEnable / OnDisable, so that the render pass need not walk the scenes. Order is not
// kept (removal moves the last one into the gap); callers that need an order sort.
#include <cstddef>
#include <vector>

namespace gp {

template <class T>
class EnabledList {
public:
    // `slot` lives in the component: its index here, -1 while not listed.
    static void Add(T* item, int& slot) {
        if (slot >= 0) return;
        slot = static_cast<int>(s_items.size());
        s_items.push_back(item);
        s_slots.push_back(&slot);
    }
    static void Remove(int& slot) {
        if (slot < 0) return;
        const std::size_t i = static_cast<std::size_t>(slot);
        s_items[i] = s_items.back();
        s_slots[i] = s_slots.back();
        *s_slots[i] = static_cast<int>(i);
        s_items.pop_back();
        s_slots.pop_back();
        slot = -1;
    }
    static const std::vector<T*>& Items() { return s_items; }

private:
    static inline std::vector<T*> s_items;
    static inline std::vector<int*> s_slots;
};

}  // namespace gp
