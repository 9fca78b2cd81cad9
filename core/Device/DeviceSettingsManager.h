#pragma once
// Device facts the game asks for: the language and region of the process locale
// (LANG=de_AT.UTF-8 gives "de" and "AT"; both empty for the "C" locale) and whether the app may
// write to shared storage. Lives on its own persistent object "DeviceSettingsManager".
#include <string>
#include <string_view>

#include "core/Utils/BaseBehaviour.h"

namespace LMCore {

class DeviceSettingsManager : public Utils::BaseBehaviour {
public:
    static constexpr const char* OBJECT_NAME = "DeviceSettingsManager";
    static constexpr std::string_view PERMISSION_WRITE_EXTERNAL_STORAGE =
        "android.permission.WRITE_EXTERNAL_STORAGE";

    // The locale is read once: it does not change while the process runs.
    void Awake() override;

    const std::string& GetLanguageCode() const { return m_languageCode; }
    const std::string& GetRegion() const { return m_region; }
    // Always granted on the desktop.
    bool HasStoragePermission() const;

private:
    std::string m_languageCode;
    std::string m_region;
};

}  // namespace LMCore
