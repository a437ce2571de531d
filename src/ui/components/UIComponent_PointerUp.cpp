/*
 * Turns polled input into a UI event. Activating the view adds a watcher component to the shared
 * runner's object and hands it the root saved in Setup; the watcher's Update then checks for a
 * release each frame until Stop disables and destroys it.
 */
#include "ui/components/UIComponent_PointerUp.h"

#include "Input/Input.h"
#include "UI/Panel.h"
#include "core/RoutineRunner.h"

namespace Talvex::UIComponents {

void UIComponent_PointerUp::Setup(::UI::Element* mainRoot) { _mainRoot = mainRoot; }

void UIComponent_PointerUp::OnViewActivated(const TalvexViewSO*, const TalvexViewSO*) {
    Stop();  // a second activation without a deactivation keeps one watcher
    auto* runner = RoutineRunner::Instance();
    if (!runner) return;
    PointerUpWatcher* watcher = runner->GetGameObject()->AddComponent<PointerUpWatcher>();
    watcher->Root = _mainRoot;
    _routine = watcher;
}

void UIComponent_PointerUp::OnViewDeactivated(const TalvexViewSO*, const TalvexViewSO*) { Stop(); }

void UIComponent_PointerUp::Stop() {
    // Off at once, gone at the end of the frame: a release may be what ends the view.
    if (PointerUpWatcher* watcher = _routine.Get()) {
        watcher->SetEnabled(false);
        Engine::Destroy(watcher);
    }
    _routine.Reset();
}

// False as soon as Stop has run, although the watcher object itself lives until the end of the
// frame.
bool UIComponent_PointerUp::IsWatching() const {
    const PointerUpWatcher* watcher = _routine.Get();
    return watcher && watcher->Enabled();
}

// Mouse and touch feed one flag, so a frame in which both report a release still sends a single
// event. The touch count is checked first because GetTouch(0) needs a touch to read.
void PointerUpWatcher::Update() {
    bool released = Input::GetMouseButtonUp(0);
    if (!released && Input::TouchCount() > 0) {
        const Input::TouchPhase phase = Input::GetTouch(0).phase;
        released = phase == Input::TouchPhase::Ended || phase == Input::TouchPhase::Canceled;
    }
    ::UI::Element* root = Root.Get();
    if (!released || !root) return;
    auto e = ::UI::PointerUpEvent::GetPooled();
    e->button = 0;
    const glm::vec2 mouse = Input::MousePosition();
    e->position = root->GetPanel() ? root->GetPanel()->ScreenToPanel(mouse) : mouse;
    e->target = root;
    root->SendEvent(*e);
}

}  // namespace Talvex::UIComponents
