/*
 * Connects the module to an in-process host and turns user actions into module calls and camera
 * moves. The host installs itself as the bridge's transport, so outbound calls arrive in Deliver,
 * which prints them, answers a data request with the stored document and notes readiness. A
 * session needs that host in place before the module starts, then advances everything by stepping
 * frames. Feature selection reads the module's JSON list afresh for each request, while dragging
 * and zooming share one orbit that is written to the main camera.
 */
#include "PreviewSession.h"

#include <nlohmann/json.hpp>

#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Messages.h"
#include "Engine/Time.h"
#include "Render/Camera.h"

namespace Preview {

namespace {

using Talvex::Bridges::TalvexOutbound;

// The point the orbit turns around: the middle of the car, a little above its sills.
constexpr glm::vec3 OrbitTarget{0.0f, 0.65f, 0.0f};

// Code points of UTF-8 text.
std::size_t CodePoints(const std::string& text) {
    std::size_t n = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx, so counting the other bytes counts
    // characters: a two-byte letter adds one.
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

}  // namespace

// As the host simulator shortens: a text over 200 characters shows its first 80 and its length,
// and a configuration its total.
std::string ShortenForPrint(const std::string& text) {
    const std::size_t length = CodePoints(text);
    if (length <= 200) return text;
    std::size_t cut = 0;
    for (std::size_t seen = 0; cut < text.size(); ++cut) {
        // Stops at the lead byte of the 81st code point, so the cut keeps exactly 80 and never
        // splits a character. For 250 ASCII characters the cut is 80 and the note says 250.
        if ((static_cast<unsigned char>(text[cut]) & 0xC0) != 0x80 && seen++ == 80) break;
    }
    std::string shown = text.substr(0, cut) + "\u2026 (" + std::to_string(length) + " chars)";
    const std::size_t total = text.rfind(",\"totalPrice\":");
    // The tail is added only when it begins at or after the cut, so nothing is shown twice, and
    // when it is at most 120 bytes, so the line stays short.
    if (total != std::string::npos && total >= cut && text.size() - total <= 120) shown += " \u2026" + text.substr(total);
    return shown;
}

DesktopHost::DesktopHost(std::string document) : document_(std::move(document)) {
    Talvex::Bridges::TalvexBridge::SetTransportOverride(this);
}

DesktopHost::~DesktopHost() {
    // Withdraws only its own registration; a transport installed later by someone else stays in
    // place.
    if (Talvex::Bridges::TalvexBridge::TransportOverride() == this)
        Talvex::Bridges::TalvexBridge::SetTransportOverride(nullptr);
}

void DesktopHost::PrintLine(nlohmann::ordered_json line) const {
    if (!Print) return;
    // The JSON type keeps insertion order, so the frame number comes first and the line's fields
    // follow in the order given.
    nlohmann::ordered_json framed{{"frame", Engine::Time::FrameCount()}};
    for (auto& [key, value] : line.items()) framed[key] = std::move(value);
    // Invalid UTF-8 is written as replacement characters; the default handler would throw instead.
    Print(framed.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

void DesktopHost::Deliver(const Talvex::Bridges::TalvexOutboundCall& call) {
    nlohmann::ordered_json args = nlohmann::ordered_json::array();
    for (const auto& a : call.args) {
        if (const auto* text = std::get_if<std::string>(&a)) args.push_back(ShortenForPrint(*text));
        else args.push_back(std::get<std::int32_t>(a));
    }
    PrintLine({{"msg", Talvex::Bridges::HostMessage(call.operation)}, {"args", std::move(args)}});
    switch (call.operation) {
        case TalvexOutbound::RequestData:
            // Delivered in the next frame, as a host's answer would be.
            PrintLine({{"host", "InitData"}, {"via", "message"}, {"args", nlohmann::ordered_json::array({ShortenForPrint(document_)})}});
            Engine::Messages::Send("TalvexBridge", "InitData", document_);
            break;
        case TalvexOutbound::OnOrbixReady: ready_ = true; break;
        default: break;
    }
}

std::unique_ptr<PreviewSession> PreviewSession::Start(const std::string& contentRoot, std::string document) {
    std::unique_ptr<PreviewSession> session(new PreviewSession());
    // In place before the start: the first request for data may come in the first frame.
    session->host_ = std::make_unique<DesktopHost>(std::move(document));
    session->module_ = Talvex::App::TalvexModule::Start(contentRoot, false);
    // Returning here destroys the session and with it the host, whose destructor takes its
    // transport registration back.
    if (!session->module_) return nullptr;
    return session;
}

PreviewSession::~PreviewSession() = default;

bool PreviewSession::StepUntilReady(float delta, int maxFrames) {
    // Readiness is tested before each step, so a host that is already ready costs no frame.
    for (int frame = 0; frame < maxFrames && !host_->Ready(); ++frame) module_->Step(delta);
    return host_->Ready();
}

void PreviewSession::Step(float delta) { module_->Step(delta); }

namespace {

// The features of one set in the module's list, or an empty array.
nlohmann::json FeaturesOf(const Talvex::App::TalvexModule& module, const std::string& featureSet) {
    // Parsing without exceptions gives a discarded value for malformed text; that is not an array,
    // so the result is empty.
    const auto sets = nlohmann::json::parse(module.FeatureListJson(), nullptr, false);
    if (sets.is_array())
        for (const auto& set : sets)
            if (set.value("set", "") == featureSet && set.contains("features")) return set["features"];
    return nlohmann::json::array();
}

}  // namespace

std::string PreviewSession::Selected(const std::string& featureSet) const {
    for (const auto& f : FeaturesOf(*module_, featureSet))
        if (f.value("selected", false)) return f.value("id", "");
    return {};
}

std::string PreviewSession::Cycle(const std::string& featureSet, int step) {
    const auto features = FeaturesOf(*module_, featureSet);
    const int n = static_cast<int>(features.size());
    if (n == 0) {
        Engine::Log::Warning("Preview: no feature set '" + featureSet + "' to cycle");
        return {};
    }
    int current = -1;
    for (int i = 0; i < n; ++i)
        if (features[i].value("selected", false)) current = i;
    // Only the sign of the step counts; zero goes forward.
    const int direction = step < 0 ? -1 : 1;
    // Without a selection the first step lands on the first (or, backwards, the last) feature.
    const int start = current >= 0 ? current : (direction > 0 ? n - 1 : 0);
    // With a selection the current feature is left out, so a full round tries the n - 1 others;
    // without one all n are tried.
    const int tries = current >= 0 ? n - 1 : n;
    for (int k = 1; k <= tries; ++k) {
        // The remainder of a negative number is negative in C++, hence the added n. With 5
        // features, none selected and a backward step, start is 0: -1 % 5 is -1, plus 5 gives 4,
        // the last feature.
        const int i = ((start + direction * k) % n + n) % n;
        const std::string status = features[i].value("status", "");
        if (status != "AVAILABLE") continue;
        const std::string id = features[i].value("id", "");
        host_->PrintLine({{"host", "select"}, {"via", "entry"}, {"args", nlohmann::ordered_json::array({id})}});
        const std::string refused = module_->SelectFeature(id);
        // An empty string means the selection was accepted; otherwise it holds the reason, which
        // is printed before the next candidate is tried.
        if (refused.empty()) return id;
        host_->PrintLine({{"error", "select: " + refused}});
    }
    Engine::Log::Info("Preview: nothing else to select in '" + featureSet + "'");
    return {};
}

bool PreviewSession::EnsureOrbit() {
    Render::Camera* camera = Render::Camera::Main();
    if (!camera) {
        Engine::Log::Warning("Preview: no main camera to orbit");
        return false;
    }
    Engine::GameObject* object = camera->GetGameObject();
    if (!orbitFromCamera_) {
        // The first drag starts where the scene put the camera.
        orbit_ = OrbitCamera(object->GetTransform().localPosition, OrbitTarget);
        // The camera is read only once; from here on the orbit is the source, and each drag or
        // zoom overwrites what else moved the camera.
        orbitFromCamera_ = true;
    }
    return true;
}

bool PreviewSession::Drag(float dx, float dy) {
    // Must come before the orbit is changed: the first call replaces the orbit with the camera's
    // placement, and success means there is a main camera to dereference below.
    if (!EnsureOrbit()) return false;
    orbit_.Drag(dx, dy);
    orbit_.Apply(*Render::Camera::Main()->GetGameObject());
    return true;
}

bool PreviewSession::Zoom(float steps) {
    if (!EnsureOrbit()) return false;
    // Works on the same orbit as dragging, so the angles reached by earlier drags are kept.
    orbit_.Zoom(steps);
    orbit_.Apply(*Render::Camera::Main()->GetGameObject());
    return true;
}

}  // namespace Preview
