/*
 * Owns the core services from Awake to OnDestroy. Each Initialise step makes one part and may use
 * what earlier steps made, and Umbrella receives plain pointers while ownership stays here or with
 * the services' own objects. s_instance decides who may act: the later engine callbacks return at
 * once unless it refers to this object, so a duplicate neither saves nor tears down the live
 * services. Pause and quit run the save between a high-priority and a low-priority event.
 */
#include "core/Bootstrap.h"

#include <exception>
#include <string>

#include "audio/AudioInterface.h"
#include "audio/AudioManager.h"
#include "core/Debugging/Debugger.h"
#include "core/Device/DeviceSettingsManager.h"
#include "core/Events/CoreEvents.h"
#include "core/NativeMessages/AppDelegateLoudspeaker.h"
#include "core/Network/NetworkSettingsManager.h"
#include "core/Notifications/LocalPushNotification.h"
#include "core/SaveData/SaveDataInterface.h"
#include "core/SaveData/SaveDataManager.h"
#include "core/Stats/UseStatsManager.h"
#include "core/UI/CoreUI.h"
#include "core/UI/CoreUIInterface.h"
#include "core/Umbrella.h"
#include "engine/platform/Permissions.h"
#include "engine/prefs/Prefs.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Find.h"
#include "haptics/HapticsManager.h"

namespace LMCore {

using Debugging::Debugger;
using Debugging::DebugSystems;
using Events::CoreEvents;

gp::Ref<Bootstrap> Bootstrap::s_instance;

namespace {

// Apart from the debugger's, each step logs its name before its work, so when start-up breaks off,
// the last such line names the step that was running.
void Step(std::string_view name) { Debugger::Log(DebugSystems::CORE, gp::Str("start-up: ", name)); }

// A game hook that fails must not keep the save around it from happening.
template <class Event, class... Args>
void RaiseGuarded(const Event& event, const char* name, Args... args) {
    // An exception ends this Raise but goes no further, so the caller carries on with its next
    // line.
    try {
        event.Raise(args...);
    } catch (const std::exception& ex) {
        Debugger::LogError(DebugSystems::CORE, gp::Str(name, " handler failed: ", ex.what()));
    } catch (...) {
        Debugger::LogError(DebugSystems::CORE, gp::Str(name, " handler failed"));
    }
}

}  // namespace

Bootstrap::Bootstrap() = default;
// Constructor and destructor are defined here because the header only forward-declares the service
// types, and unique_ptr needs them complete to delete them.
Bootstrap::~Bootstrap() = default;

void Bootstrap::Awake() {
    // An empty reference means that no start-up is live, so a new Bootstrap may take over after
    // OnDestroy has cleared it.
    if (Bootstrap* live = s_instance.Get(); live && live != this) {
        gp::Object::Destroy(GetGameObject());
        return;
    }
    // Claimed before the steps run, so code they wake already finds this object through
    // GetInstance.
    s_instance = this;
    gp::DontDestroyOnLoad(GetGameObject());

    // The order carries dependencies: InitialiseCoreUmbrella hands out what the save-data, device,
    // notification, UI and network steps made, and audio and haptics then add themselves to it.
    // The scene's objects come last, so their managers find Umbrella filled.
    InitialiseDebugger();
    InitialiseSaveData();
    InitialiseAppDelegateLoudspeaker();
    InitialiseDeviceSettings();
    InitialiseLocalPushNotification();
    InitialiseCoreUI();
    InitialiseNetwork();
    InitialiseCoreUmbrella();
    InitialiseAudio();
    InitialiseHaptics();
    RunSceneExecutionOrder();
}

void Bootstrap::InitialiseDebugger() {
    Debugger::Initialise(DebugSystems::All());
    Step("debugger");
    // The game's logging settings, made by its hook class when it has one.
    const gp::TypeInfo* hook = gp::TypeRegistry::Find("UnversionedClass");
    // The class is looked up by name at run time, so the core needs no header of the game's. If it
    // is absent or has no createPlain, start-up goes on.
    if (hook && hook->createPlain) hook->createPlain();
}

void Bootstrap::InitialiseSaveData() {
    Step("save data");
    // A missing delegate is reported but does not stop start-up; both managers are still made.
    if (!m_saveDataInterface) {
        Debugger::LogWarning(DebugSystems::CORE,
                             "no save-data delegate is set; the game's own buckets are missing");
    }
    m_saveDataManager = std::make_unique<SaveData::SaveDataManager>();
    m_saveDataManager->Initialise(m_saveDataInterface.Get());
    m_useStatsManager = std::make_unique<Stats::UseStatsManager>();
    // The statistics get a plain pointer to the save manager, which is why it is made first and
    // released after them in OnDestroy.
    m_useStatsManager->Initialise(m_saveDataManager.get());
}

void Bootstrap::InitialiseAppDelegateLoudspeaker() {
    Step("native messages");
    gp::GameObject* go = gp::GameObject::Create(AppDelegateLoudspeaker::OBJECT_NAME);
    gp::DontDestroyOnLoad(go);
    m_appDelegateLoudspeaker = go->AddComponent<AppDelegateLoudspeaker>();
    // The event is static and can outlive this object, so OnDestroy has to unsubscribe with the
    // same pair of arguments.
    AppDelegateLoudspeaker::RecievedMemoryWarning.Subscribe(this, &Bootstrap::HandleRecievedMemoryWarning);
}

void Bootstrap::InitialiseDeviceSettings() {
    Step("device settings");
    // Created beside this object, under the same parent, rather than as its child.
    gp::GameObject* go =
        gp::GameObject::Create(DeviceSettingsManager::OBJECT_NAME, GetTransform()->GetParent());
    gp::DontDestroyOnLoad(go);
    m_deviceSettingsManager = go->AddComponent<DeviceSettingsManager>();
}

void Bootstrap::InitialiseLocalPushNotification() {
    Step("notifications");
    m_localPushNotification = std::make_unique<LocalPushNotification>();
}

void Bootstrap::InitialiseCoreUI() {
    Step("core UI");
    m_coreUI = std::make_unique<UI::CoreUI>(m_coreUIInterface.Get());
}

void Bootstrap::InitialiseNetwork() {
    Step("network");
    m_networkSettingsManager = std::make_unique<Network::NetworkSettingsManager>();
    m_networkSettingsManager->Initialise(m_coreUIInterface.Get());
}

void Bootstrap::InitialiseCoreUmbrella() {
    Step("core access");
    // These are borrowed pointers; OnDestroy must reset Umbrella before it releases the services
    // behind them.
    Umbrella::Instance().InitialiseCoreUmbrella(m_saveDataManager.get(), m_useStatsManager.get(),
                                                m_deviceSettingsManager.Get(), m_localPushNotification.get(),
                                                m_coreUI.get(), m_networkSettingsManager.get());
}

void Bootstrap::InitialiseAudio() {
    Step("audio");
    m_audioManager = std::make_unique<LMAudio::AudioManager>();
    m_audioManager->Initialise(m_audioInterface.Get());
    // Published only after Initialise, so nobody gets a half-made manager through Umbrella;
    // haptics follows the same order.
    Umbrella::Instance().InitialiseAudioUmbrella(m_audioManager.get());
}

void Bootstrap::InitialiseHaptics() {
    Step("haptics");
    gp::GameObject* go = gp::GameObject::Create(HAPTICS_OBJECT_NAME, GetTransform()->GetParent());
    gp::DontDestroyOnLoad(go);
    LMHaptics::Haptics::HapticsManager* hapticsManager =
        go->AddComponent<LMHaptics::Haptics::HapticsManager>();
    hapticsManager->Initialise();
    m_hapticsManager = hapticsManager;
    Umbrella::Instance().InitialiseHapticsUmbrella(hapticsManager);
}

void Bootstrap::RunSceneExecutionOrder() {
    Step("scene execution order");
    // List order is the order of activation, so an entry can rely on the set entries before it
    // being switched on already.
    for (std::size_t i = 0; i < m_sceneExecutionOrder.size(); ++i) {
        gp::GameObject* go = m_sceneExecutionOrder[i].Get();
        if (!go) {
            // One bad entry must not keep the others' managers from coming alive.
            Debugger::LogError(DebugSystems::CORE, gp::Str("m_sceneExecutionOrder[", i, "] is not set"));
            continue;
        }
        go->SetActive(true);
    }
}

void Bootstrap::Start() {
    if (s_instance.Get() != this) return;
    const DeviceSettingsManager* device = m_deviceSettingsManager.Get();
    // When the permission is already held the key stays unset, so a later run that finds it
    // withdrawn can still ask.
    if (!device || gp::Prefs::GetInt(PERMISSIONS_ASKED_KEY, 0) != 0 || device->HasStoragePermission()) return;
    // Recorded before the request goes out, so a refusal does not bring the question back.
    gp::Prefs::SetInt(PERMISSIONS_ASKED_KEY, 1);
    const auto permission = DeviceSettingsManager::PERMISSION_WRITE_EXTERNAL_STORAGE;
    if (!gp::Permissions::HasUserAuthorizedPermission(permission))
        gp::Permissions::RequestUserPermission(permission);
}

void Bootstrap::OnApplicationPause(bool paused) {
    if (s_instance.Get() != this) return;
    // High-priority handlers run before the save and can still change what it writes; low-priority
    // ones run after it. The statistics are told in between, ahead of the save. On resume (paused
    // false) both events are raised but nothing is saved.
    RaiseGuarded(CoreEvents::OnApplicationPauseHighPriority, "OnApplicationPauseHighPriority", paused);
    if (m_useStatsManager) m_useStatsManager->OnApplicationPause(paused);
    if (paused && m_saveDataManager) m_saveDataManager->Save();
    RaiseGuarded(CoreEvents::OnApplicationPauseLowPriority, "OnApplicationPauseLowPriority", paused);
}

void Bootstrap::OnApplicationQuit() {
    if (s_instance.Get() != this) return;
    RaiseGuarded(CoreEvents::OnApplicationQuitHighPriority, "OnApplicationQuitHighPriority");
    // Unlike a pause, a quit saves without a condition.
    if (m_saveDataManager) m_saveDataManager->Save();
    RaiseGuarded(CoreEvents::OnApplicationQuitLowPriority, "OnApplicationQuitLowPriority");
}

void Bootstrap::HandleRecievedMemoryWarning() {
    const std::size_t released = gp::Assets::UnloadUnused();
    Debugger::Log(DebugSystems::CORE, gp::Str("memory warning: released ", released, " unused assets"));
}

void Bootstrap::OnDestroy() {
    // A duplicate's own destruction arrives here too, and without this test it would take down the
    // live services.
    if (s_instance.Get() != this) return;
    AppDelegateLoudspeaker::RecievedMemoryWarning.Unsubscribe(this, &Bootstrap::HandleRecievedMemoryWarning);
    // Nothing may reach the services through the facade once they are gone.
    Umbrella::Instance().Reset();
    // Released in the reverse of the order they were made, so each goes before anything it was
    // given. The loudspeaker, device settings and haptics are components on their own objects and
    // are not released here.
    m_audioManager.reset();
    m_networkSettingsManager.reset();
    m_coreUI.reset();
    m_localPushNotification.reset();
    m_useStatsManager.reset();
    m_saveDataManager.reset();
    s_instance = nullptr;
}

}  // namespace LMCore

// Registers the authored references by name. The services are left out because the start-up steps
// make them on each run.
GP_REFLECT(LMCore::Bootstrap) {
    t.Base<gp::Behaviour>();
    t.Field("m_coreUIInterface", &LMCore::Bootstrap::m_coreUIInterface);
    t.Field("m_saveDataInterface", &LMCore::Bootstrap::m_saveDataInterface);
    t.Field("m_audioInterface", &LMCore::Bootstrap::m_audioInterface);
    t.Field("m_sceneExecutionOrder", &LMCore::Bootstrap::m_sceneExecutionOrder);
    t.Method("HandleRecievedMemoryWarning", &LMCore::Bootstrap::HandleRecievedMemoryWarning);
}
