#include "bridges/TalvexAndroidBridge.h"

#ifdef TALVEX_HAS_JAVA
#include <optional>

#include "Engine/Log.h"
#include "Engine/MainThread.h"
#include "Engine/Serialization.h"
#include "Engine/Statics.h"
#include "Java/Jvm.h"
#include "core/TalvexConstants.h"
#include "data/TalvexDataManager.h"

namespace Talvex::Bridges {

const std::string TalvexAndroidBridge::JAVA_OBJECT_QNAME = TALVEX_JAVA_OBJECT_QNAME;
const std::string TalvexAndroidBridge::PROXY_INTERFACE_QNAME = TALVEX_PROXY_INTERFACE_QNAME;

namespace {

// s_interface: one per runtime, so a host that restarts the module fetches it
// again, and nothing is left to free after the VM has gone.
Java::Object& Interface() {
    // The registered hook puts an empty object back, which makes the next JavaInterface call look
    // the host up again. The second static exists to run that registration a single time.
    static Java::Object s_interface;
    static const bool registered = (Engine::Statics::Register([] { s_interface = Java::Object(); }), true);
    (void)registered;
    return s_interface;
}

// A missing argument, a Java null and a value that is no string all come out as empty text.
std::string TextArg(const Java::Args& args) {
    if (args.empty()) return {};
    if (const auto* s = args[0].AsString()) return *s;
    return {};  // a Java null
}

// Takes whichever numeric type the host sent, trying float, double, int and long in turn; anything
// else gives 0. An Integer 49 becomes 49.0f, while whole numbers above 16777216 may be rounded, as
// a float holds 24 significant bits.
float NumberArg(const Java::Args& args) {
    if (args.empty()) return 0.0f;
    const Java::Value& v = args[0];
    if (const auto* f = v.AsFloat()) return *f;
    if (const auto* d = v.AsDouble()) return static_cast<float>(*d);
    if (const auto* i = v.AsInt()) return static_cast<float>(*i);
    if (const auto* l = v.AsLong()) return static_cast<float>(*l);
    return 0.0f;
}

// Whether the host declares "onOrbixDisplay", asked once per runtime: the notice is newer than
// the host interface, and an app built before it must not get an error line each start.
std::optional<bool>& DisplayDeclared() {
    static std::optional<bool> declared;
    static const bool registered = (Engine::Statics::Register([] { declared.reset(); }), true);
    (void)registered;
    return declared;
}

Data::TalvexDataManager* DataManager(const char* method) {
    auto* manager = Data::TalvexDataManager::Instance();
    if (!manager) Engine::Log::Warning(std::string("JavaProxy.") + method + ": no data manager in this build");
    return manager;
}

}  // namespace

// ---- proxy ----

TalvexAndroidBridge::JavaProxy::JavaProxy(TalvexAndroidBridge* bridge) : _bridge(bridge) {
    // The callback captures this, so the JavaProxy must stay at its address; the bridge holds it
    // in a unique_ptr, which never moves the object itself.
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

std::string TalvexAndroidBridge::JavaProxy::GetVersion() const {
    // The host may ask from any thread: there only a settings asset already loaded is read.
    if (!Engine::MainThread::IsMainThread() && !TalvexConstants::IsInit()) return {};
    const auto* constants = TalvexConstants::Constants();
    return constants ? constants->Debug.Version : std::string();
}

// ---- transport ----

bool TalvexAndroidBridge::HostDeclares(const char* name) {
    const Java::Object& host = JavaInterface();
    JNIEnv* env = host ? Java::Env() : nullptr;
    if (!env) return false;
    jclass cls = env->GetObjectClass(host.Get());
    const jmethodID method = cls ? env->GetMethodID(cls, name, "()V") : nullptr;
    // A missing method raises NoSuchMethodError, which is the answer here, not a fault.
    if (env->ExceptionCheck()) env->ExceptionClear();
    if (cls) env->DeleteLocalRef(cls);
    return method != nullptr;
}

const Java::Object& TalvexAndroidBridge::JavaInterface() {
    Java::Object& s_interface = Interface();
    // A lookup that fails leaves the object empty, so the next call tries again; a successful one
    // is reused.
    if (!s_interface) {
        if (Java::Class host = Java::Class::Find(JAVA_OBJECT_QNAME))
            s_interface = host.CallStatic<Java::Object>("getInstance");
    }
    return s_interface;
}

const char* TalvexAndroidBridge::JavaMethod(TalvexOutbound operation) {
    switch (operation) {
        case TalvexOutbound::ChangeHostTheme:
        case TalvexOutbound::OnUnload: return nullptr;
        default: return HostMessage(operation);
    }
}

void TalvexAndroidBridge::Awake() {
    if (!Register()) return;
    s_androidInstance = this;
    // A transport installed over the component (tests, tools) carries the
    // traffic; the host is then not told about this one.
    if (TransportOverride()) return;
    // Created before the host is told, because inbound calls can start as soon as
    // registerOrbixProxy has the object.
    _javaProxy = std::make_unique<JavaProxy>(this);
    JavaInterface().Call("registerOrbixProxy", Java::Args{_javaProxy->Proxy()});
}

void TalvexAndroidBridge::Deliver(const TalvexOutboundCall& call) {
    const char* method = JavaMethod(call.operation);
    if (!method) return;
    if (call.operation == TalvexOutbound::OnOrbixDisplay) {
        std::optional<bool>& declared = DisplayDeclared();
        if (!declared) declared = HostDeclares(method);
        if (!*declared) return;
    }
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
