#pragma once
// The one place where the configurator and its host meet. Inbound operations
// are instance methods on the bridge's scene object, reachable by message-by-
// name with at most one argument; outbound operations are static and go
// through the active transport, which turns them into host messages.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Engine/Event.h"
#include "Engine/Routine.h"
#include "Engine/Services.h"
#include "core/StartupServices.h"
#include "core/TalvexManager.h"
#include "data/LanguageChangeServices.h"

namespace Talvex::Bridges {

// The outbound operations, in the order the protocol lists them.
enum class TalvexOutbound : std::uint8_t {
    OnOrbixStart,
    OnOrbixReady,
    OnOrbixDisplay,
    RequestData,
    RequestConfiguration,
    OnUpdateConfig,
    OnClickID,
    OnShare,
    OnSharePhoto,
    OnTrack,
    OnToggleNativeMenu,
    OnTutorialDone,
    RequestMonthlyPrice,
    OpenMonthlyPriceDisclaimerPopup,
    ChangeHostTheme,
    OnUnload,
};
const char* ToString(TalvexOutbound operation);
// The operation's name as a host hears it ("onUpdateConfig"). The native app is told of all but
// three (Android transport); a host that is not the native app may hear every one.
const char* HostMessage(TalvexOutbound operation);

// Texts, and the native menu's show flag as a 32-bit integer.
using TalvexHostArg = std::variant<std::string, std::int32_t>;

struct TalvexOutboundCall {
    TalvexOutbound operation;
    std::vector<TalvexHostArg> args;
    friend bool operator==(const TalvexOutboundCall&, const TalvexOutboundCall&) = default;
};

// How outbound operations physically reach a host.
class ITalvexBridgeTransport {
public:
    virtual ~ITalvexBridgeTransport() = default;
    virtual void Deliver(const TalvexOutboundCall& call) = 0;
    // Whether this host is a mobile (touch) device; the bridge's start-up forces the mobile flag to it.
    virtual bool ReportsMobilePlatform() const = 0;
};

class TalvexBridge : public TalvexManager<TalvexBridge>,
                     public ITalvexBridgeTransport,
                     public IHostConnection {
public:
    ITalvexManager& HostManager() override { return *this; }

    // Inbound operations (host -> configurator).
    void InitData(const std::string& json);
    void InitNewLocale(const std::string& json);
    void LoadConfiguration(const std::string& json);
    void SetMonthlyPrice(float monthlyPrice);
    void SetCDNURL(const std::string& url);
    void SetIsMobileWebgl(int isMobileWebgl);
    void SetPixelRatio(float ratio);
    void SetOrientation(int isPortrait);
    void DoLoad();
    void DoUnload();
    // The settings value Debug.Version.
    std::string GetVersion() const;

    // Outbound operations (configurator -> host), carried by the active transport.
    static void OnOrbixStart();
    static void OnOrbixReady();
    static void OnOrbixDisplay();
    static void RequestData();
    static void RequestConfiguration();
    static void OnUpdateConfig(const std::string& config);
    static void OnClickID(const std::string& ID, const std::string& data);
    static void OnShare(const std::string& service);
    static void OnSharePhoto(const std::string& imageData, const std::string& service);
    static void OnTrack(const std::string& cat, const std::string& action, const std::string& label,
                        const std::string& value);
    static void OnToggleNativeMenu(int show);
    static void OnTutorialDone();
    static void RequestMonthlyPrice();
    static void OpenMonthlyPriceDisclaimerPopup();
    static void ChangeHostTheme(const std::string& ThemeID);
    static void OnUnload();
    static bool IsMobilePlatform();

    // The transport outbound operations use: an override when one is installed
    // (tests, tools), otherwise the live bridge component; null when neither exists.
    static ITalvexBridgeTransport* ActiveTransport();
    // Installs `transport` in place of the bridge component's own; null removes it.
    static void SetTransportOverride(ITalvexBridgeTransport* transport);
    static ITalvexBridgeTransport* TransportOverride();

    // Subscribes the start and ready notifications, once however often it runs.
    // Runs before the first scene of every application start.
    static void OrbixStart();

    template <class V>
    void Visit(V& v) {
        TalvexManager::Visit(v);
    }

    // The inbound operations a host reaches by name on the bridge's scene object.
    static void RegisterInboundMessages();

protected:
    void SpawnInit() override;
    Engine::Routine Init() override;
    void OnDestroy() override;

private:
    static void Send(TalvexOutbound operation, std::vector<TalvexHostArg> args = {});
    // "onRequestConfiguration" for the language change, which knows no bridge.
    class ConfigurationRequester final : public Data::IConfigurationRequester {
    public:
        void RequestConfiguration() override { TalvexBridge::RequestConfiguration(); }
    };
    bool _tutorialSubscribed = false;
    ConfigurationRequester _requester;
};

}  // namespace Talvex::Bridges
