/*
 * Boots small scenes through the start-up and checks what it leaves behind: step order, live
 * managers, saves on pause and quit, permission requests, freed assets and locale answers. The
 * fixture writes a Main scene with two switched-off objects, LoadMain loads it and runs one frame,
 * and each manager's Init appends what it saw to the shared s_inits list. A test that changes the
 * scene text, the environment or the permission backend does so before LoadMain, because the
 * start-up's effects are in place once that returns. Tests that need a fresh installation point
 * the settings at a new data folder and start the engine again.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "core/Bootstrap.h"
#include "core/Debugging/Debugger.h"
#include "core/Device/DeviceSettingsManager.h"
#include "core/Events/CoreEvents.h"
#include "core/NativeMessages/AppDelegateLoudspeaker.h"
#include "core/SaveData/SaveDataManager.h"
#include "core/Stats/UseStatsManager.h"
#include "core/Umbrella.h"
#include "core/Utils/MonoSingleton.h"
#include "engine/base/AppEvents.h"
#include "engine/platform/Permissions.h"
#include "engine/prefs/Prefs.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Find.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "game/persistence/Lumaro.h"
#include "tests/core/StartupTestSupport.h"
#include "tests/support/EngineFixture.h"

using LMCore::Bootstrap;
using LMCore::Umbrella;
using LMCore::Debugging::DebugSystems;
using LMCore::Events::CoreEvents;
using LMCore::SaveData::JsonValue;

namespace bootstraptest {

// What a manager saw of the services when its Init ran.
struct InitRecord {
    std::string manager;
    bool storeReady = false;   // the save store is published and counted this boot
    bool deviceReady = false;  // device settings answer
    bool useStatsReady = false;
    bool switchedOn = false;      // its own object is active
    bool secondStillOff = false;  // the next object of the list is not switched on yet
};
// Global, because the managers are created from scene data and have no way to reach the fixture.
// It outlives the engine, so SetUp clears it.
std::vector<InitRecord> s_inits;

// Takes the snapshot inside Init, the one moment that shows whether the services came before the
// managers. Checked after the frame, every flag about a service would be true whatever the order
// had been.
InitRecord Record(const char* manager, gp::GameObject* self) {
    LMCore::Umbrella::CoreAccess& core = Umbrella::Instance().Core();
    InitRecord r;
    r.manager = manager;
    // The fallback is 0, so the flag turns true only once a boot of at least 1 has been counted in
    // the store.
    r.storeReady = core.GetInt("stats_boot_count", 0) >= 1;
    r.deviceReady = core.DeviceGetLanguageCode().has_value();
    r.useStatsReady = core.GetUseStats() != nullptr;
    r.switchedOn = self->IsActiveSelf();
    // Assumed true and disproved by an active root named Second. In Second's own record it ends up
    // false, since that object is active by then, so the order test reads this flag from the first
    // record only.
    r.secondStillOff = true;
    for (gp::Scene* scene : gp::SceneManager::GetLoadedScenes()) {
        for (gp::GameObject* root : scene->GetRootGameObjects()) {
            if (root->GetName() == "Second" && root->IsActiveSelf()) r.secondStillOff = false;
        }
    }
    return r;
}

class FirstManager : public LMCore::Utils::MonoSingleton<FirstManager> {
protected:
    void Init() override { s_inits.push_back(Record("First", GetGameObject())); }
};

class SecondManager : public LMCore::Utils::MonoSingleton<SecondManager> {
protected:
    void Init() override { s_inits.push_back(Record("Second", GetGameObject())); }
};

}  // namespace bootstraptest

// The scene text names its components by type, as in "FirstManager", so both managers are
// registered for reflection, with BaseBehaviour as their base.
GP_REFLECT(bootstraptest::FirstManager) { t.Base<LMCore::Utils::BaseBehaviour>(); }
GP_REFLECT(bootstraptest::SecondManager) { t.Base<LMCore::Utils::BaseBehaviour>(); }

namespace {

using bootstraptest::FirstManager;
using bootstraptest::s_inits;
using bootstraptest::SecondManager;
using startuptest::InactiveObject;
using startuptest::MainScene;
using startuptest::StoredTable;

class BootstrapTest : public gp::test::EngineTest {
protected:
    // The base runs first because it prepares the engine and m_assets, which the scene is written
    // to. The order of the two objects here is the order in which their Init calls are expected.
    void SetUp() override {
        gp::test::EngineTest::SetUp();
        s_inits.clear();
        m_assets.Write("scenes/Main.scene.json", MainScene({InactiveObject(2, "First", "FirstManager"),
                                                            InactiveObject(3, "Second", "SecondManager")}));
    }
    // Some tests install a backend whose lambdas hold references to their local variables. Those
    // locals are gone by now, so the backend is emptied before the engine is taken down.
    void TearDown() override {
        gp::Permissions::SetBackend({});
        gp::test::EngineTest::TearDown();
    }

    // Loads the first scene and runs its first frame.
    void LoadMain() {
        gp::SceneManager::LoadScene("Main");
        Frame();
    }

    // Valid only for tests that stay in the fixture's own data folder; one that moves dataDir has
    // to build the path from its own folder.
    std::filesystem::path PrefsFile() const { return m_data / "prefs.sqlite3"; }

    // Looks the manager up on each call, so a test that restarts the engine does not go on using a
    // pointer from the earlier run.
    static LMCore::SaveData::SaveDataManager* Store() {
        return Umbrella::Instance().Core().GetSaveDataManager();
    }
};

TEST_F(BootstrapTest, StepsRunInOrderAndTheListComesAliveLast) {
    // Has to exist before LoadMain, as the steps are logged during that call, and at INFO level or
    // the step lines would not be captured.
    const gp::test::LogCapture log(gp::LogLevel::INFO);
    LoadMain();

    std::vector<std::string> steps;
    for (const std::string& line : log.Lines()) {
        // rfind with position 0 matches only at the start of the line, and the prefix is 16
        // characters long, so "Core: start-up: audio" gives "audio".
        if (line.rfind("Core: start-up: ", 0) == 0) steps.push_back(line.substr(16));
    }
    const std::vector<std::string> expected = {
        "debugger", "save data",   "native messages", "device settings", "notifications",        "core UI",
        "network",  "core access", "audio",           "haptics",         "scene execution order"};
    EXPECT_EQ(steps, expected);

    // The game's hook class ran in the debugger step.
    EXPECT_FALSE(LMCore::Debugging::Debugger::IsLoggingEnabled(DebugSystems::HAPTICS));
    // CORE still being on shows that the hook switched off a chosen system and not logging as a
    // whole.
    EXPECT_TRUE(LMCore::Debugging::Debugger::IsLoggingEnabled(DebugSystems::CORE));

    // Managers come alive one by one, in list order, once every service exists.
    ASSERT_EQ(s_inits.size(), 2u);
    EXPECT_EQ(s_inits[0].manager, "First");
    EXPECT_EQ(s_inits[1].manager, "Second");
    for (const auto& r : s_inits) {
        SCOPED_TRACE(r.manager);
        EXPECT_TRUE(r.storeReady);
        EXPECT_TRUE(r.deviceReady);
        EXPECT_TRUE(r.useStatsReady);
        EXPECT_TRUE(r.switchedOn);
    }
    // If the whole list were switched on first and initialised afterwards, the names would still
    // come in the right order; only this flag tells the two apart.
    EXPECT_TRUE(s_inits[0].secondStillOff) << "the second object was switched on before the first's Init";
    EXPECT_FALSE(FirstManager::isTemporaryInstance());
    EXPECT_EQ(FirstManager::Instance()->GetGameObject()->GetName(), "First");

    // The start-up and its two service objects survive scene loads.
    std::vector<std::string> persistent;
    for (gp::GameObject* root : gp::SceneRuntime::PersistentScene()->GetRootGameObjects()) {
        persistent.push_back(root->GetName());
    }
    for (const char* name : {"Bootstrap", "AppDelegateLoudspeaker", "DeviceSettingsManager", "Haptics"}) {
        EXPECT_NE(std::find(persistent.begin(), persistent.end(), name), persistent.end()) << name;
    }
    // Further frames must not bring a manager's Init round again, so the count stays at the two
    // records from the first frame.
    Frame(3);
    EXPECT_EQ(s_inits.size(), 2u) << "Init runs once per manager";
}

TEST_F(BootstrapTest, TheAuthoredDelegatesReachTheFacade) {
    // Replaces the scene from SetUp with one that has no managers. The reference 9 in m_canvas
    // points to the object with id 9, so the two numbers have to stay equal.
    m_assets.Write("scenes/Main.scene.json",
                   MainScene({}, R"({"m_canvas": {"ref": 9, "component": "Canvas"}})",
                             {R"({"name": "Canvas", "id": 9, "components": [{"type": "Canvas"}]})"}));
    LoadMain();
    gp::ui::Canvas* canvas = gp::FindObjectOfType<gp::ui::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(Umbrella::Instance().Core().GetCanvas(), canvas);
    // The game's buckets come from its save-data delegate.
    ASSERT_NE(Store()->GetBucketForKey("progress_manager_level"), nullptr);
    // Written through one interface and read through the other, which works only if both use the
    // same store.
    Lumaro::SetInt("progress_manager_level", 3);
    EXPECT_EQ(Umbrella::Instance().Core().GetInt("progress_manager_level", 0), 3);
}

TEST_F(BootstrapTest, ASecondStartUpRemovesItselfAndTouchesNothing) {
    // Counts permission requests while the backend reports the permission as missing, so each
    // start-up that gets as far as asking shows up here. The first one accounts for the single
    // request expected below.
    int requests = 0;
    gp::Permissions::SetBackend(
        {[](std::string_view) { return false; }, [&](std::string_view) { requests++; }});
    LoadMain();
    Bootstrap* first = Bootstrap::GetInstance();
    ASSERT_NE(first, nullptr);
    LMCore::SaveData::SaveDataManager* store = Store();
    // Leaves 4 on record and 5 pending so that different kinds of interference show: loading the
    // store again would bring back 4, while another save would change the stored text and clear
    // the bucket's unsaved mark.
    Lumaro::SetInt("progress_manager_level", 4);
    ASSERT_TRUE(Lumaro::Save());
    Lumaro::SetInt("progress_manager_level", 5);  // pending, not saved
    const auto statsBefore = store->GetBucketByStorageKey("BUCKET_USE_STATS")->Data();
    const std::string savedText = gp::Prefs::GetString("BUCKET_GAMEPLAYSUBMODULE");
    ASSERT_EQ(requests, 1);
    // With the flag gone, a start-up that ran its first frame would ask again.
    gp::Prefs::DeleteKey(Bootstrap::PERMISSIONS_ASKED_KEY);

    gp::SceneManager::LoadScene("Main");
    Frame();
    // Both copies of the scene must be loaded together. If the second load had replaced the first
    // or failed, the counts of one below would prove nothing about a duplicate start-up.
    int mains = 0;
    for (gp::Scene* scene : gp::SceneManager::GetLoadedScenes()) mains += scene->GetName() == "Main" ? 1 : 0;
    ASSERT_EQ(mains, 2);

    EXPECT_EQ(gp::FindObjectsOfType<Bootstrap>().size(), 1u);
    EXPECT_EQ(Bootstrap::GetInstance(), first);
    EXPECT_EQ(Store(), store);
    EXPECT_EQ(gp::FindObjectsOfType<LMCore::AppDelegateLoudspeaker>().size(), 1u);
    EXPECT_EQ(gp::FindObjectsOfType<LMCore::DeviceSettingsManager>().size(), 1u);
    EXPECT_EQ(s_inits.size(), 2u) << "the second scene's managers stay switched off";
    EXPECT_EQ(requests, 1);
    EXPECT_FALSE(gp::Prefs::HasKey(Bootstrap::PERMISSIONS_ASKED_KEY));
    EXPECT_EQ(store->GetBucketByStorageKey("BUCKET_USE_STATS")->Data(), statsBefore)
        << "no second boot counted";
    EXPECT_EQ(gp::Prefs::GetString("BUCKET_GAMEPLAYSUBMODULE"), savedText) << "nothing saved";
    EXPECT_EQ(Lumaro::GetInt("progress_manager_level", 0), 5);
    EXPECT_TRUE(store->GetBucketByStorageKey("BUCKET_GAMEPLAYSUBMODULE")->NeedsSaveToDisk());
}

// Records, at each core pause / quit event, whether the gameplay bucket has reached the file yet.
struct SaveOrderProbe {
    // Each event receives this object's address, so the probe must stay where it was built and the
    // destructor has to undo the same four subscriptions. Without that, a later pause or quit
    // would call into a dead object.
    explicit SaveOrderProbe(std::filesystem::path f) : file(std::move(f)) {
        CoreEvents::OnApplicationPauseHighPriority.Subscribe(this, &SaveOrderProbe::HighPause);
        CoreEvents::OnApplicationPauseLowPriority.Subscribe(this, &SaveOrderProbe::LowPause);
        CoreEvents::OnApplicationQuitHighPriority.Subscribe(this, &SaveOrderProbe::HighQuit);
        CoreEvents::OnApplicationQuitLowPriority.Subscribe(this, &SaveOrderProbe::LowQuit);
    }
    ~SaveOrderProbe() {
        CoreEvents::OnApplicationPauseHighPriority.Unsubscribe(this, &SaveOrderProbe::HighPause);
        CoreEvents::OnApplicationPauseLowPriority.Unsubscribe(this, &SaveOrderProbe::LowPause);
        CoreEvents::OnApplicationQuitHighPriority.Unsubscribe(this, &SaveOrderProbe::HighQuit);
        CoreEvents::OnApplicationQuitLowPriority.Unsubscribe(this, &SaveOrderProbe::LowQuit);
    }
    // Reads the database file itself, not the values in memory, so a bucket that was written but
    // not yet flushed still counts as unsaved. "saved" means only that the bucket is in the file,
    // so the data folder must start out empty for the answer to have meaning.
    void See(const char* when) {
        seen.push_back(std::string(when) +
                       (StoredTable(file, "BUCKET_GAMEPLAYSUBMODULE") ? " saved" : " unsaved"));
    }
    void HighPause(bool paused) { See(paused ? "high pause" : "high resume"); }
    void LowPause(bool paused) { See(paused ? "low pause" : "low resume"); }
    void HighQuit() { See("high quit"); }
    void LowQuit() { See("low quit"); }

    std::filesystem::path file;
    std::vector<std::string> seen;
};

// Pause and quit both write every changed bucket and flush it to the file, between the high- and
// the low-priority event.
TEST_F(BootstrapTest, PauseAndQuitSaveBetweenTheirEvents) {
    const bool pauseCases[] = {true, false};
    for (const bool pause : pauseCases) {
        SCOPED_TRACE(pause ? "pause" : "quit");
        // A new folder for each case keeps the first case's saved bucket from making the second
        // look saved too early. It also makes this the first boot, hence the boot count of 1
        // further down.
        gp::test::TempDir data;
        m_settings.dataDir = data.Path();
        StartEngine(m_settings);
        LoadMain();
        Lumaro::SetInt("progress_manager_level", 7);
        Lumaro::SetBool("haptic_enabled", false);
        SaveOrderProbe probe(data / "prefs.sqlite3");

        if (pause) {
            // The pause is only queued here and is delivered by the next frame, while Quit in the
            // other branch raises its events within the call.
            gp::AppEvents::QueuePause(true);
            Frame();
        } else {
            gp::Engine::Quit();
        }

        const char* what = pause ? "pause" : "quit";
        // Compares the whole list, so an extra, missing or swapped event fails as well as a save
        // at the wrong moment.
        EXPECT_EQ(probe.seen, (std::vector<std::string>{gp::Str("high ", what, " unsaved"),
                                                        gp::Str("low ", what, " saved")}));
        for (const auto& bucket : Store()->Buckets())
            EXPECT_FALSE(bucket->NeedsSaveToDisk()) << bucket->GetBucketKey();
        const auto gameplay = StoredTable(probe.file, "BUCKET_GAMEPLAYSUBMODULE");
        const auto haptic = StoredTable(probe.file, "BUCKET_HAPTIC_MANAGER");
        const auto stats = StoredTable(probe.file, "BUCKET_USE_STATS");
        ASSERT_TRUE(gameplay && haptic && stats);
        EXPECT_EQ(gameplay->at("progress_manager_level"), JsonValue(7));
        // A bool is stored as a number, so false comes back from the file as 0.
        EXPECT_EQ(haptic->at("haptic_enabled"), JsonValue(0));
        EXPECT_EQ(stats->at("stats_boot_count"), JsonValue(1));
        EXPECT_EQ(stats->count("stats_session_finished_time_stamp"), pause ? 1u : 0u)
            << "only a pause ends a session";
    }
}

TEST_F(BootstrapTest, ResumeCountsASessionAndWritesNothing) {
    LoadMain();
    gp::AppEvents::QueuePause(true);
    Frame();
    // Changed after the pause has saved, so this 8 is pending when the app resumes. The two
    // baselines below are taken from the state the pause left behind.
    Lumaro::SetInt("progress_manager_level", 8);
    const std::string stored = gp::Prefs::GetString("BUCKET_USE_STATS");
    const auto fileBefore = StoredTable(PrefsFile(), "BUCKET_GAMEPLAYSUBMODULE");

    gp::AppEvents::QueuePause(false);
    Frame();

    LMCore::SaveData::SaveDataManager* store = Store();
    // Start-up and pause leave the session count alone as far as this test shows: one resume has
    // to end at exactly 1, in both the overall and the per-version counter.
    EXPECT_EQ(store->GetInt("stats_session_count", {}, 0), 1);
    EXPECT_EQ(store->GetInt("stats_session_count_this_version", {}, 0), 1);
    // The count has changed in memory, yet the stored text must match the one taken before the
    // resume.
    EXPECT_EQ(gp::Prefs::GetString("BUCKET_USE_STATS"), stored)
        << "the session count waits for the next save";
    EXPECT_TRUE(store->GetBucketByStorageKey("BUCKET_GAMEPLAYSUBMODULE")->NeedsSaveToDisk());
    EXPECT_EQ(StoredTable(PrefsFile(), "BUCKET_GAMEPLAYSUBMODULE"), fileBefore);
}

// The storage permission is asked for at most once per installation, and only when missing.
TEST_F(BootstrapTest, PermissionIsAskedOncePerInstallation) {
    const bool grantedCases[] = {false, true};
    for (const bool granted : grantedCases) {
        SCOPED_TRACE(granted ? "granted" : "not granted");
        gp::test::TempDir data;
        m_settings.dataDir = data.Path();
        int requests = 0;
        gp::Permissions::SetBackend({[&](std::string_view permission) {
                                         EXPECT_EQ(permission, "android.permission.WRITE_EXTERNAL_STORAGE");
                                         return granted;
                                     },
                                     [&](std::string_view) { requests++; }});
        // Both runs share one data folder, which makes them two launches of one installation. When
        // not granted, the first run asks and sets the flag to 1 and the second finds it, giving 1
        // request; when granted, neither asks and no flag is written.
        for (int run = 0; run < 2; ++run) {
            StartEngine(m_settings);
            LoadMain();
            Frame(2);
        }
        EXPECT_EQ(requests, granted ? 0 : 1);
        EXPECT_EQ(gp::Prefs::HasKey(Bootstrap::PERMISSIONS_ASKED_KEY), !granted);
        EXPECT_EQ(gp::Prefs::GetInt(Bootstrap::PERMISSIONS_ASKED_KEY, 0), granted ? 0 : 1);
        // The lambdas refer to this pass's counter and loop variable, so they are removed before
        // those go out of scope.
        gp::Permissions::SetBackend({});
    }
}

struct EventCounter {
    void Count() { count++; }
    int count = 0;
};

TEST_F(BootstrapTest, MemoryWarningReleasesUnusedAssets) {
    LoadMain();
    EventCounter warnings;
    LMCore::AppDelegateLoudspeaker::RecievedMemoryWarning.Subscribe(&warnings, &EventCounter::Count);
    // The asset registry is the only owner of this value, whereas the next one also has a local
    // shared_ptr. That difference decides which of them may be released.
    gp::Assets::Add<int>("test/unused", std::make_shared<int>(1));
    auto held = std::make_shared<int>(2);
    gp::Assets::Add<int>("test/held", held);
    // A weak_ptr watches the asset without keeping it alive; a shared_ptr here would make it count
    // as used.
    std::weak_ptr<int> unused = gp::Assets::Load<int>("test/unused");
    ASSERT_FALSE(unused.expired());

    gp::AppEvents::QueueLowMemory();
    Frame();
    // The event is static and outlives this test, so the local counter has to be taken off it.
    LMCore::AppDelegateLoudspeaker::RecievedMemoryWarning.Unsubscribe(&warnings, &EventCounter::Count);

    EXPECT_EQ(warnings.count, 1);
    EXPECT_TRUE(unused.expired());
    EXPECT_EQ(gp::Assets::PathOf(held.get()), "test/held");
}

TEST_F(BootstrapTest, DeviceLanguageAndRegionComeFromTheLocale) {
    // Keeps a copy of the text because the pointer from getenv may not survive later changes to
    // the environment. The set flag separates a variable that was empty from one that did not
    // exist.
    struct Saved {
        const char* name;
        std::string value;
        bool set;
    };
    std::vector<Saved> saved;
    // LC_ALL and LC_MESSAGES take precedence over LANG, so a value inherited from the shell would
    // hide the one set below.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = getenv(var);
        saved.push_back({var, v ? v : "", v != nullptr});
        unsetenv(var);
    }
    setenv("LANG", "de_AT.UTF-8", 1);
    LoadMain();
    LMCore::Umbrella::CoreAccess& core = Umbrella::Instance().Core();
    // From "de_AT.UTF-8" the language is the part before the underscore and the region the part
    // between it and the dot.
    EXPECT_EQ(core.DeviceGetLanguageCode(), "de");
    EXPECT_EQ(core.DeviceGetRegion(), "AT");
    // Restored before the remaining checks, so the environment is back in place for the tests that
    // follow.
    for (const Saved& s : saved) {
        if (s.set)
            setenv(s.name, s.value.c_str(), 1);
        else
            unsetenv(s.name);
    }
    // Without its object there is no answer.
    gp::Object::DestroyImmediate(gp::FindObjectOfType<LMCore::DeviceSettingsManager>()->GetGameObject());
    EXPECT_EQ(core.DeviceGetLanguageCode(), std::nullopt);
    EXPECT_EQ(core.DeviceGetRegion(), std::nullopt);
}

}  // namespace
