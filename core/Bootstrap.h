#pragma once
// The start-up, on an object of the first scene. When its object is created it builds the core
// services in a fixed order, publishes them through Umbrella and then switches on the objects of
// its execution-order list one by one, where the game's managers come alive. It turns application
// pause, quit and low-memory notices into saves and core events.
//
// Only the first Bootstrap of a run does anything: another one (the first scene loaded again)
// destroys its whole object at the end of the frame and touches nothing.
#include <memory>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace LMAudio {
class AudioInterface;
class AudioManager;
}  // namespace LMAudio
namespace LMHaptics::Haptics {
class HapticsManager;
}
namespace LMCore::SaveData {
class SaveDataInterface;
class SaveDataManager;
}  // namespace LMCore::SaveData
namespace LMCore::Stats {
class UseStatsManager;
}
namespace LMCore::UI {
class CoreUI;
class CoreUIInterface;
}  // namespace LMCore::UI
namespace LMCore::Network {
class NetworkSettingsManager;
}

namespace LMCore {

class AppDelegateLoudspeaker;
class DeviceSettingsManager;
class LocalPushNotification;

class Bootstrap : public gp::Behaviour {
public:
    // The engine's preference entry that records the storage-permission request.
    static constexpr const char* PERMISSIONS_ASKED_KEY = "permissions_asked";
    static constexpr const char* HAPTICS_OBJECT_NAME = "Haptics";

    Bootstrap();
    ~Bootstrap() override;

    void Awake() override;
    // The first frame: the storage-permission request, once per installation.
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

    void HandleRecievedMemoryWarning();

    // The live start-up of this run, or null.
    static Bootstrap* GetInstance() { return s_instance.Get(); }

private:
    GP_REFLECT_ACCESS(Bootstrap);

    void InitialiseDebugger();
    void InitialiseSaveData();
    void InitialiseAppDelegateLoudspeaker();
    void InitialiseDeviceSettings();
    void InitialiseLocalPushNotification();
    void InitialiseCoreUI();
    void InitialiseNetwork();
    void InitialiseCoreUmbrella();
    void InitialiseAudio();
    void InitialiseHaptics();
    void RunSceneExecutionOrder();

    // Authored.
    gp::Ref<UI::CoreUIInterface> m_coreUIInterface;
    gp::Ref<SaveData::SaveDataInterface> m_saveDataInterface;
    gp::Ref<LMAudio::AudioInterface> m_audioInterface;
    std::vector<gp::Ref<gp::GameObject>> m_sceneExecutionOrder;

    static gp::Ref<Bootstrap> s_instance;

    // The services, made by the start-up steps.
    std::unique_ptr<SaveData::SaveDataManager> m_saveDataManager;
    std::unique_ptr<Stats::UseStatsManager> m_useStatsManager;
    gp::Ref<AppDelegateLoudspeaker> m_appDelegateLoudspeaker;  // on its own persistent object
    gp::Ref<DeviceSettingsManager> m_deviceSettingsManager;    // on its own persistent object
    std::unique_ptr<LocalPushNotification> m_localPushNotification;
    std::unique_ptr<UI::CoreUI> m_coreUI;
    std::unique_ptr<Network::NetworkSettingsManager> m_networkSettingsManager;
    std::unique_ptr<LMAudio::AudioManager> m_audioManager;
    gp::Ref<LMHaptics::Haptics::HapticsManager> m_hapticsManager;  // on its own persistent object
};

}  // namespace LMCore
