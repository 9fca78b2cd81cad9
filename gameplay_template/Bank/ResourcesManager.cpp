/*
 * Keeps a map of named 64-bit amounts in step with the preference store. RegisterResource loads a
 * name into the map; reads, Add and Purchase then find it through Entry, whose exception stops a
 * change before anything is written. Listeners run last, so a handler that calls GetResource
 * already sees the new amount.
 */
#include "gameplay_template/Bank/ResourcesManager.h"

#include <utility>

#include "engine/reflect/Reflect.h"
#include "game/persistence/PrefsExtension.h"
#include "gameplay_template/Helpers/MathHelper.h"
#include "gameplay_template/Helpers/TemplateErrors.h"

GP_REFLECT(LMGameplay::ResourcesManager) { t.Base<LMCore::Utils::BaseBehaviour>(); }

namespace LMGameplay {

void ResourcesManager::RegisterResource(const std::string& resourceId) {
    // Checked first because emplace ignores an existing key, and listeners would then be told an
    // amount the map does not hold.
    if (IsRegistered(resourceId))
        throw DuplicateKeyError("the resource \"" + resourceId + "\" is registered already");
    const std::int64_t amount = PrefsExtension::GetLong(PREFS_RESOURCE + resourceId, 0);
    m_resourcesValues.emplace(resourceId, amount);
    ResourceValueChanged.Raise(resourceId, amount);
}

std::int64_t ResourcesManager::GetResource(const std::string& resourceId) const { return Entry(resourceId); }

void ResourcesManager::Add(const std::string& resourceId, std::int64_t value) {
    std::int64_t& entry = Entry(resourceId);
    const std::int64_t amount = MathHelper::SaturatingAdd(entry, value);
    PrefsExtension::SetLong(PREFS_RESOURCE + resourceId, amount);
    entry = amount;
    ResourceValueChanged.Raise(resourceId, amount);
}

void ResourcesManager::OverrideValue(const std::string& resourceId, std::int64_t newValue) {
    PrefsExtension::SetLong(PREFS_RESOURCE + resourceId, newValue);
    // Indexing inserts a missing name, so a later RegisterResource for it throws.
    m_resourcesValues[resourceId] = newValue;
    ResourceValueChanged.Raise(resourceId, newValue);
}

bool ResourcesManager::Purchase(const std::string& resourceId, std::int64_t cost) {
    std::int64_t& entry = Entry(resourceId);
    // Past this test the subtraction cannot overflow: 100 less 30 leaves 70. A cost of 0 passes
    // and still raises the event.
    if (cost < 0 || entry < cost) return false;
    const std::int64_t amount = entry - cost;
    PrefsExtension::SetLong(PREFS_RESOURCE + resourceId, amount);
    entry = amount;
    ResourceValueChanged.Raise(resourceId, amount);
    return true;
}

bool ResourcesManager::CanAfford(const std::string& resourceId, std::int64_t cost) const {
    const std::int64_t amount = Entry(resourceId);
    return cost >= 0 && amount >= cost;
}

std::int64_t& ResourcesManager::Entry(const std::string& resourceId) {
    // as_const selects the const overload; without it this function would call itself for ever.
    return const_cast<std::int64_t&>(std::as_const(*this).Entry(resourceId));
}

const std::int64_t& ResourcesManager::Entry(const std::string& resourceId) const {
    auto it = m_resourcesValues.find(resourceId);
    if (it == m_resourcesValues.end())
        throw KeyNotFoundError("no resource named \"" + resourceId + "\" is registered");
    return it->second;
}

}  // namespace LMGameplay
