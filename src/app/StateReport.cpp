/*
 * Gathers snapshots of the running module from its managers and returns them as JSON texts. Each
 * function looks its managers up afresh and keeps no result between calls, so a text describes the
 * moment of the call. A manager may be absent: depending on the field, the report then holds a
 * null, a default value or no key at all, and readers must be ready for all three. StateJson also
 * embeds the object built by ConfiguratorStateJson.
 */
#include "app/StateReport.h"

#include <nlohmann/json.hpp>

#include "Anim/Animator.h"
#include "CamRig/Brain.h"
#include "CamRig/VirtualCamera.h"
#include "Engine/Services.h"
#include "Input/Input.h"
#include "animations/TalvexAnimationManager.h"
#include "app/ConfiguratorState.h"
#include "app/SimulatedUser.h"
#include "cameras/TalvexOrbitalCamera.h"
#include "bridges/TalvexAndroidBridge.h"
#include "bridges/TalvexBridge.h"
#include "cameras/TalvexCameraManager.h"
#include "configuration/TalvexConfigurationManager.h"
#include "core/TalvexBootstrap.h"
#include "core/TalvexConstants.h"
#include "core/TalvexStateManager.h"
#include "cursors/NativeCursorManager.h"
#include "cursors/TalvexCursor.h"
#include "cursors/TalvexCursorManager.h"
#include "cursors/TalvexInputManager.h"
#include "data/TalvexDataManager.h"
#include "pricing/TalvexPricingManager.h"
#include "rules/TalvexRulesManager.h"
#include "screen/TalvexScreenManager.h"
#include "views/TalvexViewManager.h"

namespace Talvex::App {

namespace {
// Null both for a missing view and for a view without an asset, so callers can pass on whatever
// they looked up.
nlohmann::json ViewName(const Views::TalvexView* view) {
    return view && view->ViewSO ? nlohmann::json(view->ViewSO->Name()) : nlohmann::json(nullptr);
}
}  // namespace


// Walks the data document's sets in their own order and joins each feature with its selection,
// availability and price. The ordered JSON type keeps keys as inserted, so id and name come first;
// the plain type would sort them.
std::string FeatureListJson() {
    nlohmann::ordered_json sets = nlohmann::ordered_json::array();
    const auto* data = Data::TalvexDataManager::Instance();
    // Before the document is loaded this gives the text "[]", so a reader gets an array either
    // way.
    if (!data || !data->IsLoaded || !data->Data) return sets.dump();
    const auto* pricing = Pricing::TalvexPricingManager::Instance();
    const auto* configuration = Configuration::TalvexConfigurationManager::Instance();
    for (const auto& set : data->Data->content.configurator.configuration) {
        nlohmann::ordered_json features = nlohmann::ordered_json::array();
        for (const auto& feature : set.features) {
            nlohmann::ordered_json f = {{"id", feature.uid}, {"name", feature.displayName.value}};
            f["selected"] = configuration && configuration->IsSelected(Configuration::FeatureInfos(feature.uid));
            const auto* rules = Rules::TalvexRulesManager::Instance();
            // A pointer, so that the lack of a rules manager can be told apart; the feature is
            // then reported as AVAILABLE.
            const auto* availability = rules ? &rules->GetFeatureAvailability(feature.uid) : nullptr;
            f["status"] = Configuration::StatusCodeName(availability ? availability->status
                                                                     : Rules::FeatureAvailability::Status::AVAILABLE);
            // The key is left out when there is no reason, unlike price, which is written as null.
            if (availability && !availability->reasonId.empty()) f["reasonId"] = availability->reasonId;
            const auto price = pricing ? pricing->GetCurrentPrice(feature.uid).localized : std::nullopt;
            f["price"] = price ? nlohmann::ordered_json(*price) : nlohmann::ordered_json(nullptr);
            features.push_back(std::move(f));
        }
        sets.push_back({{"set", set.type}, {"name", set.displayName.value}, {"features", std::move(features)}});
    }
    // Indent -1 keeps the text on one line. The replace handler swaps invalid UTF-8 in names or
    // prices for the replacement character, where the default handler would throw and lose the
    // whole list.
    return sets.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Adds one group of keys per manager. Groups inside an if block are absent when their manager is,
// so a reader must test for view, screen or ForceMobile before using them.
std::string StateJson(bool rendering) {
    nlohmann::json s = nlohmann::json::object();
    s["running"] = true;
    auto* bridge = Bridges::TalvexBridge::Instance();
    s["bridge"] = bridge ? nlohmann::json(bridge->GetGameObject()->Name()) : nlohmann::json(nullptr);
    s["androidTransport"] = Bridges::TalvexAndroidBridge::Instance() != nullptr;
    if (auto* state = TalvexStateManager::Instance()) {
        s["IsMobilePlatform"] = state->IsMobilePlatform();
        s["IsMobileWebgl"] = state->IsMobileWebgl;
        // An unset URL is null, which keeps it distinct from one that is set but empty.
        s["CDNURL"] = state->CDNURL ? nlohmann::json(*state->CDNURL) : nlohmann::json(nullptr);
    } else {
        // This key appears only without a state manager, in place of the three keys above.
        s["stateManager"] = nullptr;
    }
    // Only once loaded: a look must not be what loads the settings.
    if (auto* constants = TalvexConstants::IsInit() ? TalvexConstants::Constants() : nullptr) {
        s["ForceMobile"] = constants->Debug.ForceMobile;
        s["Version"] = constants->Debug.Version;
    }
    auto* data = Data::TalvexDataManager::Instance();
    s["dataLoaded"] = data && data->IsLoaded;
    s["locale"] = data && data->IsLoaded ? nlohmann::json(data->GetLocale()) : nlohmann::json(nullptr);
    s["initCompleted"] = TalvexBootstrap::InitCompleted();
    s["rendering"] = rendering;
    if (auto* views = Views::TalvexViewManager::Instance()) {
        s["view"] = ViewName(views->CurrentView());
        s["changingView"] = views->IsChangingView();
        nlohmann::json history = nlohmann::json::array();
        // An entry that no longer resolves to a view is kept as null, so the array stays as long
        // as the history itself.
        for (const auto& entry : views->History()) history.push_back(ViewName(entry.Get()));
        s["history"] = std::move(history);
        // What the views' command lists switched on and off; looked up, never created by a look.
        nlohmann::json instances = nlohmann::json::object();
        // Children are keyed by name, so of two with the same name the later one decides the
        // value. ActiveSelf is the child's own switch and does not tell whether a parent is off.
        if (const Engine::GameObject* container = views->GetGameObject()->Find("Instances"))
            for (const auto& child : container->Children()) instances[child->Name()] = child->ActiveSelf();
        s["instances"] = std::move(instances);
    }
    if (auto* screen = Screen::TalvexScreenManager::Instance()) {
        const glm::ivec2 size = screen->ScreenResolution();
        s["screen"] = {{"width", size.x},
                       {"height", size.y},
                       {"pixelRatio", screen->DevicePixelRatio()},
                       {"widthState", Engine::EnumName(screen->WidthState())},
                       {"interactionMode", Engine::EnumName(screen->InteractionMode())},
                       {"alternateMode", Engine::EnumName(screen->AlternateMode())},
                       {"isLandscape", screen->IsLandscape}};
    }
    s["configurator"] = ConfiguratorStateJson();
    return s.dump();
}

// Reports the controller's parameters by name and its layers by index. Without a manager, animator
// or controller the result is an object whose controller is null, with no parameters or layers
// keys.
std::string AnimationStateJson() {
    nlohmann::json s = nlohmann::json::object();
    auto* manager = Animations::TalvexAnimationManager::Instance();
    const Anim::Animator* animator = manager ? manager->Animator() : nullptr;
    const Anim::AnimatorController* controller = animator ? animator->controller.Get() : nullptr;
    s["controller"] = controller ? nlohmann::json(controller->Name()) : nlohmann::json(nullptr);
    if (!controller) return s.dump();
    nlohmann::json parameters = nlohmann::json::object();
    for (const auto& p : controller->parameters) {
        const std::string_view name = p.name;
        switch (p.type) {
            case Anim::ParameterType::Float: parameters[p.name] = animator->GetFloat(name); break;
            case Anim::ParameterType::Int: parameters[p.name] = animator->GetInteger(name); break;
            // Types other than Float and Int are read as booleans.
            default: parameters[p.name] = animator->GetBool(name); break;
        }
    }
    s["parameters"] = std::move(parameters);
    nlohmann::json layers = nlohmann::json::array();
    for (int i = 0; i < animator->LayerCount(); ++i) {
        // While cross-fading, the state it goes to is the one that shows the motion's progress.
        const bool fading = animator->IsInTransition(i);
        const Anim::StateInfo info = fading ? animator->GetNextStateInfo(i) : animator->GetCurrentStateInfo(i);
        // JSON has no NaN or infinity and the library would write them as null; zero keeps
        // progress a number.
        const float progress = std::isfinite(info.normalizedTime) ? info.normalizedTime : 0.0f;
        // The animator's layer count is not assumed to match the controller's list: a layer past
        // its end gets an empty name. Progress is rounded to three decimals, 0.98765 giving 0.988,
        // and is not clamped.
        layers.push_back({{"name", i < static_cast<int>(controller->layers.size()) ? controller->layers[i].name : ""},
                          {"state", std::string(info.name)},
                          {"progress", std::round(progress * 1000.0f) / 1000.0f},
                          {"inTransition", fading},
                          {"animating", manager->IsAnimating(i)}});
    }
    s["layers"] = std::move(layers);
    return s.dump();
}

// Joins the raw input state with what the cursor managers make of it. Without a cursor manager,
// over is 0, overText is empty and cursor is null.
std::string PointerStateJson() {
    nlohmann::json s = nlohmann::json::object();
    const glm::vec2 p = Input::MousePosition();
    s["position"] = {p.x, p.y};
    s["touches"] = Input::TouchCount();
    auto* cursors = Cursors::TalvexCursorManager::Instance();
    s["over"] = cursors ? static_cast<int>(cursors->OverState) : 0;
    s["overText"] = cursors ? Cursors::TalvexExtensions::Stringify(cursors->OverState) : std::string();
    const Cursors::TalvexCursor* current = cursors ? cursors->currentCursor.Get() : nullptr;
    s["cursor"] = current ? nlohmann::json(current->GetGameObject()->Name()) : nlohmann::json(nullptr);
    auto* native = Cursors::NativeCursorManager::Instance();
    // Indexed by the number of the native cursor state, so the order must follow that enum: state
    // 3 gives "Grab". Numbers outside 0 to 5 read as "Default", and no native manager counts as 0,
    // "Hidden".
    static const char* const names[] = {"Hidden", "Arrow", "Pointer", "Grab", "Grabbing", "Default"};
    const int state = native ? static_cast<int>(native->State()) : 0;
    s["systemCursor"] = state >= 0 && state <= 5 ? names[state] : "Default";
    s["systemCursorVisible"] = Input::CursorVisible();
    auto* input = Cursors::TalvexInputManager::Instance();
    s["userInputsActive"] = input && input->UserInputsActive;
    std::string why;
    auto* orbit = LiveOrbitalCamera(why);
    s["cameraLocked"] = orbit ? nlohmann::json(orbit->IsLocked()) : nlohmann::json(nullptr);
    return s.dump();
}

// Names the live virtual camera, but takes position and forward from the engine camera that
// carries the brain. Without an engine camera those two keys are left out.
std::string CameraStateJson() {
    nlohmann::json s = nlohmann::json::object();
    Engine::GameObject* engineCamera = Cameras::TalvexCameraManager::ActiveCamera();
    auto* brain = engineCamera ? engineCamera->GetComponent<CamRig::Brain>() : nullptr;
    CamRig::VirtualCamera* live = brain ? brain->ActiveVirtualCamera() : nullptr;
    s["live"] = live ? nlohmann::json(live->GetGameObject()->Name()) : nlohmann::json(nullptr);
    s["blending"] = brain && brain->IsBlending();
    if (engineCamera) {
        const glm::vec3 p = engineCamera->GetTransform().Position();
        const glm::vec3 f = engineCamera->GetTransform().Forward();
        s["position"] = {p.x, p.y, p.z};
        s["forward"] = {f.x, f.y, f.z};
    }
    return s.dump();
}

}  // namespace Talvex::App
