/*
 * Carries messages both ways between the configurator and its host. Inbound calls arrive by name
 * through the registered invokers, are converted to typed arguments and handed to a manager or a
 * service found at that moment; when none is there, the call is logged and dropped. Outbound
 * functions are static and all go through Send, which packs the operation with its arguments and
 * gives it to the installed override or, failing that, to the live bridge. OrbixStart ties the
 * bootstrap's events to outbound messages, and Init then announces the platform and asks the host
 * for data. RegisterInboundMessages has to run before a host can reach the bridge by name.
 */
#include "bridges/TalvexBridge.h"

#include <nlohmann/json.hpp>

#include "Engine/Log.h"
#include "Engine/Messages.h"
#include "Engine/Runtime.h"
#include "Engine/Serialization.h"
#include "bridges/BridgeServices.h"
#include "core/TalvexBootstrap.h"
#include "core/TalvexConstants.h"
#include "core/TalvexStateManager.h"
#include "data/TalvexDataManager.h"

namespace Talvex::Bridges {

namespace {

// Not owned. Whoever installs a transport must take it out again before destroying it, since every
// outbound call goes through this pointer.
ITalvexBridgeTransport* g_override = nullptr;

// Keys of the start-up subscriptions; static functions have no owner object.
const char g_subscriptionOwner = 0;
// Both keys share one address as their owner and differ by number, so the start and ready
// subscriptions can be removed independently. They must come out the same on each call, or Remove
// would not find what Add stored.
Engine::EventKey StartKey() { return Engine::EventKey::Tag(&g_subscriptionOwner, 1); }
Engine::EventKey ReadyKey() { return Engine::EventKey::Tag(&g_subscriptionOwner, 2); }

// Leaves one warning for a dropped inbound call, such as "TalvexBridge.InitData: no data manager
// in this build". Nothing is queued, so the host has to send the call again once the receiver
// exists.
void Unavailable(const char* operation, const char* provider) {
    Engine::Log::Warning(std::string("TalvexBridge.") + operation + ": no " + provider + " in this build");
}

// Looks the manager up anew on each call and logs when it is null, so callers need only test the
// pointer.
Data::TalvexDataManager* DataManager(const char* operation) {
    auto* manager = Data::TalvexDataManager::Instance();
    if (!manager) Unavailable(operation, "data manager");
    return manager;
}

TalvexStateManager* StateManager(const char* operation) {
    auto* manager = TalvexStateManager::Instance();
    if (!manager) Unavailable(operation, "state manager");
    return manager;
}

// Inbound operations a host reaches by name on the bridge's scene object. Only
// the bridge instance answers: a duplicate, or another host's transport on its
// way out, stays silent, so that no operation runs twice.
template <class Call>
void RegisterInbound(const std::string& method, Call call) {
    // The invoker outlives this call, so it holds its own copies of the callable and the name. A
    // target that is no bridge gives null from the cast and is refused; with no current instance,
    // a bridge is refused too, because its address cannot equal null.
    Engine::Messages::RegisterInvoker(method, [call, method](Engine::Object& target, const Engine::MessageArg& arg) {
        auto* bridge = dynamic_cast<TalvexBridge*>(&target);
        if (!bridge || bridge != TalvexBridge::Instance()) return false;
        call(*bridge, arg, method);
        return true;
    });
}


}  // namespace

// Names for the log, spelled as the enumerators. There is no default label, so a compiler that
// checks switches over enums can point out a new operation missing here; "?" is left for a value
// outside the enumerators.
const char* ToString(TalvexOutbound operation) {
    switch (operation) {
        case TalvexOutbound::OnOrbixStart: return "OnOrbixStart";
        case TalvexOutbound::OnOrbixReady: return "OnOrbixReady";
        case TalvexOutbound::OnOrbixDisplay: return "OnOrbixDisplay";
        case TalvexOutbound::RequestData: return "RequestData";
        case TalvexOutbound::RequestConfiguration: return "RequestConfiguration";
        case TalvexOutbound::OnUpdateConfig: return "OnUpdateConfig";
        case TalvexOutbound::OnClickID: return "OnClickID";
        case TalvexOutbound::OnShare: return "OnShare";
        case TalvexOutbound::OnSharePhoto: return "OnSharePhoto";
        case TalvexOutbound::OnTrack: return "OnTrack";
        case TalvexOutbound::OnToggleNativeMenu: return "OnToggleNativeMenu";
        case TalvexOutbound::OnTutorialDone: return "OnTutorialDone";
        case TalvexOutbound::RequestMonthlyPrice: return "RequestMonthlyPrice";
        case TalvexOutbound::OpenMonthlyPriceDisclaimerPopup: return "OpenMonthlyPriceDisclaimerPopup";
        case TalvexOutbound::ChangeHostTheme: return "ChangeHostTheme";
        case TalvexOutbound::OnUnload: return "OnUnload";
    }
    return "?";
}

// These strings are a contract with the host and can't be derived from ToString by lowering the
// first letter: OnShare becomes "onShare", but RequestData becomes "onRequestData". A new
// operation needs an entry in both switches.
const char* HostMessage(TalvexOutbound operation) {
    switch (operation) {
        case TalvexOutbound::OnOrbixStart: return "onOrbixStart";
        case TalvexOutbound::OnOrbixReady: return "onOrbixReady";
        case TalvexOutbound::OnOrbixDisplay: return "onOrbixDisplay";
        case TalvexOutbound::RequestData: return "onRequestData";
        case TalvexOutbound::RequestConfiguration: return "onRequestConfiguration";
        case TalvexOutbound::OnUpdateConfig: return "onUpdateConfig";
        case TalvexOutbound::OnClickID: return "onClickID";
        case TalvexOutbound::OnShare: return "onShare";
        case TalvexOutbound::OnSharePhoto: return "onSharePhoto";
        case TalvexOutbound::OnTrack: return "onTrack";
        case TalvexOutbound::OnToggleNativeMenu: return "onToggleNativeMenu";
        case TalvexOutbound::OnTutorialDone: return "onTutorialDone";
        case TalvexOutbound::RequestMonthlyPrice: return "onRequestMonthlyPrice";
        case TalvexOutbound::OpenMonthlyPriceDisclaimerPopup: return "onOpenMonthlyPriceDisclaimerPopup";
        case TalvexOutbound::ChangeHostTheme: return "onChangeHostTheme";
        case TalvexOutbound::OnUnload: return "onUnload";
    }
    return "?";
}

void TalvexBridge::RegisterInboundMessages() {
    using Engine::MessageArg;
    using Engine::Messages::ConvertArgument;
    RegisterInbound("InitData", [](TalvexBridge& b, const MessageArg& a, const std::string& m) {
        b.InitData(ConvertArgument<std::string>(a, m));
    });
    RegisterInbound("InitNewLocale", [](TalvexBridge& b, const MessageArg& a, const std::string& m) {
        b.InitNewLocale(ConvertArgument<std::string>(a, m));
    });
    RegisterInbound("LoadConfiguration", [](TalvexBridge& b, const MessageArg& a, const std::string& m) {
        b.LoadConfiguration(ConvertArgument<std::string>(a, m));
    });
    // A monthly price that is no number is not passed on as 0.
    RegisterInbound("SetMonthlyPrice", [](TalvexBridge& b, const MessageArg& a, const std::string& m) {
        if (const auto price = Engine::Messages::TryConvertArgument<float>(a, m)) b.SetMonthlyPrice(*price);
    });
    RegisterInbound("SetCDNURL", [](TalvexBridge& b, const MessageArg& a, const std::string& m) {
        b.SetCDNURL(ConvertArgument<std::string>(a, m));
    });
    RegisterInbound("SetIsMobileWebgl", [](TalvexBridge& b, const MessageArg& a, const std::string& m) {
        // The flag travels as an integer because a message carries a single simple argument;
        // SetIsMobileWebgl turns it into a bool.
        b.SetIsMobileWebgl(ConvertArgument<int>(a, m));
    });
    RegisterInbound("SetPixelRatio", [](TalvexBridge& b, const MessageArg& a, const std::string& m) {
        b.SetPixelRatio(ConvertArgument<float>(a, m));
    });
    RegisterInbound("SetOrientation", [](TalvexBridge& b, const MessageArg& a, const std::string& m) {
        b.SetOrientation(ConvertArgument<int>(a, m));
    });
    RegisterInbound("DoLoad", [](TalvexBridge& b, const MessageArg&, const std::string&) { b.DoLoad(); });
    RegisterInbound("DoUnload", [](TalvexBridge& b, const MessageArg&, const std::string&) { b.DoUnload(); });
    // A message has no reply channel: hosts that want the text call GetVersion
    // directly. Accepting the name keeps a web host's probe from logging an error.
    RegisterInbound("GetVersion", [](TalvexBridge& b, const MessageArg&, const std::string&) { (void)b.GetVersion(); });
}

void TalvexBridge::SpawnInit() {
    Engine::Services::Provide<IHostConnection>(*this, *this);
    // A separate member object serves this interface because the bridge's own RequestConfiguration
    // is static, and a static function cannot override a virtual one. The member lives exactly as
    // long as the bridge.
    Engine::Services::Provide<Data::IConfigurationRequester>(_requester, *this);
}

// ---- inbound ----

void TalvexBridge::InitData(const std::string& json) {
    if (auto* manager = DataManager("InitData")) manager->InitData(json);
}

void TalvexBridge::InitNewLocale(const std::string& json) {
    if (auto* manager = DataManager("InitNewLocale")) manager->InitNewLocale(json);
}

void TalvexBridge::LoadConfiguration(const std::string& json) {
    // Text that is not JSON at all is turned away here, with the place it broke, so that
    // nothing downstream starts applying half a configuration.
    try {
        // The parse is a check only: the document is thrown away and the original text is passed
        // on. Cut-off text such as {"a": is refused, while any well-formed value, even a bare 3,
        // gets through, so the restorer still has to check the structure.
        const auto document = nlohmann::json::parse(json);
        (void)document;
    } catch (const nlohmann::json::exception& e) {
        Engine::Log::Error(std::string("LoadConfiguration: the configuration is not valid JSON: ") + e.what());
        return;
    }
    if (auto* save = Engine::Services::Find<IConfigurationRestorer>()) save->LoadConfiguration(json);
    else Unavailable("LoadConfiguration", "save manager");
}

void TalvexBridge::SetMonthlyPrice(float monthlyPrice) {
    if (auto* pricing = Engine::Services::Find<IMonthlyPriceReceiver>()) pricing->SetMonthlyPrice(monthlyPrice);
    else Unavailable("SetMonthlyPrice", "pricing manager");
}

void TalvexBridge::SetCDNURL(const std::string& url) {
    if (auto* state = StateManager("SetCDNURL")) state->CDNURL = url;
}

void TalvexBridge::SetIsMobileWebgl(int isMobileWebgl) {
    // Exactly 1 means true; 0, 2 and -1 all give false.
    if (auto* state = StateManager("SetIsMobileWebgl")) state->IsMobileWebgl = isMobileWebgl == 1;
}

void TalvexBridge::SetPixelRatio(float ratio) {
    if (auto* screen = Engine::Services::Find<IPixelRatioReceiver>()) screen->SetDevicePixelRatio(ratio);
    else Unavailable("SetPixelRatio", "screen manager");
}

void TalvexBridge::SetOrientation(int) {}

void TalvexBridge::DoLoad() {
    if (auto* loader = Engine::Services::Find<IAppLoader>()) loader->LoadApp();
    else Unavailable("DoLoad", "scene loader");
}

// Hands over to the same loader as DoLoad. It does not itself send OnUnload to the host.
void TalvexBridge::DoUnload() {
    if (auto* loader = Engine::Services::Find<IAppLoader>()) loader->UnloadApp();
    else Unavailable("DoUnload", "scene loader");
}

// Gives an empty string, without a log line, when the settings are not there.
std::string TalvexBridge::GetVersion() const {
    const auto* constants = TalvexConstants::Constants();
    return constants ? constants->Debug.Version : std::string();
}

// ---- outbound ----

ITalvexBridgeTransport* TalvexBridge::ActiveTransport() {
    // The override wins even while a live bridge exists, which also makes it the one that answers
    // IsMobilePlatform.
    if (g_override) return g_override;
    return Instance();
}

// The transport replaced here is not remembered. A caller that wants to restore it must read
// TransportOverride first and install that again afterwards.
void TalvexBridge::SetTransportOverride(ITalvexBridgeTransport* transport) { g_override = transport; }

ITalvexBridgeTransport* TalvexBridge::TransportOverride() { return g_override; }

// Needs no bridge object, so it may be called at any time; with no transport the call is lost and
// only a debug line remains. The call object is a temporary that ends when Deliver returns, so a
// transport that needs it later must copy it, as TalvexRecordingTransport does.
void TalvexBridge::Send(TalvexOutbound operation, std::vector<TalvexHostArg> args) {
    if (auto* transport = ActiveTransport()) {
        transport->Deliver(TalvexOutboundCall{operation, std::move(args)});
    } else {
        Engine::Log::Debug(std::string("TalvexBridge.") + ToString(operation) + ": no bridge to carry it");
    }
}

void TalvexBridge::OnOrbixStart() { Send(TalvexOutbound::OnOrbixStart); }
void TalvexBridge::OnOrbixReady() { Send(TalvexOutbound::OnOrbixReady); }
void TalvexBridge::OnOrbixDisplay() { Send(TalvexOutbound::OnOrbixDisplay); }
void TalvexBridge::RequestData() { Send(TalvexOutbound::RequestData); }
void TalvexBridge::RequestConfiguration() { Send(TalvexOutbound::RequestConfiguration); }
void TalvexBridge::OnUpdateConfig(const std::string& config) { Send(TalvexOutbound::OnUpdateConfig, {config}); }
// Arguments reach the host by position, without names: OnClickID("a", "b") is delivered as {"a",
// "b"}. Changing the order here changes what the host reads.
void TalvexBridge::OnClickID(const std::string& ID, const std::string& data) {
    Send(TalvexOutbound::OnClickID, {ID, data});
}
void TalvexBridge::OnShare(const std::string& service) { Send(TalvexOutbound::OnShare, {service}); }
void TalvexBridge::OnSharePhoto(const std::string& imageData, const std::string& service) {
    Send(TalvexOutbound::OnSharePhoto, {imageData, service});
}
// Four texts are sent each time, empty ones included, so that each keeps its position.
void TalvexBridge::OnTrack(const std::string& cat, const std::string& action, const std::string& label,
                           const std::string& value) {
    Send(TalvexOutbound::OnTrack, {cat, action, label, value});
}
void TalvexBridge::OnToggleNativeMenu(int show) {
    // The cast picks the integer alternative of TalvexHostArg. The value goes out as given and is
    // not reduced to 0 or 1.
    Send(TalvexOutbound::OnToggleNativeMenu, {static_cast<std::int32_t>(show)});
}
void TalvexBridge::OnTutorialDone() { Send(TalvexOutbound::OnTutorialDone); }
void TalvexBridge::RequestMonthlyPrice() { Send(TalvexOutbound::RequestMonthlyPrice); }
void TalvexBridge::OpenMonthlyPriceDisclaimerPopup() { Send(TalvexOutbound::OpenMonthlyPriceDisclaimerPopup); }
void TalvexBridge::ChangeHostTheme(const std::string& ThemeID) { Send(TalvexOutbound::ChangeHostTheme, {ThemeID}); }
void TalvexBridge::OnUnload() { Send(TalvexOutbound::OnUnload); }

// Answers false when there is no transport at all.
bool TalvexBridge::IsMobilePlatform() {
    auto* transport = ActiveTransport();
    return transport && transport->ReportsMobilePlatform();
}

// ---- start-up ----

void TalvexBridge::OrbixStart() {
    // Removing before adding keeps a repeated run from stacking handlers: the second run takes out
    // the first one's handler and puts in its own, so one start event still sends one
    // OnOrbixStart.
    TalvexBootstrap::Start.Remove(StartKey());
    // The handler captures nothing and so depends on no particular bridge; the transport is chosen
    // when the event fires.
    TalvexBootstrap::Start.Add(StartKey(), [] { OnOrbixStart(); });
    TalvexBootstrap::Ready.Remove(ReadyKey());
    TalvexBootstrap::Ready.Add(ReadyKey(), [] { OnOrbixReady(); });
}

Engine::Routine TalvexBridge::Init() {
    // A missing tutorial service is passed over quietly and leaves the flag false, so a later run
    // of Init could still subscribe. The flag keeps a repeated run from subscribing twice.
    if (auto* tutorial = Engine::Services::Find<ITutorialEvents>(); tutorial && !_tutorialSubscribed) {
        tutorial->SubscribeTutorialDone(Engine::EventKey::Tag(this), [] { OnTutorialDone(); });
        _tutorialSubscribed = true;
    }
    // Overwrites the setting in both directions, so a host that is not mobile clears it. This
    // comes before RequestData because a transport may reach the host within that call, and an
    // answer arriving at once should find the flag already set.
    if (auto* constants = TalvexConstants::Constants()) constants->Debug.ForceMobile = IsMobilePlatform();
    RequestData();
    co_return;
}

void TalvexBridge::OnDestroy() {
    // The service is looked up again instead of being kept from Init, as it may have gone first;
    // then there is nothing to unsubscribe from. The key must be built from this same object, as
    // in Init, to match the subscription.
    if (auto* tutorial = Engine::Services::Find<ITutorialEvents>(); tutorial && _tutorialSubscribed)
        tutorial->UnsubscribeTutorialDone(Engine::EventKey::Tag(this));
    _tutorialSubscribed = false;
}

}  // namespace Talvex::Bridges
