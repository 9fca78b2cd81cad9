#pragma once
// A singleton that hands out items of a list by a persisted index: levels of a campaign, skins in
// a shop. A concrete accessor C supplies the save key and sub-key and whether the index goes
// through the game's buckets (Lumaro, the key registered in a bucket) or into the preference
// store itself (under key + sub-key).
//
//   class SkinAccessor : public LMGameplay::Accessor<std::string, SkinAccessor> {
//   protected:
//       std::string SetIndexSaveKey() override { return "skin_index"; }
//       std::string SetIndexSaveSubKey() override { return ""; }
//       bool UseBuckets() override { return false; }
//   };
//
// Get(index) wraps with m_loop: plain modulo, or with m_loopLastX >= 1 indices past the end cycle
// through the last m_loopLastX items; m_clamp holds indices at the last item. An empty list throws
// gp::IndexError, and so does an index past the end in loop mode when m_loopLastX is neither -1
// nor at least 1 (it would never settle); indices inside the list return their item whatever
// m_loopLastX is.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Utils/MonoSingleton.h"
#include "engine/base/Errors.h"
#include "engine/base/Random.h"
#include "engine/prefs/Prefs.h"
#include "game/persistence/Lumaro.h"

namespace LMGameplay {

template <class T, class C>
class Accessor : public LMCore::Utils::MonoSingleton<C> {
public:
    // None for an empty list.
    std::optional<T> GetRandom() const {
        if (m_list.empty()) return std::nullopt;
        return m_list[static_cast<std::size_t>(gp::Random::Range(0, static_cast<int>(m_list.size())))];
    }

    std::int32_t GetIndex(std::int32_t defaultValue) const {
        if (m_useBuckets) return Lumaro::GetInt(m_saveKey, defaultValue, m_saveSubKey);
        return gp::Prefs::GetInt(m_saveKey + m_saveSubKey, defaultValue);
    }
    void SetIndex(std::int32_t value) {
        if (m_useBuckets) {
            Lumaro::SetInt(m_saveKey, value, m_saveSubKey);
        } else {
            gp::Prefs::SetInt(m_saveKey + m_saveSubKey, value);
        }
    }
    void IncrementIndex(std::int32_t increment) { SetIndex(GetIndex(0) + increment); }

    const T& Get(std::int32_t index) const {
        const auto n = static_cast<std::int64_t>(m_list.size());
        if (n == 0) throw gp::IndexError("the accessor's list is empty");
        std::int64_t i = index;
        if (m_loop) {
            if (m_loopLastX == -1) {
                i = i % n;
            } else if (i > n - 1) {
                // Subtracting 0 or a negative m_loopLastX would never bring the index back.
                if (m_loopLastX < 1)
                    throw gp::IndexError("index " + std::to_string(index) +
                                         " is past the end and m_loopLastX is " +
                                         std::to_string(m_loopLastX) + "; it must be -1 or at least 1");
                // The same as subtracting m_loopLastX until inside the list, in one step.
                i -= ((i - (n - 1) + m_loopLastX - 1) / m_loopLastX) * m_loopLastX;
            }
            i = std::clamp<std::int64_t>(i, 0, n - 1);
        } else if (m_clamp) {
            i = std::min(i, n - 1);
        }
        return gp::At(m_list, static_cast<std::ptrdiff_t>(i));
    }
    const T& GetCurrent() const { return Get(GetIndex(0)); }

    void SetLoop(bool loop, std::int32_t loopLastX = -1) {
        m_loop = loop;
        m_loopLastX = loopLastX;
    }
    void SetClamp(bool clamp) { m_clamp = clamp; }

protected:
    void Init() override {
        m_saveKey = SetIndexSaveKey();
        m_saveSubKey = SetIndexSaveSubKey();
        m_useBuckets = UseBuckets();
    }
    virtual std::string SetIndexSaveKey() = 0;
    virtual std::string SetIndexSaveSubKey() = 0;
    virtual bool UseBuckets() = 0;

    void SetList(std::vector<T> list) { m_list = std::move(list); }
    const std::vector<T>& GetList() const { return m_list; }
    void Add(const std::vector<T>& list) { m_list.insert(m_list.end(), list.begin(), list.end()); }
    void Add(const T& item) { m_list.push_back(item); }
    void Remove(const std::vector<T>& list) {
        for (const T& item : list) Remove(item);
    }
    void Remove(const T& item) {
        auto it = std::find(m_list.begin(), m_list.end(), item);
        if (it != m_list.end()) m_list.erase(it);
    }

    std::vector<T> m_list;
    bool m_clamp = false;
    bool m_loop = true;
    std::int32_t m_loopLastX = -1;
    std::string m_saveKey;
    std::string m_saveSubKey;
    bool m_useBuckets = false;
};

}  // namespace LMGameplay
