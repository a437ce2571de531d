#pragma once
// The desktop preview without its window: the module started on a content folder, a built-in
// host that answers the module as the host simulator does (the data document for
// "onRequestData"), the user's paint, wheel and trim cycling and the orbit of the main camera.
// The window (Preview.cpp) feeds it events and shows what the main camera sees.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "OrbitCamera.h"
#include "app/TalvexModule.h"
#include "bridges/TalvexBridge.h"

namespace Preview {

// The host's side of the bridge: it answers the data request and prints every call.
class DesktopHost : public Talvex::Bridges::ITalvexBridgeTransport {
public:
    explicit DesktopHost(std::string document);
    ~DesktopHost() override;
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    void Deliver(const Talvex::Bridges::TalvexOutboundCall& call) override;
    bool ReportsMobilePlatform() const override { return false; }

    bool Ready() const { return ready_; }
    // Where each call goes as one JSON line, in the host simulator's format
    // ({"frame":N,"msg":"onUpdateConfig","args":[...]}, {"frame":N,"host":"InitData",...}); nothing by default.
    std::function<void(const std::string&)> Print;
    // One line of `line`'s fields after the frame number.
    void PrintLine(nlohmann::ordered_json line) const;

private:
    std::string document_;
    bool ready_ = false;
};

// As the host simulator prints a long text.
std::string ShortenForPrint(const std::string& text);

class PreviewSession {
public:
    // The module on `contentRoot` with the data document's text; null (logged) when it does not start.
    static std::unique_ptr<PreviewSession> Start(const std::string& contentRoot, std::string document);
    ~PreviewSession();

    Talvex::App::TalvexModule& Module() { return *module_; }
    DesktopHost& Host() { return *host_; }

    // Steps frames of `delta` seconds until the host saw "onOrbixReady"; false after `maxFrames`.
    bool StepUntilReady(float delta, int maxFrames);
    void Step(float delta);

    // Selects the next (a step of 1) or previous (a step of -1) selectable feature of a feature set ("color",
    // "wheels", "trim"); features the rules refuse are passed over. The feature picked, or empty.
    std::string Cycle(const std::string& featureSet, int step);
    // The selected feature of a feature set, or empty.
    std::string Selected(const std::string& featureSet) const;

    // Orbits the main camera; false without one.
    bool Drag(float dx, float dy);
    bool Zoom(float steps);
    const OrbitCamera& Orbit() const { return orbit_; }

private:
    PreviewSession() = default;
    bool EnsureOrbit();

    // Declared first: the module must end before the host it reports to.
    std::unique_ptr<DesktopHost> host_;
    std::unique_ptr<Talvex::App::TalvexModule> module_;
    OrbitCamera orbit_;
    bool orbitFromCamera_ = false;
};

}  // namespace Preview
