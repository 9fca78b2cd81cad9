#pragma once
// Named persistent amounts ("Gems", "Wood", ...), each kept in the preference store itself under
// "Resource_<name>" as the decimal text of a 64-bit value. A resource exists once registered;
// every other operation on a name never registered throws KeyNotFoundError before anything is
// stored. Each change is written first, then the map is updated, then the change is announced.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "core/Utils/MonoSingleton.h"
#include "engine/base/MulticastEvent.h"

namespace LMGameplay {

class ResourcesManager : public LMCore::Utils::MonoSingleton<ResourcesManager> {
public:
    using StringLongDelegate = gp::MulticastEvent<const std::string&, std::int64_t>;
    static constexpr const char* PREFS_RESOURCE = "Resource_";

    // The resource's name and its new amount.
    static inline StringLongDelegate ResourceValueChanged;

    // Reads the stored amount (0 when absent or not a number); DuplicateKeyError for a name
    // already registered.
    void RegisterResource(const std::string& resourceId);
    std::int64_t GetResource(const std::string& resourceId) const;
    // Sums beyond the 64-bit range stop at its end.
    void Add(const std::string& resourceId, std::int64_t value);
    // Registers the name when it is new.
    void OverrideValue(const std::string& resourceId, std::int64_t newValue);
    // False, with nothing changed, when the cost is above the amount or negative.
    bool Purchase(const std::string& resourceId, std::int64_t cost);
    // Whether Purchase would succeed: a negative cost is refused here too.
    bool CanAfford(const std::string& resourceId, std::int64_t cost) const;

    bool IsRegistered(const std::string& resourceId) const { return m_resourcesValues.count(resourceId) > 0; }

protected:
    void Init() override {}

private:
    std::int64_t& Entry(const std::string& resourceId);
    const std::int64_t& Entry(const std::string& resourceId) const;

    std::map<std::string, std::int64_t> m_resourcesValues;
};

}  // namespace LMGameplay
