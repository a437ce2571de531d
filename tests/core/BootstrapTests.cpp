/*
 * Runs the start-up inside a real Engine::Runtime and checks the order of its stages. One World
 * object answers for the data, host, default-configuration and first-view services, and it writes
 * to the same g_trace as the recording managers and the event handlers, so one vector shows how
 * they interleave. The fixture registers services and handlers, BuildScene starts the application
 * with five managers, and Steps advances frames. Tests release the waits by adding the
 * configurator, then the product, and by setting world.data. The tests without the fixture cover
 * the settings asset and the state manager.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Runtime.h"
#include "Engine/Scene.h"
#include "Engine/Services.h"
#include "Kavra/Configurator.h"
#include "Kavra/Product.h"
#include "core/StartupServices.h"
#include "core/TalvexBootstrap.h"
#include "core/TalvexConstants.h"
#include "core/TalvexLoader.h"
#include "core/TalvexManager.h"
#include "core/TalvexStateManager.h"

using namespace Talvex;

namespace {

// Outlives each fixture, so SetUp clears it before a test records anything.
std::vector<std::string> g_trace;

// A manager that records its init and spends `frames` frames in it.
template <int N>
class Rec : public TalvexManager<Rec<N>> {
public:
    // With one frame of waiting, begin and end fall in different frames, so two managers
    // initialising at once would show as begin, begin in the trace.
    int frames = 1;
    int inits = 0;

protected:
    Engine::Routine Init() override {
        // Counted before the first wait, so a second start shows up even if it never finishes.
        ++inits;
        g_trace.push_back("init" + std::to_string(N) + ".begin");
        for (int i = 0; i < frames; ++i) co_await Engine::WaitForNextFrame();
        g_trace.push_back("init" + std::to_string(N) + ".end");
    }
};

// Starts unfinished, so adding one holds Ready back until the test sets done.
class FlagLoader : public TalvexLoader {
public:
    bool done = false;
    bool IsDone() const override { return done; }
};

// What the start-up asks of the subsystems above the core, driven by the test.
struct World : IDataDocumentSource, IHostConnection, IDefaultConfigurationLoader, IFirstViewProvider {
    bool data = false;
    int defaultConfigs = 0;
    // Dereferences Instance(), so a Rec<1> must exist by the time the start-up asks. BuildScene
    // adds it together with the scene.
    ITalvexManager& DataManager() override { return *Rec<1>::Instance(); }
    bool IsDataLoaded() const override { return data; }
    ITalvexManager& HostManager() override { return *Rec<2>::Instance(); }
    void LoadDefaultConfiguration() override {
        ++defaultConfigs;
        g_trace.push_back("default-config");
    }
    // The co_return makes this a coroutine although it never waits, so the trace entry marks the
    // moment the view is requested.
    Engine::Routine ShowFirstView() override {
        g_trace.push_back("first-view");
        co_return;
    }
};

struct BootFixture : ::testing::Test {
    World world;  // before the runtime, which asks for it until it is gone
    // Declared before rt and therefore destroyed after it, because AddProduct hands its address to
    // a component living in the runtime.
    Kavra::ProductAsset product;
    Engine::Runtime rt{Engine::RuntimeOptions{std::filesystem::path(TALVEX_FIXTURES_DIR) / "core" / "content"}};
    // Null until AddConfigurator runs. AddProduct dereferences it, so the two must be called in
    // that order.
    Kavra::Configurator* configurator = nullptr;

    void SetUp() override {
        g_trace.clear();
        // The template argument picks the interface. The same World is registered under all four,
        // so its state is shared between them.
        Engine::Services::Provide<IDataDocumentSource>(world);
        Engine::Services::Provide<IHostConnection>(world);
        Engine::Services::Provide<IDefaultConfigurationLoader>(world);
        Engine::Services::Provide<IFirstViewProvider>(world);
        for (auto* e : {&TalvexBootstrap::Start, &TalvexBootstrap::KavraLoaded, &TalvexBootstrap::DataLoaded,
                        &TalvexBootstrap::Ready}) {
            // The name is found by comparing addresses with the known events, and it points to a
            // literal, so the handler can keep the pointer after the loop.
            const char* name = e == &TalvexBootstrap::Start ? "Start"
                               : e == &TalvexBootstrap::KavraLoaded ? "KavraLoaded"
                               : e == &TalvexBootstrap::DataLoaded ? "DataLoaded" : "Ready";
            // The event's address is part of the key, which gives the four handlers of this one
            // fixture different keys.
            e->Add(Engine::EventKey::Tag(this, reinterpret_cast<std::size_t>(e)), [name] { g_trace.push_back(name); });
        }
    }

    // The product framework's configurator appears, then its product.
    void AddConfigurator() { configurator = Engine::CreateGameObject("Configurator")->AddComponent<Kavra::Configurator>(); }
    void AddProduct() { configurator->LoadProduct(&product); }
    // Opens all three waits at once, for tests that are not about the waits themselves.
    void Everything() {
        AddConfigurator();
        AddProduct();
        world.data = true;
    }

    // The configurator scene: managers 1 (data) and 2 (bridge) plus three others.
    // Something in the application reads the settings first; the start-up waits for that.
    void BuildScene(int p3, int p4, int p5, bool readSettings = true) {
        if (readSettings) TalvexConstants::Constants();
        // The priorities are captured by value because the builder is stored under a name and runs
        // when the scene is loaded, not here.
        Engine::SceneManager::RegisterScene("BootTest", [p3, p4, p5](Engine::Scene& s) {
            auto* m = s.CreateObject("Managers");
            m->AddComponent<Rec<1>>()->SetInitPriority(100);
            m->AddComponent<Rec<2>>()->SetInitPriority(90);
            m->AddComponent<Rec<3>>()->SetInitPriority(p3);
            m->AddComponent<Rec<4>>()->SetInitPriority(p4);
            m->AddComponent<Rec<5>>()->SetInitPriority(p5);
        });
        // A fatal assertion in a helper returns from the helper only; the calling test carries on.
        ASSERT_TRUE(rt.StartApplication("BootTest"));
    }
    void Steps(int n) { rt.StepFrames(n); }
    bool Has(const std::string& s) const { return std::find(g_trace.begin(), g_trace.end(), s) != g_trace.end(); }
};

}  // namespace

TEST_F(BootFixture, StartUpOrderWaitsAndPriorities) {
    BuildScene(10, 50, 10, false);  // 4 before 3 and 5; 3 and 5 tie and keep scene order
    // No settings have been read yet, so not even Start may be raised in these frames.
    Steps(3);
    EXPECT_TRUE(g_trace.empty()) << "waits for the settings to be read";
    TalvexConstants::Constants();
    Steps(1);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"Start"}));
    Steps(5);
    EXPECT_FALSE(Has("KavraLoaded")) << "waits for the configurator";
    AddConfigurator();
    Steps(3);
    EXPECT_FALSE(Has("KavraLoaded")) << "waits for the product";
    AddProduct();
    // Managers 1 and 2 need only the product, so both finish here while world.data is still false.
    Steps(10);
    EXPECT_TRUE(Has("init2.end"));
    EXPECT_FALSE(Has("DataLoaded")) << "waits for the host's document";
    world.data = true;
    Steps(20);
    // The whole trace is compared, so an extra or repeated entry fails too. Managers 1 and 2
    // finish before DataLoaded. The others then run one at a time by falling priority, with 3
    // ahead of 5 on their tie at 10.
    const std::vector<std::string> expected = {
        "Start", "KavraLoaded", "init1.begin", "init1.end", "init2.begin", "init2.end", "DataLoaded",
        "init4.begin", "init4.end", "init3.begin", "init3.end", "init5.begin", "init5.end",
        "default-config", "Ready", "first-view"};
    EXPECT_EQ(g_trace, expected);
    EXPECT_EQ(Rec<1>::Instance()->inits, 1) << "data manager listed again at step 11 but initialised once";
    EXPECT_EQ(Rec<2>::Instance()->inits, 1);
    EXPECT_TRUE(TalvexBootstrap::InitCompleted());
    // The test never sets these two, so they show what the runtime holds once the start-up is
    // over.
    EXPECT_EQ(rt.Quality().targetFrameRate, 30);
    EXPECT_EQ(rt.Quality().vSyncCount, 2);
}

TEST_F(BootFixture, InitManagerTwiceDoesNothing) {
    BuildScene(1, 1, 1);
    Everything();
    Steps(20);
    auto* m = Rec<3>::Instance();
    ASSERT_TRUE(m->IsInitialized());
    ASSERT_EQ(m->inits, 1);
    auto* host = Engine::CreateGameObject("host")->AddComponent<Engine::Component>();
    // No frame is stepped between this call and the check, so a routine that is no longer running
    // met no wait. Running Init again would have waited one frame and raised inits to 2.
    auto again = host->StartRoutine(m->InitManager());
    EXPECT_FALSE(again.IsRunning()) << "ends at once";
    EXPECT_EQ(m->inits, 1);
}

TEST_F(BootFixture, ReadyWaitsForEveryLoaderAndPostInitRunsAtTheEnd) {
    BuildScene(1, 1, 1);
    Everything();
    auto* loaders = Engine::CreateGameObject("loaders");
    // Both loaders are added before a frame is stepped, so they are in place before the start-up
    // gets as far as waiting for them.
    auto* a = loaders->AddComponent<FlagLoader>();
    auto* b = loaders->AddComponent<FlagLoader>();
    bool early = false;
    // Registered before completion, so the action is kept for later instead of running here.
    TalvexBootstrap::PostInit([&] {
        early = true;
        g_trace.push_back("post-init");
    });
    // Every other condition is already met, so after twenty frames only the loaders can be holding
    // Ready back.
    Steps(20);
    EXPECT_FALSE(Has("Ready"));
    // The second loader finishes first, which shows that one finished loader is not enough.
    b->done = true;
    Steps(3);
    EXPECT_FALSE(Has("Ready")) << "the first loader is still busy";
    a->done = true;
    Steps(3);
    EXPECT_TRUE(Has("Ready"));
    EXPECT_TRUE(early);
    EXPECT_EQ(g_trace.back(), "post-init") << "deferred actions run after the first view was requested";
    bool immediate = false;
    TalvexBootstrap::PostInit([&] { immediate = true; });
    EXPECT_TRUE(immediate) << "after completion PostInit runs before returning";
}

TEST_F(BootFixture, ReloadDropsSubscriptionsAndLoaders) {
    BuildScene(1, 1, 1);
    auto* stale = Engine::CreateGameObject("stale")->AddComponent<FlagLoader>();  // never done
    int oldReady = 0;
    TalvexBootstrap::Ready.Add(Engine::EventKey::Tag(&oldReady), [&] { ++oldReady; });
    // Called before the configurator exists, so the first start-up cannot have reached Ready and
    // oldReady is still 0 for the right reason.
    TalvexBootstrap::Reload();
    Everything();
    Steps(30);
    EXPECT_EQ(oldReady, 0) << "handlers added before Reload are dropped";
    EXPECT_TRUE(TalvexBootstrap::InitCompleted()) << "the stale loader is not awaited";
    // Still unfinished, so completion cannot have come from this loader ending.
    EXPECT_FALSE(stale->IsDone());
}

TEST_F(BootFixture, DevelopmentTemplatesNeverSurvive) {
    BuildScene(1, 1, 1);
    // Both the plain name and the copy's name are looked up, so a leftover under either one is
    // caught. No frame is stepped first: the templates are dealt with while the application
    // starts.
    EXPECT_EQ(Engine::FindGameObject("DevOnly"), nullptr);
    EXPECT_EQ(Engine::FindGameObject("DevOnly (Clone)"), nullptr);
    EXPECT_NE(Engine::FindGameObject("Overlay"), nullptr) << "kept templates carry no copy suffix";
}

TEST(Constants, LoadedOnceOnFirstReadWithDefaults) {
    Engine::Runtime rt{Engine::RuntimeOptions{std::filesystem::path(TALVEX_FIXTURES_DIR) / "core" / "content"}};
    EXPECT_FALSE(TalvexConstants::IsInit());
    auto* c = TalvexConstants::Constants();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(TalvexConstants::IsInit());
    // The same pointer comes back, so the second read does not build a new object.
    EXPECT_EQ(TalvexConstants::Constants(), c);
    EXPECT_EQ(c->Debug.Version, "v-test");
    EXPECT_EQ(c->Layers.LayerCar, "Car") << "absent fields keep the constructor defaults";
    // Built directly and not read from the asset, so these values are the constructor's own
    // defaults.
    UIConstants ui;
    EXPECT_EQ(ui.TalvexOrange, glm::vec4(1, 1, 1, 1));
    EXPECT_EQ(ui.TalvexWhite, glm::vec4(1, 1, 1, 1));
    EXPECT_FLOAT_EQ(ui.ScrollSpeed, 250.0f);
    EXPECT_FLOAT_EQ(ui.DragThresholdDistance, 10.0f);
    EXPECT_EQ(c->Paths.FeaturesResourcesPaths,
              (std::vector<std::string>{"Configuration/Features/Trims", "Configuration/Features/Colors",
                                        "Configuration/Features/Wheels", "Configuration/Features/Interiors",
                                        "Configuration/Features/Packages", "Configuration/Features/Accessories"}));
}

TEST(Constants, MissingAssetYieldsNoneButIsInit) {
    Engine::Runtime rt{Engine::RuntimeOptions{std::filesystem::temp_directory_path() / "talvex-no-content"}};
    // Placed before the first read, because that read is what writes the message.
    Engine::LogCapture log;
    EXPECT_EQ(TalvexConstants::Constants(), nullptr);
    // IsInit tells that loading was attempted, not that it succeeded.
    EXPECT_TRUE(TalvexConstants::IsInit());
    EXPECT_EQ(log.Count("Data/Constants"), 1u);
}

// Everything reads the settings; a broken settings file is reported once, not on every read.
TEST(Constants, ABrokenAssetIsReportedOnceAndNotReadAgain) {
    // The process id keeps test processes running side by side out of each other's directory.
    const auto root = std::filesystem::temp_directory_path() / ("talvex-broken-constants-" + std::to_string(getpid()));
    std::filesystem::create_directories(root / "Data");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // runtime reads it. Both braces are left open, which makes the JSON invalid.
    std::ofstream(root / "Data" / "Constants.json") << "{\"Debug\": {";
    {
        // Lives in an inner block so that the runtime is gone before the directory is removed.
        Engine::Runtime rt{Engine::RuntimeOptions{root}};
        Engine::LogCapture log;
        for (int read = 0; read < 5; ++read) EXPECT_EQ(TalvexConstants::Constants(), nullptr);
        // Two different messages are expected, once each. The second has a closing quote right
        // after Constants, so this search for the .json path does not count it.
        EXPECT_EQ(log.Count("Data/Constants.json"), 1u) << "the file's error";
        EXPECT_EQ(log.Count("Settings asset \"Data/Constants\""), 1u);
    }
    std::filesystem::remove_all(root);
}

TEST(StateManager, MobileFlagFollowsPlatformAndForceMobile) {
    Engine::Runtime rt{Engine::RuntimeOptions{std::filesystem::path(TALVEX_FIXTURES_DIR) / "core" / "content"}};
    auto* sm = Engine::CreateGameObject("state")->AddComponent<TalvexStateManager>();
    EXPECT_FALSE(sm->IsMobilePlatform());
    EXPECT_FALSE(sm->CDNURL.has_value());
    TalvexConstants::Constants()->Debug.ForceMobile = true;
    EXPECT_TRUE(sm->IsMobilePlatform());
    // Switched off again so that the next check can pass only through the handheld flag.
    TalvexConstants::Constants()->Debug.ForceMobile = false;
    rt.Platform().isHandheld = true;
    EXPECT_TRUE(sm->IsMobilePlatform());
    sm->ShowSolidBg.Raise();  // no subscriber: nothing happens
    // Held by a handle, which turns false when its object is destroyed; a raw pointer could not be
    // tested after that.
    Engine::Handle<TalvexStateManager> second(Engine::CreateGameObject("state2")->AddComponent<TalvexStateManager>());
    rt.Step(0.016f);
    EXPECT_EQ(TalvexStateManager::Instance(), sm) << "a second instance destroys its own object";
    EXPECT_FALSE(second);
}
