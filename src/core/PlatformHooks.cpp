// Attaches the platform modules' per-frame work to every runtime: UI panels take
// the frame's input and advance their transitions right after the inbound
// messages, and the input state closes its frame after the end-of-frame routines.
#include "Engine/Runtime.h"
#include "Engine/Time.h"
#include "Input/Input.h"
#include "UI/UIDocument.h"

namespace Talvex {
namespace {
const bool g_attached = (Engine::Application::AddRuntimeCreatedHook([](Engine::Runtime& rt) {
                             rt.AddPhaseHook(Engine::Phase::Messages, [] {
                                 UI::UIDocument::StepPanels(Engine::Time::UnscaledDeltaTime());
                             });
                             rt.AddPhaseHook(Engine::Phase::EndOfFrame, [] { Input::EndFrame(); });
                         }),
                         true);
}  // namespace
}  // namespace Talvex
