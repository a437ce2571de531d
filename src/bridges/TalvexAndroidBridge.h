#pragma once
// The transport of the native Android host: outbound operations become calls
// by name on the host's interface object, fetched once through its static
// getInstance; inbound calls arrive on a Java proxy the host is handed at start.
#ifdef TALVEX_HAS_JAVA
#include <memory>
#include <string>
#include <string_view>

#include "Engine/Object.h"
#include "Java/Object.h"
#include "Java/Proxy.h"
#include "bridges/TalvexBridge.h"

namespace Talvex::Bridges {

class TalvexAndroidBridge : public TalvexBridge {
public:
    // Build settings agreed with the host application.
    static const std::string JAVA_OBJECT_QNAME;
    static const std::string PROXY_INTERFACE_QNAME;

    // The inbound calls the host makes on the proxy it was handed.
    class JavaProxy {
    public:
        explicit JavaProxy(TalvexAndroidBridge* bridge);
        // The Java object implementing PROXY_INTERFACE_QNAME; empty when the interface was not found.
        const Java::Proxy& Proxy() const { return _proxy; }

        void initData(const std::string& json);
        void InitNewLocale(const std::string& json);
        // The configurator's one version, the settings value the bridge's GetVersion reports.
        std::string GetVersion() const;
        void setCDNURL(const std::string& url);
        void setMonthlyPrice(float price);

    private:
        Java::Value Dispatch(std::string_view method, const Java::Args& args);
        Engine::Handle<TalvexAndroidBridge> _bridge;
        Java::Proxy _proxy;
    };

    // The active Android transport, or null.
    static TalvexAndroidBridge* Instance() { return s_androidInstance.Get(); }
    // The host's interface object, fetched with getInstance on first use and kept.
    static const Java::Object& JavaInterface();
    // The host's method for an outbound operation; null for those the host is not told about.
    // "onOrbixDisplay" is called only on a host whose interface class declares it.
    static const char* JavaMethod(TalvexOutbound operation);
    // Whether the host's interface object has a method `name` taking no argument; asking costs
    // no log line and leaves no Java exception behind.
    static bool HostDeclares(const char* name);

    void Awake() override;
    void Deliver(const TalvexOutboundCall& call) override;
    bool ReportsMobilePlatform() const override { return true; }

    const JavaProxy* GetJavaProxy() const { return _javaProxy.get(); }

private:
    static inline Engine::Handle<TalvexAndroidBridge> s_androidInstance;
    std::unique_ptr<JavaProxy> _javaProxy;
};

}  // namespace Talvex::Bridges
#else
#include "bridges/TalvexBridge.h"

namespace Talvex::Bridges {

// Built without Java (the sanitizer builds): the Android transport keeps its place in content
// as a bridge that carries messages only through an installed transport override.
class TalvexAndroidBridge : public TalvexBridge {
public:
    // There is never an active Android transport here.
    static TalvexAndroidBridge* Instance() { return nullptr; }
    void Deliver(const TalvexOutboundCall&) override {}
    bool ReportsMobilePlatform() const override { return true; }
};

}  // namespace Talvex::Bridges
#endif
