/*
 * Runs staging steps as coroutines: applying day or night, loading textures, unloading unused
 * assets and readying the studio dome. The first two reach their subsystem through
 * Engine::Services and still finish when none is provided. The texture step ends only after its
 * loads have reported, whereas the studio step ends at once and leaves its work to a data
 * callback, so DomeRenderer and StudioColor may be filled after the routine is over.
 */
#include "commands/StagingCommands.h"

#include <memory>
#include <sstream>
#include <string>

#include "Engine/Log.h"
#include "Engine/Resources.h"
#include "Engine/Scene.h"
#include "Engine/Services.h"
#include "Render/MeshRenderer.h"
#include "UI/Style.h"
#include "data/TalvexDataManager.h"
#include "commands/CommandServices.h"
#include "core/TalvexConstants.h"

namespace Talvex::Commands {

namespace {
// As the number reads in the log: "0", "0.5", "5".
std::string NumberText(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}
}  // namespace

Engine::Routine TalvexDayNightCommand::Execute(Kavra::StagingCommandContext&) {
    if (auto* environments = Engine::Services::Get<IEnvironmentChanges>()) {
        const auto* c = TalvexConstants::Constants();
        // Missing constants give 0, the same duration as when no switch is under way.
        const float duration =
            environments->IsSwitchingDayNight() && c ? c->Environments.TransitionDayNightDuration : 0.0f;
        const bool night = environments->IsNight();
        Engine::Log::Info("TalvexDayNightCommand => " + NumberText(duration) + (night ? "True" : "False"));
        environments->ApplyDayNight(night, duration);
    }
    co_await Engine::WaitForNextFrame();
}

Engine::Routine TalvexLoadTexturesCommand::Execute(Kavra::StagingCommandContext&) {
    _isLoaded = false;
    // Reports are counted against the number started, so a loader that reports at once counts too.
    auto reported = std::make_shared<std::size_t>(0);
    std::size_t started = 0;
    if (auto* textures = Engine::Services::Get<IEnvironmentTextureLoads>())
        started = textures->StartPendingLoads([reported] { ++*reported; });
    // With no service or nothing pending, started is 0 and the condition 0 >= 0 already holds.
    co_await Engine::WaitUntil([reported, started] { return *reported >= started; });
    _isLoaded = true;
}

Engine::Routine TalvexUnloadTexturesCommand::Execute(Kavra::StagingCommandContext&) {
    co_await Engine::Resources::UnloadUnusedAssets();
}

Engine::Routine TalvexStudioCommand::Execute(Kavra::StagingCommandContext&) {
    // The callback holds a raw this and may run after the command is destroyed; the expired weak
    // pointer then stops it before it touches a member.
    std::weak_ptr<int> life = _life;
    Data::TalvexDataManager::PostDataLoaded([this, life](const Data::TalvexData& data) {
        if (!life.expired()) Prepare(data.session.studioColor);
    });
    co_return;
}

void TalvexStudioCommand::Prepare(const std::string& studioColor) {
    Engine::GameObject* dome = Engine::FindGameObject(_skyboxName);
    DomeRenderer = dome ? dome->GetComponent<Render::MeshRenderer>() : nullptr;
    if (!DomeRenderer) Engine::Log::Warning("TalvexStudioCommand: no renderer on a dome named '" + _skyboxName + "'");
    // Cleared first, so that a colour that fails to parse leaves none instead of the one from an
    // earlier run.
    StudioColor.reset();
    if (const auto colour = UI::ParseColor(studioColor)) StudioColor = glm::vec4(colour->r, colour->g, colour->b, colour->a);
    else Engine::Log::Error("TalvexStudioCommand: the session's studioColor '" + studioColor + "' is no colour");
}

}  // namespace Talvex::Commands
