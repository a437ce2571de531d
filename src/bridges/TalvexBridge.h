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
#include "core/TalvexManager.h"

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

// What the bridge passes on to subsystems built on top of it. Each subsystem
// fills its entries when it is linked in, so this folder never reaches up into
// them. A call whose entry is empty logs one warning and changes nothing.
struct TalvexBridgeServices {
    std::function<void(const std::string& json)> LoadConfiguration;  // the save manager
    std::function<void(float monthlyPrice)> SetMonthlyPrice;         // the pricing manager
    std::function<void(float ratio)> SetDevicePixelRatio;            // the screen manager
    std::function<void()> LoadApp;                                   // the scene loader
    std::function<void()> UnloadApp;
    // The tutorial manager's tutorial-done event.
    std::function<void(const Engine::EventKey& key, std::function<void()> handler)> SubscribeTutorialDone;
    std::function<void(const Engine::EventKey& key)> UnsubscribeTutorialDone;
    // The user's choice of a feature (the configuration manager's SelectFeature), for host tools
    // that play the user. Returns false when there is nothing to select it with.
    std::function<bool(const std::string& featureId)> SelectFeature;
};

class TalvexBridge : public TalvexManager<TalvexBridge>, public ITalvexBridgeTransport {
public:
    static TalvexBridgeServices& Services();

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

protected:
    Engine::Routine Init() override;
    void OnDestroy() override;

private:
    static void Send(TalvexOutbound operation, std::vector<TalvexHostArg> args = {});
    bool _tutorialSubscribed = false;
};

}  // namespace Talvex::Bridges
