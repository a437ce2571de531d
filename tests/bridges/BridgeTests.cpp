// The bridge protocol against a recording transport: inbound operations by
// name, outbound operations and their arguments, the start-up conversation,
// bad host input, and the transports that remove themselves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Messages.h"
#include "Engine/Resources.h"
#include "Engine/Runtime.h"
#include "Engine/Scene.h"
#include "Engine/Services.h"
#include "bridges/BridgeServices.h"
#include "bridges/TalvexBridge.h"
#include "support/ProductStandIn.h"
#include "bridges/TalvexInactiveBridges.h"
#include "bridges/TalvexRecordingTransport.h"
#include "core/TalvexBootstrap.h"
#include "core/TalvexConstants.h"
#include "core/TalvexStateManager.h"
#include "data/TalvexDataManager.h"

using namespace Talvex;
using namespace Talvex::Bridges;
using Engine::LogLevel;

namespace {

// Binary mode keeps the bytes as they are on disk, without newline translation. A file that cannot
// be opened gives an empty string, not an error, so a wrong samples directory shows up later as a
// document that does not parse.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Read from disk on the first call and kept for the rest of the process, so the returned reference
// stays valid from one test to the next.
const std::string& SampleDocument() {
    static const std::string doc = ReadFile(std::filesystem::path(TALVEX_SAMPLES_DIR) / "data-nb-NO.json");
    return doc;
}

// A transport component of its own, for the cases without an installed override.
class TestBridge : public TalvexBridge {
public:
    // Kept in order of delivery, so a test can check the sequence as well as the content.
    std::vector<TalvexOutboundCall> delivered;
    // Read again at every platform query, so a test can switch the answer while the bridge is
    // alive.
    bool mobile = false;
    void Deliver(const TalvexOutboundCall& call) override { delivered.push_back(call); }
    bool ReportsMobilePlatform() const override { return mobile; }
};

// The subsystems behind the bridge, recording what reaches them.
struct BridgeTargets : IConfigurationRestorer, IMonthlyPriceReceiver, IPixelRatioReceiver, IAppLoader, ITutorialEvents {
    // One entry per call: the operation's name, then a space and the argument if there is one.
    // Comparing the whole vector therefore checks order, arguments and the absence of further
    // calls.
    std::vector<std::string> calls;
    Engine::Event<> tutorialDone;
    void LoadConfiguration(std::string_view json) override { calls.push_back("LoadConfiguration " + std::string(json)); }
    void SetMonthlyPrice(double p) override { calls.push_back("SetMonthlyPrice " + Num(p)); }
    void SetDevicePixelRatio(float r) override { calls.push_back("SetDevicePixelRatio " + Num(r)); }
    void LoadApp() override { calls.push_back("LoadApp"); }
    void UnloadApp() override { calls.push_back("UnloadApp"); }
    // Connects straight to the public event, so a test can raise it and can also count how many
    // subscriptions the bridge holds.
    Engine::Connection SubscribeTutorialDone(const Engine::EventKey& k, std::function<void()> h) override {
        return tutorialDone.Connect(k, std::move(h));
    }
    // Default stream formatting gives six significant digits and drops trailing zeros: 4999.5
    // becomes "4999.5" and 2.0 becomes "2". A value with more digits is rounded, 12345.67 to
    // "12345.7", so expected strings must be written in that form.
    static std::string Num(double v) {
        std::ostringstream s;
        s << v;
        return s.str();
    }
};

// GoogleTest builds a new fixture for every test, so recorded calls start empty. Members are built
// in declaration order and destroyed in reverse, which makes the order of the fields below part of
// the setup.
struct BridgeFixture : ::testing::Test {
    BridgeTargets targets;  // before the runtime: the bridge asks for them while it is torn down
    Engine::Runtime rt{Engine::RuntimeOptions{TALVEX_CONTENT_DIR}};
    // Declared after the runtime, so it is built once the runtime stands and is gone before the
    // runtime is torn down.
    Engine::LogCapture log;
    std::vector<std::string>& services = targets.calls;  // calls that reached the subsystems behind the bridge
    Engine::Event<>& tutorialDone = targets.tutorialDone;
    // Not owned: SetUp moves the object into the engine's resources and keeps this pointer to it,
    // so that a test can change settings while the application runs.
    TalvexConstantsData* constants = nullptr;

    void SetUp() override {
        auto c = std::make_unique<TalvexConstantsData>();
        c->Debug.Version = "v-test-42";
        // The move leaves c empty, so the pointer has to come from what Add returns. The resource
        // must be in place before the settings are read on the next line.
        constants = static_cast<TalvexConstantsData*>(Engine::Resources::Add("Data/Constants", std::move(c)));
        TalvexConstants::Constants();  // the application reads its settings early

        // One object stands behind five interfaces. The template argument names the interface it
        // is registered under, which lets a test withdraw one of them and leave the others in
        // place.
        Engine::Services::Provide<IConfigurationRestorer>(targets);
        Engine::Services::Provide<IMonthlyPriceReceiver>(targets);
        Engine::Services::Provide<IPixelRatioReceiver>(targets);
        Engine::Services::Provide<IAppLoader>(targets);
        Engine::Services::Provide<ITutorialEvents>(targets);
    }

    // The one line each for interfaces that the small scene's managers ask for and nobody provides.
    std::size_t MissingServiceNotes() const { return log.Count("No service provides"); }

    static std::string Num(float v) {
        std::ostringstream s;
        s << v;
        return s.str();
    }

    // The configurator scene in small: the managers and the bridge object.
    void StartScene(bool withBridge = true) {
        // The flag is captured by value, because the builder is stored under the scene's name and
        // runs when the scene is started, not here.
        Engine::SceneManager::RegisterScene("BridgeTest", [withBridge](Engine::Scene& scene) {
            auto* managers = scene.CreateObject("Managers");
            managers->AddComponent<Data::TalvexDataManager>()->SetInitPriority(100);
            managers->AddComponent<TalvexStateManager>()->SetInitPriority(95);
            if (withBridge) scene.CreateObject("Bridge")->AddComponent<TestBridge>()->SetInitPriority(90);
            Testing::AddProductStandIn(scene);
        });
        // ASSERT macros return from the function they stand in, so this helper has to return void.
        ASSERT_TRUE(rt.StartApplication("BridgeTest"));
    }
    // A message is queued and handled in a frame, so the step makes sure the operation has run by
    // the time this returns. It addresses the object named "Bridge", which exists once StartScene
    // has run. Without an argument an empty one is sent.
    void Send(const std::string& method, Engine::MessageArg arg = {}) {
        Engine::Messages::Send("Bridge", method, std::move(arg));
        rt.Step(1.0f / 60);
    }
    // This and DataManager dereference the instance unchecked, so call them after StartScene has
    // created the managers.
    TalvexStateManager& State() { return *TalvexStateManager::Instance(); }
    Data::TalvexDataManager& DataManager() { return *Data::TalvexDataManager::Instance(); }
};

// ---- inbound ----

struct InboundCase {
    const char* method;
    Engine::MessageArg arg;
    // The exact calls expected; an empty list means that nothing may reach the subsystems.
    std::vector<std::string> services;
    // An empty optional means the row says nothing about this value, which is different from
    // expecting false. The same holds for cdnUrl.
    std::optional<bool> isMobileWebgl;
    std::optional<std::string> cdnUrl;
};

TEST_F(BridgeFixture, InboundOperationsReachTheirTargetsByName) {
    const InboundCase cases[] = {
        {"SetIsMobileWebgl", 1, {}, true, std::nullopt},
        {"SetIsMobileWebgl", 2, {}, false, std::nullopt},
        {"SetIsMobileWebgl", 0, {}, false, std::nullopt},
        {"SetIsMobileWebgl", std::string("1"), {}, true, std::nullopt},  // a web host sends text
        {"SetCDNURL", std::string("https://cdn.example.com/talvex/"), {}, std::nullopt,
         "https://cdn.example.com/talvex/"},
        {"SetMonthlyPrice", 4999.5f, {"SetMonthlyPrice 4999.5"}, std::nullopt, std::nullopt},
        {"SetPixelRatio", 2.0f, {"SetDevicePixelRatio 2"}, std::nullopt, std::nullopt},
        {"LoadConfiguration", std::string(R"({"configuration":[{"id":"trim-t2"}],"plateName":null})"),
         {R"(LoadConfiguration {"configuration":[{"id":"trim-t2"}],"plateName":null})"}, std::nullopt,
         std::nullopt},
        {"DoLoad", {}, {"LoadApp"}, std::nullopt, std::nullopt},
        {"DoUnload", {}, {"UnloadApp"}, std::nullopt, std::nullopt},
    };
    // Built before the scene, so the start-up's own messages go to this recorder as well and not
    // to the bridge component.
    TalvexRecordingTransport host;
    StartScene();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        // A row that expects true starts from false, and one that expects false, such as argument
        // 2, starts from true. Rows without an expectation start from true, and the value is not
        // checked.
        State().IsMobileWebgl = !c.isMobileWebgl.value_or(false);  // so that every row must change it
        services.clear();
        Send(c.method, c.arg);
        EXPECT_EQ(services, c.services);
        if (c.isMobileWebgl) {
            EXPECT_EQ(State().IsMobileWebgl, *c.isMobileWebgl);
        }
        if (c.cdnUrl) {
            EXPECT_EQ(State().CDNURL, c.cdnUrl);
        }
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    // Every warning must be one of the notes about missing services, so the operations themselves
    // add none.
    EXPECT_EQ(log.Count(LogLevel::Warning), MissingServiceNotes()) << "the small scene has no configuration manager";
}

// Web hosts send numbers as text; text that is no number is one error line naming the
// operation and the text, and never a 0 passed on.
TEST_F(BridgeFixture, NumbersSentAsTextThatAreNoNumbersAreLoggedAndTheMonthlyPriceIsNotPassedOn) {
    TalvexRecordingTransport host;
    StartScene();
    // "12abc" is there because a parser that stops at the first bad character would accept it as
    // 12. The empty and the blank text must not count as 0 either.
    for (const char* text : {"abc", "12abc", "", " "}) {
        SCOPED_TRACE(text);
        services.clear();
        // Clearing for each text removes the start-up's lines and those of the previous round, so
        // the counts below belong to one message.
        log.Clear();
        Send("SetMonthlyPrice", std::string(text));
        EXPECT_TRUE(services.empty());
        EXPECT_EQ(log.Count(LogLevel::Error), 1u);
        EXPECT_EQ(log.Count("'SetMonthlyPrice'"), 1u);
        log.Clear();
        Send("SetIsMobileWebgl", std::string(text));
        EXPECT_EQ(log.Count(LogLevel::Error), 1u);
        EXPECT_EQ(log.Count("'SetIsMobileWebgl'"), 1u);
    }
    services.clear();
    // Spaces around a number are accepted. Coming after the bad texts, this also shows that
    // earlier errors do not stop later messages.
    Send("SetMonthlyPrice", std::string(" 4999.5 "));
    EXPECT_EQ(services, (std::vector<std::string>{"SetMonthlyPrice 4999.5"}));
}

TEST_F(BridgeFixture, SetOrientationHasNoEffect) {
    TalvexRecordingTransport host;
    StartScene();
    // Lets the start-up messages go out before the recorder and the log are cleared; otherwise
    // they would be taken for effects of SetOrientation.
    rt.StepFrames(3);
    host.Clear();
    log.Clear();
    // Both values are set on purpose, so that an operation falling back to other values would be
    // noticed.
    State().IsMobileWebgl = true;
    State().CDNURL = "https://cdn.example.com/";
    const bool forceMobile = constants->Debug.ForceMobile;
    for (int arg : {0, 1, 7}) {
        Send("SetOrientation", arg);
        EXPECT_TRUE(State().IsMobileWebgl);
        EXPECT_EQ(State().CDNURL, "https://cdn.example.com/");
        EXPECT_EQ(constants->Debug.ForceMobile, forceMobile);
    }
    EXPECT_TRUE(services.empty());
    EXPECT_TRUE(host.Calls().empty());
    // An unknown method would log an error, so an empty log shows that the operation is found by
    // name and does nothing.
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(BridgeFixture, InitDataThatDoesNotParseLogsOneLineThenAValidDocumentLoads) {
    TalvexRecordingTransport host;
    StartScene();
    Send("InitData", std::string(R"({"session": {"user": )"));
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_FALSE(DataManager().IsLoaded);
    Send("InitData", SampleDocument());
    // The log is not cleared in between, so a count still at 1 means the valid document added no
    // error.
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(DataManager().IsLoaded);
    EXPECT_EQ(DataManager().GetLocale(), "nb-NO");
}

TEST_F(BridgeFixture, LoadConfigurationThatDoesNotParseLogsOneLineAndIsNotPassedOn) {
    TalvexRecordingTransport host;
    StartScene();
    // A document cut short, an empty text and plain words. The services list is not cleared in the
    // loop, so the check after it covers all three.
    for (const char* bad : {R"({"configuration": [)", "", "plate AB 12345"}) {
        SCOPED_TRACE(bad);
        log.Clear();
        Send("LoadConfiguration", std::string(bad));
        EXPECT_EQ(log.Count(LogLevel::Error), 1u);
        EXPECT_TRUE(log.Contains("LoadConfiguration"));
    }
    EXPECT_TRUE(services.empty());
}

TEST_F(BridgeFixture, MessagesToAnUnknownObjectOrMethodLogOneLine) {
    TalvexRecordingTransport host;
    StartScene();
    // Sent directly because the Send helper addresses "Bridge". The error counts below add up: one
    // for the unknown object, then a second for the unknown method.
    Engine::Messages::Send("NoSuchObject", "InitData", SampleDocument());
    rt.Step(1.0f / 60);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    Send("InitDocument", SampleDocument());
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
    EXPECT_FALSE(DataManager().IsLoaded);
    Send("SetIsMobileWebgl", 1);
    EXPECT_TRUE(State().IsMobileWebgl) << "the module keeps working";
}

TEST_F(BridgeFixture, AnOperationWhoseSubsystemIsMissingWarnsAndChangesNothing) {
    TalvexRecordingTransport host;
    // Withdrawn before the scene starts, so the bridge never finds these two, while the other
    // three interfaces stay provided.
    Engine::Services::Withdraw<IMonthlyPriceReceiver>(targets);
    Engine::Services::Withdraw<IAppLoader>(targets);
    StartScene();
    Send("SetMonthlyPrice", 3999.0f);
    Send("DoUnload");
    // The scene's own notes are subtracted, which leaves one warning for each of the two
    // operations.
    EXPECT_EQ(log.Count(LogLevel::Warning) - MissingServiceNotes(), 2u);
    EXPECT_TRUE(log.Contains("SetMonthlyPrice"));
    EXPECT_TRUE(log.Contains("DoUnload"));
    EXPECT_TRUE(services.empty());
}

TEST_F(BridgeFixture, GetVersionIsTheSettingsVersion) {
    StartScene();
    EXPECT_EQ(TalvexBridge::Instance()->GetVersion(), "v-test-42");
    // Changed after the start: the version has to be read from the settings at each call and not
    // kept from the first one.
    constants->Debug.Version = "v2031-01-01_release";
    EXPECT_EQ(TalvexBridge::Instance()->GetVersion(), "v2031-01-01_release");
    Send("GetVersion");
    EXPECT_EQ(log.Count(LogLevel::Error), 0u) << "a host may probe it by name";
}

// ---- outbound ----

struct OutboundCase {
    // Holds either the static function itself or a lambda that supplies its arguments.
    std::function<void()> send;
    TalvexOutboundCall expected;
};

TEST_F(BridgeFixture, OutboundOperationsCarryTheirArgumentsInOrder) {
    using O = TalvexOutbound;
    // An empty string is still an argument: OnShare("") must arrive with one empty text, not with
    // an empty list, and OnTrack must carry four values even when the last is empty.
    const std::vector<OutboundCase> cases = {
        {TalvexBridge::OnOrbixStart, {O::OnOrbixStart, {}}},
        {TalvexBridge::OnOrbixReady, {O::OnOrbixReady, {}}},
        {TalvexBridge::OnOrbixDisplay, {O::OnOrbixDisplay, {}}},
        {TalvexBridge::RequestData, {O::RequestData, {}}},
        {TalvexBridge::RequestConfiguration, {O::RequestConfiguration, {}}},
        {[] { TalvexBridge::OnUpdateConfig(R"({"configuration":[]})"); },
         {O::OnUpdateConfig, {std::string(R"({"configuration":[]})")}}},
        {[] { TalvexBridge::OnClickID("button-save", "{}"); },
         {O::OnClickID, {std::string("button-save"), std::string("{}")}}},
        {[] { TalvexBridge::OnShare(""); }, {O::OnShare, {std::string()}}},
        {[] { TalvexBridge::OnSharePhoto("iVBORw0KGgo=", "download"); },
         {O::OnSharePhoto, {std::string("iVBORw0KGgo="), std::string("download")}}},
        {[] { TalvexBridge::OnTrack("Navigation", "Step Change", "Farge Ocean Blue", ""); },
         {O::OnTrack,
          {std::string("Navigation"), std::string("Step Change"), std::string("Farge Ocean Blue"), std::string()}}},
        {[] { TalvexBridge::OnToggleNativeMenu(1); }, {O::OnToggleNativeMenu, {std::int32_t{1}}}},
        {[] { TalvexBridge::OnToggleNativeMenu(0); }, {O::OnToggleNativeMenu, {std::int32_t{0}}}},
        {TalvexBridge::OnTutorialDone, {O::OnTutorialDone, {}}},
        {TalvexBridge::RequestMonthlyPrice, {O::RequestMonthlyPrice, {}}},
        {TalvexBridge::OpenMonthlyPriceDisclaimerPopup, {O::OpenMonthlyPriceDisclaimerPopup, {}}},
        {[] { TalvexBridge::ChangeHostTheme("dark-theme"); }, {O::ChangeHostTheme, {std::string("dark-theme")}}},
        {TalvexBridge::OnUnload, {O::OnUnload, {}}},
    };
    // No scene is started here: with a recorder in place the static functions deliver without a
    // bridge component.
    TalvexRecordingTransport host;
    for (const auto& c : cases) {
        SCOPED_TRACE(ToString(c.expected.operation));
        host.Clear();
        c.send();
        // ASSERT and not EXPECT, because the next line reads the first element.
        ASSERT_EQ(host.Calls().size(), 1u);
        EXPECT_EQ(host.Calls()[0], c.expected);
    }
}

TEST_F(BridgeFixture, WithoutAnOverrideTheBridgeComponentCarriesTheMessages) {
    TalvexBridge::OnShare("mail");  // neither a bridge nor an override: dropped quietly
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    StartScene();
    rt.StepFrames(3);
    // Instance gives the base type, and the delivered list belongs to the test's own class.
    auto* bridge = dynamic_cast<TestBridge*>(TalvexBridge::Instance());
    ASSERT_NE(bridge, nullptr);
    ASSERT_EQ(bridge->delivered.size(), 2u) << "the start-up's own messages";
    EXPECT_EQ(bridge->delivered[0].operation, TalvexOutbound::OnOrbixStart);
    EXPECT_EQ(bridge->delivered[1].operation, TalvexOutbound::RequestData);
    bridge->delivered.clear();
    {
        // The override lasts as long as this object. When the block ends, messages go to the
        // bridge component again, as "facebook" shows.
        TalvexRecordingTransport host;
        TalvexBridge::OnShare("twitter");
        EXPECT_EQ(host.Count(TalvexOutbound::OnShare), 1u);
        EXPECT_TRUE(bridge->delivered.empty());
    }
    TalvexBridge::OnShare("facebook");
    ASSERT_EQ(bridge->delivered.size(), 1u);
    EXPECT_EQ(bridge->delivered[0], (TalvexOutboundCall{TalvexOutbound::OnShare, {std::string("facebook")}}));
    bridge->mobile = true;
    EXPECT_TRUE(TalvexBridge::IsMobilePlatform());
}

// ---- start-up ----

class StartUpFixture : public BridgeFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(StartUpFixture, TheHostHearsStartThenRequestDataThenReady) {
    const bool mobileHost = GetParam();
    TalvexRecordingTransport host(mobileHost);
    // Set to the opposite of the expected answer, so that the check further down passes only if
    // the start-up has changed it.
    constants->Debug.ForceMobile = !mobileHost;
    TalvexBridge::OrbixStart();  // run again, as a second application start would: still one subscription
    StartScene();
    rt.StepFrames(5);
    using O = TalvexOutbound;
    EXPECT_EQ(host.Operations(), (std::vector<O>{O::OnOrbixStart, O::RequestData}));
    EXPECT_EQ(constants->Debug.ForceMobile, mobileHost) << "forced to the transport's answer";
    // A handheld device counts as mobile even when the host says it is not, so the expectation
    // depends on the machine running the test.
    EXPECT_EQ(State().IsMobilePlatform(), mobileHost || rt.Platform().isHandheld);
    // Half a second of frames at 60 per second, to show that readiness is not reached by waiting.
    rt.StepFrames(30);
    EXPECT_EQ(host.Count(O::OnOrbixReady), 0u) << "waits for the document";
    Send("InitData", SampleDocument());
    rt.StepFrames(5);
    EXPECT_EQ(host.Operations(), (std::vector<O>{O::OnOrbixStart, O::RequestData, O::OnOrbixReady}));
    EXPECT_TRUE(TalvexBootstrap::InitCompleted());

    // A restart of the start-up (the scene loader's reload) drops the start and ready subscriptions.
    host.Clear();
    TalvexBootstrap::Reload();
    rt.StepFrames(10);
    EXPECT_EQ(host.Count(O::OnOrbixStart), 0u);
    EXPECT_EQ(host.Count(O::OnOrbixReady), 0u);
}

INSTANTIATE_TEST_SUITE_P(MobileAndDesktopHosts, StartUpFixture, ::testing::Bool());

TEST_F(BridgeFixture, TutorialDoneReachesTheHostWhileTheBridgeLives) {
    TalvexRecordingTransport host;
    StartScene();
    rt.StepFrames(5);
    // Exactly one subscription, since a second would send the host the message twice. It also
    // proves that the zero at the end comes from the removal.
    ASSERT_EQ(tutorialDone.Count(), 1u);
    tutorialDone.Raise();
    EXPECT_EQ(host.Count(TalvexOutbound::OnTutorialDone), 1u);
    // Destroying the object has to end the subscription, or a later Raise would call into a bridge
    // that no longer exists.
    Engine::DestroyImmediate(TalvexBridge::Instance()->GetGameObject());
    EXPECT_EQ(tutorialDone.Count(), 0u);
}

// ---- transports of other hosts ----

TEST_F(BridgeFixture, OtherHostsTransportsRemoveThemselves) {
    // The active transport stands third among four, so it cannot win just by being first or last
    // on the object.
    Engine::SceneManager::RegisterScene("Transports", [](Engine::Scene& scene) {
        auto* all = scene.CreateObject("Bridge");
        all->AddComponent<TalvexIOSBridge>();
        all->AddComponent<TalvexReactBridge>();
        all->AddComponent<TestBridge>();
        all->AddComponent<TalvexEditorBridge>();
        auto* inactive = scene.CreateObject("Inactive");
        inactive->AddComponent<TalvexEditorBridge>();
        inactive->AddComponent<TalvexIOSBridge>();
    });
    ASSERT_NE(Engine::SceneManager::LoadScene("Transports"), nullptr);
    // Removals take effect at the end of a frame, so one step is needed before components are
    // counted.
    rt.Step(1.0f / 60);
    auto* bridge = Engine::FindGameObject("Bridge");
    ASSERT_NE(bridge, nullptr);
    EXPECT_EQ(bridge->Components().size(), 1u);
    EXPECT_NE(dynamic_cast<TestBridge*>(TalvexBridge::Instance()), nullptr);
    EXPECT_TRUE(Engine::FindGameObject("Inactive")->Components().empty());

    // The object itself is still there but has no components, so the message finds its target and
    // no method, which is one error.
    Engine::Messages::Send("Inactive", "SetIsMobileWebgl", 1);
    rt.Step(1.0f / 60);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u) << "nothing there answers the bridge's operations";
}

// A transport that is removing itself is still on the object until the end of the
// frame; a message drained in that frame must reach the active transport alone, or
// the host's operation would run once per transport on the object.
TEST_F(BridgeFixture, ATransportBeingRemovedDoesNotAnswerInItsLastFrame) {
    // Transports that remove themselves stand both before and after the active one, so the result
    // does not depend on the order of components.
    Engine::SceneManager::RegisterScene("Transports", [](Engine::Scene& scene) {
        auto* all = scene.CreateObject("Bridge");
        all->AddComponent<TalvexIOSBridge>();
        all->AddComponent<TestBridge>();
        all->AddComponent<TalvexReactBridge>();
        all->AddComponent<TalvexEditorBridge>();
    });
    ASSERT_NE(Engine::SceneManager::LoadScene("Transports"), nullptr);
    ASSERT_EQ(Engine::FindGameObject("Bridge")->Components().size(), 4u) << "removals wait for the end of the next frame";
    // Queued for that frame's first phase.
    Engine::Messages::Send("Bridge", "LoadConfiguration", std::string(R"({"features":[]})"));
    Engine::Messages::Send("Bridge", "DoLoad");
    // Both messages are handled at the start of this frame, while all four components are present,
    // and the removals follow at its end.
    rt.Step(1.0f / 60);
    // One entry per message, in the order sent. A second transport answering would add entries of
    // its own.
    EXPECT_EQ(services, (std::vector<std::string>{R"(LoadConfiguration {"features":[]})", "LoadApp"}));
    EXPECT_EQ(Engine::FindGameObject("Bridge")->Components().size(), 1u);
}

}  // namespace
