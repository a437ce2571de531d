#include "bridges/TalvexAndroidBridge.h"

#ifdef TALVEX_HAS_JAVA
#include "Engine/Log.h"
#include "Engine/MainThread.h"
#include "Engine/Serialization.h"
#include "Engine/Statics.h"
#include "data/TalvexDataManager.h"

namespace Talvex::Bridges {

const std::string TalvexAndroidBridge::JAVA_OBJECT_QNAME = TALVEX_JAVA_OBJECT_QNAME;
const std::string TalvexAndroidBridge::PROXY_INTERFACE_QNAME = TALVEX_PROXY_INTERFACE_QNAME;

namespace {

// s_interface: one per runtime, so a host that restarts the module fetches it
// again, and nothing is left to free after the VM has gone.
Java::Object& Interface() {
    static Java::Object s_interface;
    static const bool registered = (Engine::Statics::Register([] { s_interface = Java::Object(); }), true);
    (void)registered;
    return s_interface;
}

std::string TextArg(const Java::Args& args) {
    if (args.empty()) return {};
    if (const auto* s = args[0].AsString()) return *s;
    return {};  // a Java null
}

float NumberArg(const Java::Args& args) {
    if (args.empty()) return 0.0f;
    const Java::Value& v = args[0];
    if (const auto* f = v.AsFloat()) return *f;
    if (const auto* d = v.AsDouble()) return static_cast<float>(*d);
    if (const auto* i = v.AsInt()) return static_cast<float>(*i);
    if (const auto* l = v.AsLong()) return static_cast<float>(*l);
    return 0.0f;
}

Data::TalvexDataManager* DataManager(const char* method) {
    auto* manager = Data::TalvexDataManager::Instance();
    if (!manager) Engine::Log::Warning(std::string("JavaProxy.") + method + ": no data manager in this build");
    return manager;
}

}  // namespace

// ---- proxy ----

TalvexAndroidBridge::JavaProxy::JavaProxy(TalvexAndroidBridge* bridge) : _bridge(bridge) {
    _proxy = Java::Proxy::Create(PROXY_INTERFACE_QNAME, [this](std::string_view method, const Java::Args& args) {
        return Dispatch(method, args);
    });
}

Java::Value TalvexAndroidBridge::JavaProxy::Dispatch(std::string_view method, const Java::Args& args) {
    if (method == "GetVersion") return GetVersion();
    // Everything else touches the configurator, which lives on the main thread:
    // a call from another thread is handed over to the next frame instead of
    // running beside the frame loop.
    std::function<void()> call;
    if (method == "initData") call = [this, json = TextArg(args)] { initData(json); };
    else if (method == "InitNewLocale") call = [this, json = TextArg(args)] { InitNewLocale(json); };
    else if (method == "setCDNURL") call = [this, url = TextArg(args)] { setCDNURL(url); };
    else if (method == "setMonthlyPrice") call = [this, price = NumberArg(args)] { setMonthlyPrice(price); };
    else {
        Engine::Log::Error("JavaProxy: the host called unknown method '" + Engine::Log::HostText(method) + "'");
        return nullptr;
    }
    if (Engine::MainThread::IsMainThread()) {
        call();
    } else {
        // The proxy may be gone by then: go through the bridge's handle.
        Engine::MainThread::Post([bridge = _bridge, call = std::move(call)] {
            if (bridge) call();
        });
    }
    return nullptr;
}

void TalvexAndroidBridge::JavaProxy::initData(const std::string& json) {
    Engine::Log::Info("native called initData");
    if (auto* manager = DataManager("initData")) manager->InitData(json);
}

void TalvexAndroidBridge::JavaProxy::InitNewLocale(const std::string& json) {
    Engine::Log::Info("native called InitNewLocale");
    if (auto* manager = DataManager("InitNewLocale")) manager->InitNewLocale(json);
}

void TalvexAndroidBridge::JavaProxy::setCDNURL(const std::string& url) {
    if (auto* bridge = _bridge.Get()) bridge->SetCDNURL(url);
}

void TalvexAndroidBridge::JavaProxy::setMonthlyPrice(float price) {
    Engine::Log::Info("native called setMonthlyPrice");
    if (auto* bridge = _bridge.Get()) bridge->SetMonthlyPrice(price);
}

// ---- transport ----

const Java::Object& TalvexAndroidBridge::JavaInterface() {
    Java::Object& s_interface = Interface();
    if (!s_interface) {
        if (Java::Class host = Java::Class::Find(JAVA_OBJECT_QNAME))
            s_interface = host.CallStatic<Java::Object>("getInstance");
    }
    return s_interface;
}

const char* TalvexAndroidBridge::JavaMethod(TalvexOutbound operation) {
    switch (operation) {
        case TalvexOutbound::OnOrbixStart: return "onOrbixStart";
        case TalvexOutbound::OnOrbixReady: return "onOrbixReady";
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
        case TalvexOutbound::OnOrbixDisplay:
        case TalvexOutbound::ChangeHostTheme:
        case TalvexOutbound::OnUnload: return nullptr;
    }
    return nullptr;
}

void TalvexAndroidBridge::Awake() {
    if (!Register()) return;
    s_androidInstance = this;
    // A transport installed over the component (tests, tools) carries the
    // traffic; the host is then not told about this one.
    if (TransportOverride()) return;
    _javaProxy = std::make_unique<JavaProxy>(this);
    JavaInterface().Call("registerOrbixProxy", Java::Args{_javaProxy->Proxy()});
}

void TalvexAndroidBridge::Deliver(const TalvexOutboundCall& call) {
    const char* method = JavaMethod(call.operation);
    if (!method) return;
    Java::Args args;
    args.reserve(call.args.size());
    for (const auto& a : call.args) {
        if (const auto* s = std::get_if<std::string>(&a)) args.emplace_back(*s);
        else args.emplace_back(std::get<std::int32_t>(a));  // boxed by the interop to java.lang.Integer
    }
    JavaInterface().Call(method, args);
}

}  // namespace Talvex::Bridges
#endif
