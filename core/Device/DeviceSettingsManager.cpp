/*
 * Reads the locale's language and region once in Awake, so both getters return empty strings until
 * then, while the storage permission is asked of the engine again on every call.
 */
#include "core/Device/DeviceSettingsManager.h"

#include "core/Debugging/Debugger.h"
#include "engine/platform/Device.h"
#include "engine/platform/Permissions.h"
#include "engine/reflect/Reflect.h"

namespace LMCore {

void DeviceSettingsManager::Awake() {
    m_languageCode = gp::Device::LanguageCode();
    m_region = gp::Device::Region();
    Debugging::Debugger::Log(Debugging::DebugSystems::DEVICE_SETTINGS,
                             gp::Str("language \"", m_languageCode, "\", region \"", m_region, "\""));
}

bool DeviceSettingsManager::HasStoragePermission() const {
    return gp::Permissions::HasUserAuthorizedPermission(PERMISSION_WRITE_EXTERNAL_STORAGE);
}

}  // namespace LMCore

GP_REFLECT(LMCore::DeviceSettingsManager) { t.Base<LMCore::Utils::BaseBehaviour>(); }
