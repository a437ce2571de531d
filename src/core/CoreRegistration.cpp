#include "core/CoreRegistration.h"

#include "Engine/Messages.h"
#include "Engine/Runtime.h"
#include "Engine/Serialization.h"
#include "Engine/Time.h"
#include "Input/Input.h"
#include "UI/UIDocument.h"
#include "core/CloseableModal.h"
#include "core/DestroyOnSpawn.h"
#include "core/RoutineRunner.h"
#include "core/TalvexBootstrap.h"
#include "core/TalvexConstants.h"
#include "core/TalvexLoadingCircleManager.h"
#include "core/TalvexStateManager.h"
#include "core/TalvexViewSO.h"

namespace Talvex {

void RegisterCore() {
    using Engine::Types::Register;
    Register<RoutineRunner, Engine::Component>();
    Register<TalvexStateManager, Engine::Component>();
    Register<TalvexLoadingCircleManager, Engine::Component>();
    Register<CloseableModal, Engine::Component>();
    Register<DestroyOnSpawn, Engine::Component>();
    Register<Views::TalvexViewSO, Engine::Asset>();
    // The settings asset refers to feature sets; the configuration registers it, where they are complete.

    // Bound call lists in content open a modal ("OpenModal").
    Engine::Messages::Register<CloseableModal>("OpenModal", &CloseableModal::OpenModal);

    // UI panels take the frame's input and advance their transitions right after the inbound
    // messages; the input state closes its frame after the end-of-frame routines.
    Engine::Application::AddRuntimeCreatedHook([](Engine::Runtime& rt) {
        rt.AddPhaseHook(Engine::Phase::Messages, [] { UI::UIDocument::StepPanels(Engine::Time::UnscaledDeltaTime()); });
        rt.AddPhaseHook(Engine::Phase::EndOfFrame, [] { Input::EndFrame(); });
    });
    // The start-up runs after the first scene of every application start.
    Engine::Application::AddAfterFirstSceneHook([] { TalvexBootstrap::RuntimeInit(); });
}

}  // namespace Talvex
