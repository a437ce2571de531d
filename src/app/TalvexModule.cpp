/*
 * Runs the engine for a host and turns the host's plain calls into input, view changes,
 * animations, pictures and JSON reports. Start registers the content types, reads the settings and
 * loads the first scene before it hands out a module. Time then advances through Step; Orbit,
 * Zoom, PointerInput, Click and Swipe step frames themselves, so an accepted gesture has been
 * played when they return. Managers are looked up on each call and may be absent, which the return
 * value tells. Rendering is separate and starts on the first EnableRendering or Snapshot.
 */
#include "app/TalvexModule.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Engine/Log.h"
#include "UI/Panel.h"
#include "UI/UIDocument.h"
#include "cameras/TalvexOrbitalCamera.h"
#include "cameras/TalvexCameraManager.h"
#include "Input/Input.h"
#include "CamRig/VirtualCamera.h"
#include "CamRig/Brain.h"
#include "Engine/Resources.h"
#include "Engine/Runtime.h"
#include "Engine/Services.h"
#include "Engine/Time.h"
#include "Render/Image.h"
#include "Render/RenderSystem.h"
#include "Anim/Animator.h"
#include "animations/AnimationsRegistration.h"
#include "app/ConfiguratorState.h"
#include "app/PlatformRegistration.h"
#include "app/SimulatedUser.h"
#include "animations/TalvexAnimation.h"
#include "animations/TalvexAnimationManager.h"
#include "bridges/BridgeServices.h"
#include "bridges/BridgesRegistration.h"
#include "bridges/TalvexAndroidBridge.h"
#include "bridges/TalvexBridge.h"
#include "cameras/CamerasRegistration.h"
#include "commands/CommandsRegistration.h"
#include "configuration/ConfigurationRegistration.h"
#include "configuration/TalvexConfigurationManager.h"
#include "core/CoreRegistration.h"
#include "core/TalvexBootstrap.h"
#include "core/TalvexConstants.h"
#include "core/TalvexStateManager.h"
#include "cursors/CursorsRegistration.h"
#include "cursors/NativeCursorManager.h"
#include "cursors/TalvexCursor.h"
#include "cursors/TalvexCursorManager.h"
#include "cursors/TalvexInputManager.h"
#include "data/DataRegistration.h"
#include "env/EnvRegistration.h"
#include "data/TalvexDataManager.h"
#include "events/EventsRegistration.h"
#include "pricing/PricingRegistration.h"
#include "pricing/TalvexPricingManager.h"
#include "rules/RulesRegistration.h"
#include "rules/TalvexRulesManager.h"
#include "save/SaveRegistration.h"
#include "screen/ScreenRegistration.h"
#include "theme/ThemeRegistration.h"
#include "ui/UIRegistration.h"
#include "screen/TalvexScreenManager.h"
#include "views/TalvexViewManager.h"
#include "views/ViewsRegistration.h"

namespace Talvex::App {

// Registers the platform's types and then the module's own, once per process however many modules
// are started. A second thread calling meanwhile waits until the first has finished, so no caller
// goes on with half the types known.
void RegisterModule() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterPlatformTypes();
        RegisterCore();
        Data::RegisterData();
        Bridges::RegisterBridges();
        Configuration::RegisterConfiguration();
        Rules::RegisterRules();
        Pricing::RegisterPricing();
        Save::RegisterSave();
        Commands::RegisterCommands();
        Events::RegisterEvents();
        Screen::RegisterScreen();
        Theme::RegisterTheme();
        Env::RegisterEnv();
        Views::RegisterViews();
        Cameras::RegisterCameras();
        Animations::RegisterAnimations();
        Cursors::RegisterCursors();
        UIComponents::RegisterUI();
    });
}

// Takes over the runtime, which lives as long as the module; methods use it without a null check,
// so it must not be null.
TalvexModule::TalvexModule(std::unique_ptr<Engine::Runtime> runtime) : _runtime(std::move(runtime)) {}

TalvexModule::~TalvexModule() = default;

// Returns null when the settings cannot be read or the first scene does not load; a runtime
// created by then is destroyed on return. Types are registered first because loading content needs
// them.
std::unique_ptr<TalvexModule> TalvexModule::Start(const std::string& contentRoot, bool handheld) {
    RegisterModule();
    if (!Engine::ReadProjectSettings(contentRoot)) return nullptr;
    auto runtime = std::make_unique<Engine::Runtime>(Engine::RuntimeOptions{contentRoot});
    // Set before the application starts, so the first scene already sees the right kind of device.
    runtime->Platform().isHandheld = handheld;
    if (!runtime->StartApplication()) {
        Engine::Log::Error("TalvexModule: the first scene of '" + contentRoot + "' did not load");
        return nullptr;
    }
    return std::unique_ptr<TalvexModule>(new TalvexModule(std::move(runtime)));
}

void TalvexModule::Step(float delta) { _runtime->Step(delta); }

bool TalvexModule::IsIdle() const { return _runtime->IsIdle(); }

std::uint64_t TalvexModule::FrameCount() const { return Engine::Time::FrameCount(); }

// Addressed by object and method name; nothing is returned, so the host does not learn here
// whether a receiver was found.
void TalvexModule::Send(const std::string& object, const std::string& method, Engine::MessageArg arg) {
    Engine::Messages::Send(object, method, std::move(arg));
}

// Empty when the scene has no bridge.
std::string TalvexModule::BridgeVersion() const {
    auto* bridge = Bridges::TalvexBridge::Instance();
    return bridge ? bridge->GetVersion() : std::string();
}

// Passes on the explanation the configuration manager gives for its pick; the only text made here
// is the one for a missing manager.
std::string TalvexModule::SelectFeature(const std::string& featureId) {
    auto* configuration = Configuration::TalvexConfigurationManager::Instance();
    if (!configuration) return "this build has no configuration manager to select with";
    return configuration->PickFeature(featureId).Why();
}

// Combines four sources per feature: the data document for id and name, the configuration for
// selection, the rules for status and the pricing for the text. Only the document is required;
// without the others a feature is unselected, AVAILABLE and has a null price.
std::string TalvexModule::FeatureListJson() const {
    nlohmann::ordered_json sets = nlohmann::ordered_json::array();
    const auto* data = Data::TalvexDataManager::Instance();
    if (!data || !data->IsLoaded || !data->Data) return sets.dump();
    const auto* pricing = Pricing::TalvexPricingManager::Instance();
    const auto* configuration = Configuration::TalvexConfigurationManager::Instance();
    for (const auto& set : data->Data->content.configurator.configuration) {
        nlohmann::ordered_json features = nlohmann::ordered_json::array();
        for (const auto& feature : set.features) {
            nlohmann::ordered_json f = {{"id", feature.uid}, {"name", feature.displayName.value}};
            f["selected"] = configuration && configuration->IsSelected(Configuration::FeatureInfos(feature.uid));
            const auto* rules = Rules::TalvexRulesManager::Instance();
            const auto* availability = rules ? &rules->GetFeatureAvailability(feature.uid) : nullptr;
            f["status"] = Configuration::StatusCodeName(availability ? availability->status
                                                                     : Rules::FeatureAvailability::Status::AVAILABLE);
            // The reason is written only if the rules gave one, so its absence carries no error.
            if (availability && !availability->reasonId.empty()) f["reasonId"] = availability->reasonId;
            const auto price = pricing ? pricing->GetCurrentPrice(feature.uid).localized : std::nullopt;
            f["price"] = price ? nlohmann::ordered_json(*price) : nlohmann::ordered_json(nullptr);
            features.push_back(std::move(f));
        }
        sets.push_back({{"set", set.type}, {"name", set.displayName.value}, {"features", std::move(features)}});
    }
    return sets.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Answers -1 without a view manager, 0 for an unknown view and 1 once the change has been
// requested. The change may still be running then; changingView in StateJson tells.
int TalvexModule::RequestView(const std::string& name) {
    auto* views = Views::TalvexViewManager::Instance();
    if (!views) return -1;
    // A name containing a slash is not looked up, which keeps the request to assets directly under
    // "Views/".
    auto* view = name.find('/') == std::string::npos ? Engine::Resources::Load<Views::TalvexViewSO>("Views/" + name) : nullptr;
    // The asset alone is not enough: the manager must also have a view for it, or there would be
    // nothing to change to.
    if (!view || !views->GetViewByID(view)) {
        Engine::Log::Error("TalvexModule: there is no view '" + Engine::Log::HostText(name) + "'");
        return 0;
    }
    views->ChangeView(view);
    return 1;
}

// Answers 1 whenever there is a manager, whether or not there was an earlier view to return to.
int TalvexModule::GoBack() {
    auto* views = Views::TalvexViewManager::Instance();
    if (!views) return -1;
    views->ChangeToPreviousView();
    return 1;
}

// Only records the size with the platform; no frame is stepped here, so code that polls it reacts
// in a later Step.
void TalvexModule::SetScreenSize(int width, int height) {
    _runtime->Platform().screenWidth = width;
    _runtime->Platform().screenHeight = height;
}

namespace {

// Filament prints its start-up notes on standard output, which belongs to the host (the
// simulator's JSON lines), and standard error. While it starts, both go to a file; its notes then
// go through the log at debug level, and the module's own lines of that time back where they were.
void FlushStreams() {
    // The C++ streams go first, since they may pass their text on to the C streams that
    // fflush(nullptr) then empties. Text still buffered when a descriptor is switched would come
    // out at the wrong target.
    std::cout.flush();
    std::cerr.flush();
    std::clog.flush();
    std::fflush(nullptr);
}

// Returns the running renderer or starts one, keeping its output away from the host meanwhile. The
// order matters: save the descriptors, redirect, listen to the log, start, stop listening, flush,
// restore, and only then sort the collected lines.
Render::RenderSystem* StartRenderer(Engine::Runtime& runtime) {
    if (auto* running = Render::RenderSystem::Get()) return running;
    FlushStreams();
    // Without a temporary file the renderer still starts, only with its output not redirected.
    std::FILE* notes = std::tmpfile();
    const int savedOut = notes ? dup(STDOUT_FILENO) : -1;
    const int savedErr = notes ? dup(STDERR_FILENO) : -1;
    // Both copies are needed before anything is redirected; otherwise a stream could not be put
    // back.
    const bool redirected = savedOut >= 0 && savedErr >= 0;
    if (redirected) {
        dup2(fileno(notes), STDOUT_FILENO);
        dup2(fileno(notes), STDERR_FILENO);
    }
    // The lines the log writes meanwhile, as the default sink writes them: those are not Filament's.
    auto ours = std::make_shared<std::multiset<std::string>>();
    // The new sink forwards to the old one, but SetSink returns the old one only after the new one
    // is in place. The shared holder lets the lambda refer to it before it is filled.
    auto previous = std::make_shared<Engine::Log::Sink>();
    *previous = Engine::Log::SetSink([ours, previous](const Engine::LogEntry& e) {
        // Split because the file is read back line by line: a message of two lines is stored as
        // two entries, with the level prefix on the first alone.
        std::istringstream lines("[" + std::string(Engine::ToString(e.level)) + "] " + e.message);
        for (std::string line; std::getline(lines, line);) ours->insert(line);
        // An empty previous sink means the log's own default was in use, so its output format is
        // repeated here.
        if (*previous) (*previous)(e);
        else std::fprintf(stderr, "[%s] %s\n", Engine::ToString(e.level), e.message.c_str());
    });
    Render::RenderSystem* render = Render::RenderSystem::Enable(runtime);
    // Restored before the notes are read back, so the debug lines logged below reach the usual
    // sink and are not collected as the module's own.
    Engine::Log::SetSink(*previous);
    // Must come while the descriptors still point to the file; flushed after the restore, the
    // buffered notes would land on the host's output.
    FlushStreams();
    // Each copy is restored and closed on its own, so one that succeeded while the other failed
    // does not leak.
    if (savedOut >= 0) {
        dup2(savedOut, STDOUT_FILENO);
        close(savedOut);
    }
    if (savedErr >= 0) {
        dup2(savedErr, STDERR_FILENO);
        close(savedErr);
    }
    if (!notes) return render;
    // The redirected descriptors share the file's position, which now stands at the end of what
    // was written.
    std::rewind(notes);
    char buffer[1024];
    while (redirected && std::fgets(buffer, sizeof buffer, notes)) {
        std::string line(buffer);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        if (line.empty()) continue;
        // A multiset, with one entry erased per match, so a line the module logged twice is
        // recognised twice and a third copy is taken as Filament's.
        if (auto it = ours->find(line); it != ours->end()) {
            ours->erase(it);
            // Printed directly and not logged again, since the sink has already handled this
            // message once. Standard error is back in place by now.
            std::fprintf(stderr, "%s\n", line.c_str());
        } else {
            Engine::Log::Debug("Filament: " + line);
        }
    }
    // Closing also deletes the temporary file.
    std::fclose(notes);
    return render;
}

}  // namespace

// The size is checked first, so a refused one neither starts the renderer nor alters a running
// one. Zero passes the check. Calling again with rendering on just sets the new output size.
bool TalvexModule::EnableRendering(int width, int height) {
    if (width < 0 || height < 0 || width > Render::MaxCaptureSide || height > Render::MaxCaptureSide) {
        Engine::Log::Error("TalvexModule: rendering size " + std::to_string(width) + "x" + std::to_string(height) +
                           " refused: sides must be 0 to " + std::to_string(Render::MaxCaptureSide));
        return false;
    }
    auto* render = StartRenderer(*_runtime);
    if (!render) return false;
    render->SetOutputSize(width, height);
    return true;
}

bool TalvexModule::RenderingEnabled() const { return Render::RenderSystem::Get() != nullptr; }

// Starts the renderer if needed, so it works without EnableRendering and leaves rendering on
// afterwards. False when the renderer, the capture or the writing of the file fails.
bool TalvexModule::Snapshot(const std::string& path, int width, int height) {
    auto* render = StartRenderer(*_runtime);
    if (!render) return false;
    // What the screen shows: the cameras and the UI over them.
    const auto image = render->CaptureScreen(width, height);
    return image && Render::WriteImage(*image, path);
}

namespace {
nlohmann::json ViewName(const Views::TalvexView* view) {
    return view && view->ViewSO ? nlohmann::json(view->ViewSO->Name()) : nlohmann::json(nullptr);
}
}  // namespace

// One object for the whole module, put together from whichever managers exist. Keys of an absent
// view or screen manager are left out, while bridge, locale and configurator are written in either
// case.
std::string TalvexModule::StateJson() const {
    nlohmann::json s = nlohmann::json::object();
    s["running"] = true;
    auto* bridge = Bridges::TalvexBridge::Instance();
    s["bridge"] = bridge ? nlohmann::json(bridge->GetGameObject()->Name()) : nlohmann::json(nullptr);
    s["androidTransport"] = Bridges::TalvexAndroidBridge::Instance() != nullptr;
    if (auto* state = TalvexStateManager::Instance()) {
        s["IsMobilePlatform"] = state->IsMobilePlatform();
        s["IsMobileWebgl"] = state->IsMobileWebgl;
        s["CDNURL"] = state->CDNURL ? nlohmann::json(*state->CDNURL) : nlohmann::json(nullptr);
    } else {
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
    // Asks whether a renderer exists now, so it turns true after a Snapshot as well.
    s["rendering"] = RenderingEnabled();
    if (auto* views = Views::TalvexViewManager::Instance()) {
        s["view"] = ViewName(views->CurrentView());
        s["changingView"] = views->IsChangingView();
        nlohmann::json history = nlohmann::json::array();
        // The order is that of the manager's history, and entries without a view stay in it as
        // null.
        for (const auto& entry : views->History()) history.push_back(ViewName(entry.Get()));
        s["history"] = std::move(history);
        // What the views' command lists switched on and off; looked up, never created by a look.
        nlohmann::json instances = nlohmann::json::object();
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

// Sets or flips one parameter of the car's controller by playing an animation made for it. The
// checks run from the mode to the parameter, so a request that cannot work returns its reason and
// adds nothing to the cache.
std::string TalvexModule::Animate(const std::string& parameter, const std::string& mode) {
    if (mode != "true" && mode != "false" && mode != "toggle")
        return "the mode is true, false or toggle, not '" + mode + "'";
    auto* manager = Animations::TalvexAnimationManager::Instance();
    if (!manager) return "this scene has no animation manager";
    const Anim::Animator* animator = manager->Animator();
    if (!animator) return "the car has no animation controller";
    if (!animator->HasParameter(std::string_view(parameter)))
        return "the car's controller has no parameter '" + parameter + "'";
    // One animation per pair of parameter and mode, created on first use and owned by the map. The
    // manager receives a bare pointer, so the object has to outlive this call.
    auto& animation = _hostAnimations[parameter + " " + mode];
    if (!animation) {
        animation = std::make_unique<Animations::TalvexAnimation>();
        animation->SetName("animate " + parameter + " " + mode);
        animation->SetParameterName(parameter);
        animation->ParameterToggleValue = mode == "toggle";
        // "true" gives no toggle and value true, "false" gives no toggle and value false, and
        // "toggle" sets the toggle flag with the value left at true.
        animation->ParameterBoolValue = mode != "false";
        // A negative answer, for a parameter tied to no layer, becomes layer 0.
        animation->ParameterLayer = std::max(0, manager->LayerOf(parameter));
    }
    manager->PlayAnimation(animation.get());
    return {};
}

// Values come from the animator and names from its controller, so both must exist; otherwise only
// a null controller is reported.
std::string TalvexModule::AnimationStateJson() const {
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
            default: parameters[p.name] = animator->GetBool(name); break;
        }
    }
    s["parameters"] = std::move(parameters);
    nlohmann::json layers = nlohmann::json::array();
    for (int i = 0; i < animator->LayerCount(); ++i) {
        // While cross-fading, the state it goes to is the one that shows the motion's progress.
        const bool fading = animator->IsInTransition(i);
        // Chosen per layer, so one layer can report the state it is entering while another reports
        // the one it is in.
        const Anim::StateInfo info = fading ? animator->GetNextStateInfo(i) : animator->GetCurrentStateInfo(i);
        const float progress = std::isfinite(info.normalizedTime) ? info.normalizedTime : 0.0f;
        // The name is looked up with a bounds check because the count comes from the animator and
        // the list from the controller.
        layers.push_back({{"name", i < static_cast<int>(controller->layers.size()) ? controller->layers[i].name : ""},
                          {"state", std::string(info.name)},
                          {"progress", std::round(progress * 1000.0f) / 1000.0f},
                          {"inTransition", fading},
                          {"animating", manager->IsAnimating(i)}});
    }
    s["layers"] = std::move(layers);
    return s.dump();
}

namespace {
// Goes from the active engine camera to its brain, to the live virtual camera and to the orbital
// component on the same object. On null, why holds the reason; having no live camera gives the
// same text as a live one of another type. On success why is left untouched.
Cameras::TalvexOrbitalCamera* LiveOrbitalCamera(std::string& why) {
    Engine::GameObject* engineCamera = Cameras::TalvexCameraManager::ActiveCamera();
    auto* brain = engineCamera ? engineCamera->GetComponent<CamRig::Brain>() : nullptr;
    CamRig::VirtualCamera* live = brain ? brain->ActiveVirtualCamera() : nullptr;
    auto* orbit = live ? live->GetGameObject()->GetComponent<Cameras::TalvexOrbitalCamera>() : nullptr;
    if (!brain) why = "there is no camera rig";
    else if (!orbit) why = "the live camera is not an orbital camera";
    return orbit;
}
}  // namespace

// Turns the live orbital camera by unlocking it, moving the pointer evenly over the given frames
// and locking it again. No button is pressed. Up to 600 frames are stepped inside the call, which
// bounds how long a host waits.
std::string TalvexModule::Orbit(float dx, float dy, int frames) {
    if (!std::isfinite(dx) || !std::isfinite(dy)) return "the drag is not a number";
    if (frames < 1 || frames > 600) return "the drag takes 1 to 600 frames";
    std::string why;
    auto* orbit = LiveOrbitalCamera(why);
    if (!orbit) return why;
    // A view change switches the user's input off and restores the camera locks after it: a drag
    // now would be undone, so say so rather than report a turn that did not happen.
    if (auto* input = Cursors::TalvexInputManager::Instance(); input && !input->UserInputsActive)
        return "input is off while the view changes";
    // Stepping runs scene code that may destroy the camera, so a handle is kept and tested after
    // each step instead of using the raw pointer.
    const Engine::Handle<Cameras::TalvexOrbitalCamera> held(orbit);
    // With no mouse yet, the fixed point gives the drag somewhere to start.
    const glm::vec2 start = Input::MousePresent() ? Input::MousePosition() : glm::vec2(400.0f, 300.0f);
    Input::SetMousePosition(start);
    Step(1.0f / 60);  // the pointer is over the car before it moves
    if (held) held->SetIsLocked(false);
    for (int i = 1; i <= frames && held; ++i) {
        // Each position is computed from the start, not added to the last: dx 90 over 3 frames
        // gives 30, 60 and 90, and the last frame lands exactly on the full distance.
        Input::SetMousePosition(start + glm::vec2(dx, dy) * (static_cast<float>(i) / static_cast<float>(frames)));
        Step(1.0f / 60);
    }
    // Locked at the end whatever it was before the call.
    if (held) held->SetIsLocked(true);
    return {};
}

// Scrolls the wheel and lets the live orbital camera answer at once, then steps a frame. The
// scroll has to be in the input before HandleZoom is called.
std::string TalvexModule::Zoom(float notches) {
    if (!std::isfinite(notches)) return "the zoom is not a number";
    std::string why;
    auto* orbit = LiveOrbitalCamera(why);
    if (!orbit) return why;
    Input::AddScroll(glm::vec2(0.0f, notches));
    orbit->HandleZoom();  // as the cursor does in the frame the wheel turns
    Step(1.0f / 60);
    return {};
}

// One entry for several kinds of input, which read the numbers differently: a position in a and b,
// a wheel turn in a, a drag's distance in a and b with its frames in c, and for touches the finger
// in a and the point in b and c. Accepted input ends with a step, so it has been seen by a frame
// on return; refused input steps nothing.
std::string TalvexModule::PointerInput(const std::string& kind, float a, float b, float c) {
    constexpr float FrameTime = 1.0f / 60;
    if (kind == "pointer") {
        Input::SetMousePosition({a, b});
    } else if (kind == "press") {
        Input::SetMouseButton(0, true);
    } else if (kind == "release") {
        Input::SetMouseButton(0, false);
    } else if (kind == "wheel") {
        if (!std::isfinite(a)) return "the wheel turn is not a number";
        Input::AddScroll(glm::vec2(0.0f, a));
    } else if (kind == "drag") {
        if (!std::isfinite(a) || !std::isfinite(b)) return "the drag is not a number";
        // Written as a negated range so that NaN, which fails every comparison, is refused too.
        // Fractions are cut by the cast below: 2.9 gives 2 frames.
        if (!(c >= 1.0f && c <= 600.0f)) return "the drag takes 1 to 600 frames";
        const int frames = static_cast<int>(c);
        const glm::vec2 start = Input::MousePresent() ? Input::MousePosition() : glm::vec2(0.0f);
        Input::SetMousePosition(start);
        Input::SetMouseButton(0, true);
        // The press gets a frame at the starting point, so the button is down before the pointer
        // moves.
        Step(FrameTime);
        for (int i = 1; i <= frames; ++i) {
            Input::SetMousePosition(start + glm::vec2(a, b) * (static_cast<float>(i) / static_cast<float>(frames)));
            Step(FrameTime);
        }
        // The release is seen by the shared step at the end, so a drag of 10 frames takes 12: one
        // for the press, ten for the movement and one for the release.
        Input::SetMouseButton(0, false);
    } else if (kind.rfind("touch-", 0) == 0) {
        // The limit keeps the cast to int in range, and 2.5 is refused rather than cut to another
        // finger's id.
        if (!std::isfinite(a) || a != std::floor(a) || std::abs(a) > 1.0e6f) return "a finger id is a whole number";
        const int id = static_cast<int>(a);
        // Skips the six characters of "touch-", so "touch-moved" leaves "moved".
        const std::string phase = kind.substr(6);
        if (phase == "began") Input::BeginTouch(id, {b, c});
        else if (phase == "moved") Input::MoveTouch(id, {b, c});
        else if (phase == "ended") Input::EndTouch(id);
        else if (phase == "canceled") Input::CancelTouch(id);
        else return "a touch phase is began, moved, ended or canceled";
    } else {
        return "no pointer input named '" + kind + "'";
    }
    Step(FrameTime);
    return {};
}

// Shows side by side what the input holds, what the cursor manager takes the pointer to be over
// and which cursor is displayed, so a host can see where they differ.
std::string TalvexModule::PointerStateJson() const {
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
    // The position in this table is the numeric value of the native state, so a change to that
    // enum has to be made here as well.
    static const char* const names[] = {"Hidden", "Arrow", "Pointer", "Grab", "Grabbing", "Default"};
    const int state = native ? static_cast<int>(native->State()) : 0;
    s["systemCursor"] = state >= 0 && state <= 5 ? names[state] : "Default";
    s["systemCursorVisible"] = Input::CursorVisible();
    auto* input = Cursors::TalvexInputManager::Instance();
    s["userInputsActive"] = input && input->UserInputsActive;
    std::string why;
    // The reason is dropped here: without a live orbital camera, cameraLocked is simply null.
    auto* orbit = LiveOrbitalCamera(why);
    s["cameraLocked"] = orbit ? nlohmann::json(orbit->IsLocked()) : nlohmann::json(nullptr);
    return s.dump();
}

std::string TalvexModule::Click(const std::string& element) { return ClickElement(*_runtime, element); }

std::string TalvexModule::Swipe(const std::string& element, float dx, int frames) {
    return SwipeElement(*_runtime, element, dx, frames);
}

// While blending is true the engine camera is on its way between virtual cameras, so position and
// forward need not match the camera named in live.
std::string TalvexModule::CameraStateJson() const {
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
