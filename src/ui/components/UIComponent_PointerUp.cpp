#include "ui/components/UIComponent_PointerUp.h"

#include "Input/Input.h"
#include "UI/Panel.h"
#include "core/RoutineRunner.h"

namespace Talvex::UIComponents {

void UIComponent_PointerUp::Setup(::UI::Element* mainRoot) { _mainRoot = mainRoot; }

void UIComponent_PointerUp::OnViewActivated(const TalvexViewSO*, const TalvexViewSO*) {
    Stop();  // a second activation without a deactivation keeps one watcher
    if (auto* runner = RoutineRunner::Instance()) _routine = runner->StartRoutine(DetectPointerUpRoutine());
}

void UIComponent_PointerUp::OnViewDeactivated(const TalvexViewSO*, const TalvexViewSO*) { Stop(); }

void UIComponent_PointerUp::Stop() {
    if (!_routine) return;
    if (auto* runner = RoutineRunner::Instance()) runner->StopRoutine(_routine);
    _routine = {};
}

bool UIComponent_PointerUp::IsWatching() const { return static_cast<bool>(_routine); }

Engine::Routine UIComponent_PointerUp::DetectPointerUpRoutine() {
    while (true) {
        co_await Engine::WaitForNextFrame();
        bool released = Input::GetMouseButtonUp(0);
        if (!released && Input::TouchCount() > 0) {
            const Input::TouchPhase phase = Input::GetTouch(0).phase;
            released = phase == Input::TouchPhase::Ended || phase == Input::TouchPhase::Canceled;
        }
        ::UI::Element* root = _mainRoot.Get();
        if (!released || !root) continue;
        auto e = ::UI::PointerUpEvent::GetPooled();
        e->button = 0;
        const glm::vec2 mouse = Input::MousePosition();
        e->position = root->GetPanel() ? root->GetPanel()->ScreenToPanel(mouse) : mouse;
        e->target = root;
        root->SendEvent(*e);
    }
}

}  // namespace Talvex::UIComponents
