// The Android transport against the real host classes in a JVM inside the test
// process: what reaches the host by method name, the proxy the host calls
// back on, and which of the four transports survives.
#include <gtest/gtest.h>
#include <jni.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Resources.h"
#include "Engine/Runtime.h"
#include "Engine/Scene.h"
#include "Java/Jvm.h"
#include "Java/Object.h"
#include "bridges/TalvexAndroidBridge.h"
#include "Engine/Services.h"
#include "bridges/BridgeServices.h"
#include "bridges/TalvexBridge.h"
#include "bridges/TalvexInactiveBridges.h"
#include "support/ProductStandIn.h"
#include "core/TalvexBootstrap.h"
#include "core/TalvexConstants.h"
#include "core/TalvexStateManager.h"
#include "data/TalvexDataManager.h"

using namespace Talvex;
using namespace Talvex::Bridges;
using Engine::LogLevel;

namespace {

// Runs the Android bridge against Java host classes in a JVM, in both directions. LoadScene puts
// four transports on one object; the Android one stays, fetches the host and registers a proxy
// with it. Outbound calls go through the static functions of TalvexBridge to a Java recorder,
// whose lines the tests drain with Taken(); inbound calls go through the proxy to the data
// manager, the state manager or the price receiver. A test loads the scene first, then drops the
// start-up lines if it compares exact calls. Sample() reads the document in binary mode, so its
// bytes arrive unchanged.
std::string Sample() {
    std::ifstream in(std::filesystem::path(TALVEX_SAMPLES_DIR) / "data-nb-NO.json", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Empty text gives an empty list, which is how "the host hears nothing" shows up. A final newline
// adds no empty entry.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Members are built from top to bottom: the runtime first, then the log capture, so the capture
// already runs during the Java class lookups.
struct AndroidFixture : ::testing::Test {
    Engine::Runtime rt{Engine::RuntimeOptions{TALVEX_CONTENT_DIR}};
    Engine::LogCapture log;
    Java::Class recorder = Java::Class::Find("no.talvex.test.bridge.RecordingHost");
    Java::Class hostClass = Java::Class::Find(TalvexAndroidBridge::JAVA_OBJECT_QNAME);
    TalvexConstantsData* constants = nullptr;
    // The Java counter is static and keeps counting from test to test, so the value at set-up is
    // subtracted to get this test's own requests.
    int instanceRequestsBefore = 0;
    std::vector<float> monthlyPrices;
    // Stands in for the pricing role and writes into the fixture's list through a reference, so
    // `monthlyPrices` must be declared before `pricing`.
    struct MonthlyPrices : IMonthlyPriceReceiver {
        std::vector<float>& prices;
        explicit MonthlyPrices(std::vector<float>& p) : prices(p) {}
        void SetMonthlyPrice(double p) override { prices.push_back(static_cast<float>(p)); }
    } pricing{monthlyPrices};

    void SetUp() override {
        ASSERT_TRUE(recorder);
        ASSERT_TRUE(hostClass);
        recorder.CallStatic("install");
        (void)Taken();
        instanceRequestsBefore = hostClass.CallStatic<std::int32_t>("instanceRequests");
        auto c = std::make_unique<TalvexConstantsData>();
        c->Debug.Version = "v-android-test";
        // The resources take over the object; `constants` only borrows it, so that a test can
        // change the version later.
        constants = static_cast<TalvexConstantsData*>(Engine::Resources::Add("Data/Constants", std::move(c)));
        Engine::Services::Provide<IMonthlyPriceReceiver>(pricing);
    }
    void TearDown() override {
        // A Java exception left pending would disturb the JNI calls of whatever runs next, so each
        // test must end without one.
        EXPECT_FALSE(Java::Env()->ExceptionCheck());
    }

    // Taking also empties the recorder: a second call returns only what the host heard since the
    // first.
    std::vector<std::string> Taken() { return Lines(recorder.CallStatic<std::string>("take")); }
    int InstanceRequests() { return hostClass.CallStatic<std::int32_t>("instanceRequests") - instanceRequestsBefore; }
    Java::Object Proxy() { return recorder.CallStatic<Java::Object>("proxy"); }

    // The bridge object with all four transports, the Android one third.
    void LoadScene() {
        // The function only describes the scene; the objects are created when LoadScene below asks
        // for it by name.
        Engine::SceneManager::RegisterScene("AndroidTest", [](Engine::Scene& scene) {
            auto* managers = scene.CreateObject("Managers");
            managers->AddComponent<Data::TalvexDataManager>();
            managers->AddComponent<TalvexStateManager>();
            Testing::AddProductStandIn(scene);
            auto* bridge = scene.CreateObject("TalvexBridge");
            bridge->AddComponent<TalvexIOSBridge>();
            bridge->AddComponent<TalvexReactBridge>();
            bridge->AddComponent<TalvexAndroidBridge>();
            bridge->AddComponent<TalvexEditorBridge>();
        });
        ASSERT_NE(Engine::SceneManager::LoadScene("AndroidTest"), nullptr);
        // Runs one frame, so that work left to the first frame is done before a test looks at the
        // scene.
        rt.Step(1.0f / 60);
    }
};

TEST_F(AndroidFixture, OfTheFourTransportsOnlyTheAndroidOneRemainsAndRegistersItsProxy) {
    LoadScene();
    ASSERT_NE(TalvexAndroidBridge::Instance(), nullptr);
    EXPECT_EQ(TalvexBridge::Instance(), TalvexAndroidBridge::Instance());
    // The object itself survives; the other three transports are gone from it.
    EXPECT_EQ(Engine::FindGameObject("TalvexBridge")->Components().size(), 1u);
    // Comparing the whole list fixes the order, host first and proxy second, and rules out any
    // further call during start-up.
    EXPECT_EQ(Taken(), (std::vector<std::string>{"getInstance()", "registerOrbixProxy(proxy)"}));
    EXPECT_TRUE(Proxy());
    EXPECT_TRUE(TalvexBridge::IsMobilePlatform());
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

struct HostCall {
    std::function<void()> send;
    const char* expected;  // null: the host hears nothing
};

TEST_F(AndroidFixture, OutboundOperationsCallTheHostByNameAndFetchItOnce) {
    // The recorder puts strings in quotes without escaping the quotes inside them, so `Hjul Aero
    // 19"` is expected with two quotes at its end. The menu flag arrives as a boxed Integer, hence
    // the type name in the text.
    const std::vector<HostCall> cases = {
        {TalvexBridge::OnOrbixStart, "onOrbixStart()"},
        {TalvexBridge::OnOrbixReady, "onOrbixReady()"},
        // The host declares it, so it hears it.
        {TalvexBridge::OnOrbixDisplay, "onOrbixDisplay()"},
        {TalvexBridge::RequestData, "onRequestData()"},
        {TalvexBridge::RequestConfiguration, "onRequestConfiguration()"},
        {[] { TalvexBridge::OnUpdateConfig(R"({"configuration":[{"id":"trim-t1"}]})"); },
         R"(onUpdateConfig("{"configuration":[{"id":"trim-t1"}]}"))"},
        {[] { TalvexBridge::OnClickID("button-reserve", "{}"); }, R"(onClickID("button-reserve", "{}"))"},
        {[] { TalvexBridge::OnShare("mail"); }, R"(onShare("mail"))"},
        {[] { TalvexBridge::OnSharePhoto("/9j/4AAQ", "download"); }, R"(onSharePhoto("/9j/4AAQ", "download"))"},
        {[] { TalvexBridge::OnTrack("Navigation", "Step Change", "Hjul Aero 19\"", ""); },
         R"(onTrack("Navigation", "Step Change", "Hjul Aero 19"", ""))"},
        {[] { TalvexBridge::OnToggleNativeMenu(1); }, "onToggleNativeMenu(Integer 1)"},
        {[] { TalvexBridge::OnToggleNativeMenu(0); }, "onToggleNativeMenu(Integer 0)"},
        {TalvexBridge::OnTutorialDone, "onTutorialDone()"},
        {TalvexBridge::RequestMonthlyPrice, "onRequestMonthlyPrice()"},
        {TalvexBridge::OpenMonthlyPriceDisclaimerPopup, "onOpenMonthlyPriceDisclaimerPopup()"},
        {[] { TalvexBridge::ChangeHostTheme("dark-theme"); }, nullptr},
        {TalvexBridge::OnUnload, nullptr},
    };
    LoadScene();
    (void)Taken();
    for (const auto& c : cases) {
        c.send();
        // Drained after every send, so each comparison sees the lines of one operation only.
        const auto heard = Taken();
        if (c.expected) {
            EXPECT_EQ(heard, (std::vector<std::string>{c.expected}));
        } else {
            // The message is built only when the check fails, so front() is never called on an
            // empty list.
            EXPECT_TRUE(heard.empty()) << heard.front();
        }
    }
    EXPECT_EQ(InstanceRequests(), 1) << "fetched at registration, reused by every call";
    // Covers the two operations the host does not hear as well: they are dropped without an error
    // line.
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

// One version, from the settings, whichever way the host asks.
TEST_F(AndroidFixture, TheProxyAndTheBridgeReportTheSettingsVersion) {
    LoadScene();
    for (const char* version : {"v-android-test", "0.1.2", "v2030-12-24_release"}) {
        // Changed after the scene has loaded, so a version copied at start-up would fail here;
        // both ways have to read the setting at the time of the call.
        constants->Debug.Version = version;
        EXPECT_EQ(Proxy().Call<std::string>("GetVersion"), version);
        EXPECT_EQ(TalvexBridge::Instance()->GetVersion(), version);
    }
}

// A host app written before "onOrbixDisplay" is not called for it: asking whether the host has a
// method is quiet, and leaves no Java exception pending.
TEST_F(AndroidFixture, AskingWhetherTheHostDeclaresAMethodIsQuiet) {
    LoadScene();
    EXPECT_TRUE(TalvexAndroidBridge::HostDeclares("onOrbixDisplay"));
    EXPECT_TRUE(TalvexAndroidBridge::HostDeclares("onOrbixStart"));
    EXPECT_FALSE(TalvexAndroidBridge::HostDeclares("onOrbixVanish"));
    EXPECT_FALSE(TalvexAndroidBridge::HostDeclares("onUpdateConfig")) << "it takes an argument";
    // A JNI lookup of a missing method leaves NoSuchMethodError pending, so the question has to
    // clear it before returning.
    EXPECT_FALSE(Java::Env()->ExceptionCheck());
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(AndroidFixture, ProxyCallsReachTheConfiguratorAndSayWhatTheHostCalled) {
    LoadScene();
    Java::Object proxy = Proxy();
    ASSERT_TRUE(proxy);
    proxy.Call("initData", Sample());
    EXPECT_EQ(log.Count("native called initData"), 1u);
    // No frame is stepped in between: called on the main thread, the proxy acts at once.
    EXPECT_TRUE(Data::TalvexDataManager::Instance()->IsLoaded);

    proxy.Call("setMonthlyPrice", 5149.0f);
    EXPECT_EQ(log.Count("native called setMonthlyPrice"), 1u);
    // The price passes through a double on its way; 5149 is exact in both types, so comparing for
    // equality is sound.
    EXPECT_EQ(monthlyPrices, (std::vector<float>{5149.0f}));

    proxy.Call("setCDNURL", "https://cdn.example.com/");
    EXPECT_EQ(TalvexStateManager::Instance()->CDNURL, "https://cdn.example.com/");

    // Cut off in the middle of the object, so it cannot be parsed.
    proxy.Call("initData", "{\"session\": ");
    // The count runs from the start of the test, so it also shows that the three good calls logged
    // no error.
    EXPECT_EQ(log.Count(LogLevel::Error), 1u) << "a broken document is one error line";
    EXPECT_EQ(Data::TalvexDataManager::Instance()->GetLocale(), "nb-NO") << "and the last good one stays";
}

TEST_F(AndroidFixture, AProxyCallFromAnotherThreadWaitsForTheMainThread) {
    LoadScene();
    Java::Object proxy = Proxy();
    std::thread other([&proxy] {
        proxy.Call("setCDNURL", "https://cdn.example.com/other/");
        // A native thread that has been attached to the JVM must detach before it ends.
        Java::DetachCurrentThread();
    });
    // Joining before any frame runs shows that the call returns without waiting for the main
    // thread; if it blocked until its work was done, this would hang.
    other.join();
    EXPECT_FALSE(TalvexStateManager::Instance()->CDNURL.has_value()) << "never beside the frame loop";
    // The frame step carries out the waiting call, on the thread that runs the loop.
    rt.Step(1.0f / 60);
    EXPECT_EQ(TalvexStateManager::Instance()->CDNURL, "https://cdn.example.com/other/");
}

}  // namespace
