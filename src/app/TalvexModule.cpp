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
#include "Engine/Resources.h"
#include "Engine/Runtime.h"
#include "Engine/Time.h"
#include "Render/Image.h"
#include "Render/RenderSystem.h"
#include "animations/AnimationsRegistration.h"
#include "app/PlatformRegistration.h"
#include "app/SimulatedUser.h"
#include "app/StateReport.h"
#include "animations/TalvexAnimation.h"
#include "animations/TalvexAnimationManager.h"
#include "bridges/BridgesRegistration.h"
#include "bridges/TalvexBridge.h"
#include "cameras/CamerasRegistration.h"
#include "commands/CommandsRegistration.h"
#include "configuration/ConfigurationRegistration.h"
#include "configuration/TalvexConfigurationManager.h"
#include "core/CoreRegistration.h"
#include "core/TalvexConstants.h"
#include "cursors/CursorsRegistration.h"
#include "data/DataRegistration.h"
#include "env/EnvRegistration.h"
#include "events/EventsRegistration.h"
#include "pricing/PricingRegistration.h"
#include "rules/RulesRegistration.h"
#include "save/SaveRegistration.h"
#include "screen/ScreenRegistration.h"
#include "theme/ThemeRegistration.h"
#include "ui/UIRegistration.h"
#include "views/TalvexViewManager.h"
#include "views/ViewsRegistration.h"

namespace Talvex::App {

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

TalvexModule::TalvexModule(std::unique_ptr<Engine::Runtime> runtime) : _runtime(std::move(runtime)) {}

TalvexModule::~TalvexModule() = default;

std::unique_ptr<TalvexModule> TalvexModule::Start(const std::string& contentRoot, bool handheld) {
    RegisterModule();
    if (!Engine::ReadProjectSettings(contentRoot)) return nullptr;
    auto runtime = std::make_unique<Engine::Runtime>(Engine::RuntimeOptions{contentRoot});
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

void TalvexModule::Send(const std::string& object, const std::string& method, Engine::MessageArg arg) {
    Engine::Messages::Send(object, method, std::move(arg));
}

std::string TalvexModule::BridgeVersion() const {
    auto* bridge = Bridges::TalvexBridge::Instance();
    return bridge ? bridge->GetVersion() : std::string();
}

std::string TalvexModule::SelectFeature(const std::string& featureId) {
    auto* configuration = Configuration::TalvexConfigurationManager::Instance();
    if (!configuration) return "this build has no configuration manager to select with";
    return configuration->PickFeature(featureId).Why();
}

int TalvexModule::RequestView(const std::string& name) {
    auto* views = Views::TalvexViewManager::Instance();
    if (!views) return -1;
    auto* view = name.find('/') == std::string::npos ? Engine::Resources::Load<Views::TalvexViewSO>("Views/" + name) : nullptr;
    if (!view || !views->GetViewByID(view)) {
        Engine::Log::Error("TalvexModule: there is no view '" + Engine::Log::HostText(name) + "'");
        return 0;
    }
    views->ChangeView(view);
    return 1;
}

int TalvexModule::GoBack() {
    auto* views = Views::TalvexViewManager::Instance();
    if (!views) return -1;
    views->ChangeToPreviousView();
    return 1;
}

void TalvexModule::SetScreenSize(int width, int height) {
    _runtime->Platform().screenWidth = width;
    _runtime->Platform().screenHeight = height;
}

namespace {

// Filament prints its start-up notes on standard output, which belongs to the host (the
// simulator's JSON lines), and standard error. While it starts, both go to a file; its notes then
// go through the log at debug level, and the module's own lines of that time back where they were.
void FlushStreams() {
    std::cout.flush();
    std::cerr.flush();
    std::clog.flush();
    std::fflush(nullptr);
}

Render::RenderSystem* StartRenderer(Engine::Runtime& runtime) {
    if (auto* running = Render::RenderSystem::Get()) return running;
    FlushStreams();
    std::FILE* notes = std::tmpfile();
    const int savedOut = notes ? dup(STDOUT_FILENO) : -1;
    const int savedErr = notes ? dup(STDERR_FILENO) : -1;
    const bool redirected = savedOut >= 0 && savedErr >= 0;
    if (redirected) {
        dup2(fileno(notes), STDOUT_FILENO);
        dup2(fileno(notes), STDERR_FILENO);
    }
    // The lines the log writes meanwhile, as the default sink writes them: those are not Filament's.
    auto ours = std::make_shared<std::multiset<std::string>>();
    auto previous = std::make_shared<Engine::Log::Sink>();
    *previous = Engine::Log::SetSink([ours, previous](const Engine::LogEntry& e) {
        std::istringstream lines("[" + std::string(Engine::ToString(e.level)) + "] " + e.message);
        for (std::string line; std::getline(lines, line);) ours->insert(line);
        if (*previous) (*previous)(e);
        else std::fprintf(stderr, "[%s] %s\n", Engine::ToString(e.level), e.message.c_str());
    });
    Render::RenderSystem* render = Render::RenderSystem::Enable(runtime);
    Engine::Log::SetSink(*previous);
    FlushStreams();
    if (savedOut >= 0) {
        dup2(savedOut, STDOUT_FILENO);
        close(savedOut);
    }
    if (savedErr >= 0) {
        dup2(savedErr, STDERR_FILENO);
        close(savedErr);
    }
    if (!notes) return render;
    std::rewind(notes);
    char buffer[1024];
    while (redirected && std::fgets(buffer, sizeof buffer, notes)) {
        std::string line(buffer);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        if (line.empty()) continue;
        if (auto it = ours->find(line); it != ours->end()) {
            ours->erase(it);
            std::fprintf(stderr, "%s\n", line.c_str());
        } else {
            Engine::Log::Debug("Filament: " + line);
        }
    }
    std::fclose(notes);
    return render;
}

}  // namespace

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

bool TalvexModule::Snapshot(const std::string& path, int width, int height) {
    auto* render = StartRenderer(*_runtime);
    if (!render) return false;
    // What the screen shows: the cameras and the UI over them.
    const auto image = render->CaptureScreen(width, height);
    return image && Render::WriteImage(*image, path);
}

std::string TalvexModule::Animate(const std::string& parameter, const std::string& mode) {
    if (mode != "true" && mode != "false" && mode != "toggle")
        return "the mode is true, false or toggle, not '" + mode + "'";
    auto* manager = Animations::TalvexAnimationManager::Instance();
    if (!manager) return "this scene has no animation manager";
    const Anim::Animator* animator = manager->Animator();
    if (!animator) return "the car has no animation controller";
    if (!animator->HasParameter(std::string_view(parameter)))
        return "the car's controller has no parameter '" + parameter + "'";
    auto& animation = _hostAnimations[parameter + " " + mode];
    if (!animation) {
        animation = std::make_unique<Animations::TalvexAnimation>();
        animation->SetName("animate " + parameter + " " + mode);
        animation->SetParameterName(parameter);
        animation->ParameterToggleValue = mode == "toggle";
        animation->ParameterBoolValue = mode != "false";
        animation->ParameterLayer = std::max(0, manager->LayerOf(parameter));
    }
    manager->PlayAnimation(animation.get());
    return {};
}

std::string TalvexModule::FeatureListJson() const { return App::FeatureListJson(); }

std::string TalvexModule::StateJson() const { return App::StateJson(RenderingEnabled()); }

std::string TalvexModule::AnimationStateJson() const { return App::AnimationStateJson(); }

std::string TalvexModule::PointerStateJson() const { return App::PointerStateJson(); }

std::string TalvexModule::CameraStateJson() const { return App::CameraStateJson(); }

std::string TalvexModule::Orbit(float dx, float dy, int frames) { return OrbitCamera(*_runtime, dx, dy, frames); }

std::string TalvexModule::Zoom(float notches) { return ZoomCamera(*_runtime, notches); }

std::string TalvexModule::PointerInput(const std::string& kind, float a, float b, float c) {
    return App::PointerInput(*_runtime, kind, a, b, c);
}

std::string TalvexModule::Click(const std::string& element) { return ClickElement(*_runtime, element); }

std::string TalvexModule::Swipe(const std::string& element, float dx, int frames) {
    return SwipeElement(*_runtime, element, dx, frames);
}

}  // namespace Talvex::App
