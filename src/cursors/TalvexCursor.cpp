/*
 * Switches cursors on and off by what the pointer is over, and fades their graphics. Each Update
 * compares the wanted state with isActive and sends a request to TalvexCursorManager. The request
 * does not set isActive itself; for graphic cursors Activated and Deactivated do, and they also
 * swap the system's cursor out and back.
 */
#include "cursors/TalvexCursor.h"

#include "Input/Input.h"
#include "Tween/Shared.h"
#include "UI/UIDocument.h"
#include "cursors/NativeCursorManager.h"
#include "cursors/TalvexCursorManager.h"

namespace Talvex::Cursors {

// ---- base ---------------------------------------------------------------------------------

Engine::Routine TalvexCursor::Init() {
    isInit = true;
    co_return;
}

PointerOverState TalvexCursor::OverState() {
    auto* manager = TalvexCursorManager::Instance();
    return manager ? manager->OverState : PointerOverState::Nothing;
}

bool TalvexCursor::DoesActivate() {
    const PointerOverState state = OverState();
    // Exclusion wins. With OverCarLayer (2) included and OverUI (8) excluded, state 2 activates
    // but 10 does not. A state of Nothing, or an empty includedStates, never activates.
    return !Any(state & excludedStates) && Any(state & includedStates);
}

void TalvexCursor::RequestActivation() {
    if (isActive) return;
    if (auto* manager = TalvexCursorManager::Instance()) manager->ActivateCursor(this);
}

void TalvexCursor::RequestDeactivation() {
    if (!isActive) return;
    if (auto* manager = TalvexCursorManager::Instance()) manager->DeactivateCursor(this);
}

void TalvexCursor::Update() {
    if (!isActiveInView) return;
    const bool wanted = DoesActivate();
    // forceNoUpdate stops the pointer from switching the cursor, so a forced state holds; the
    // active and always hooks below still run.
    if (wanted != isActive && !forceNoUpdate) {
        if (wanted) RequestActivation();
        else RequestDeactivation();
    }
    // Reads isActive again instead of using wanted, because the request may or may not have
    // changed it by now.
    if (isActive) CursorActiveUpdate();
    else if (!forceNoUpdate) CursorUnactivateUpdate();
    CursorAlwaysUpdate();
}

void TalvexCursor::ActivateInView() {
    GetGameObject()->SetActive(true);
    isActiveInView = true;
    ActivatedInView();
}

void TalvexCursor::DeactivateInView() {
    GetGameObject()->SetActive(false);
    isActiveInView = false;
    // Must be asked for here: with isActiveInView false, Update returns early and would leave the
    // cursor active.
    RequestDeactivation();
    DeactivatedInView();
}

// Skips DoesActivate, so the next Update may undo it unless forceNoUpdate is set.
void TalvexCursor::ForceActivate() { RequestActivation(); }
void TalvexCursor::ForceDeActivate() { RequestDeactivation(); }

// ---- graphic ------------------------------------------------------------------------------

Engine::Routine TalvexCursorGraphic::Init() {
    co_await TalvexCursor::Init();
    if (Engine::GameObject* g = graphics.Get()) {
        g->SetActive(false);
        // The group is optional; without it the graphic is switched on and off with no fade.
        if (auto* group = g->GetComponent<Canvas::CanvasGroup>()) {
            _group = group;
            hasTransitionAnimation = true;
            group->alpha = 0.0f;
        }
    }
}

void TalvexCursorGraphic::UpdatePosition() {
    // The canvas is the UI document the cursor sits under; its panel scale turns pixels into units.
    float scale = 1.0f;
    // At a panel scale of 2, a mouse at (800, 600) gives (400, 300). A missing panel or a scale of
    // 0 falls back to 1, which avoids dividing by zero.
    if (auto* canvas = GetGameObject()->GetComponentInParent<UI::UIDocument>())
        if (UI::Panel* panel = canvas->GetPanel(); panel && panel->Scale() > 0.0f) scale = panel->Scale();
    anchoredPosition = Input::MousePosition() / scale;
}

void TalvexCursorGraphic::SetGraphicsShown(bool shown) {
    if (Engine::GameObject* g = graphics.Get()) g->SetActive(shown);
}

// Both tweens must stop before new ones start: a fade-out left running would work against the
// fade-in and at its end switch the graphic off.
void TalvexCursorGraphic::KillTweens() {
    _fade.Kill();
    _scale.Kill();
}

void TalvexCursorGraphic::Activated() {
    isActive = true;
    SetNativeCursor(CursorState::Hidden);
    SetGraphicsShown(true);
    Canvas::CanvasGroup* group = _group.Get();
    if (!hasTransitionAnimation || !group) return;
    KillTweens();
    // The tween calls these lambdas in later frames, so they hold handles and test them rather
    // than keep raw pointers.
    Engine::Handle<Canvas::CanvasGroup> held(group);
    _fade = Tween::Shared()
                .To<float>([held] { return held ? held->alpha : 1.0f; },
                           [held](float a) { if (held) held->alpha = a; }, 1.0f, fadeDuration)
                .SetEase(fadeEase)
                .SetLink(group);
    Engine::Handle<Engine::GameObject> shown(graphics);
    // Reads x and writes all three axes, so the scale becomes uniform. After a finished fade-out
    // the graphic stands at scaleMax and comes back to 1 from there.
    _scale = Tween::Shared()
                 .To<float>([shown] { return shown ? shown->GetTransform().localScale.x : 1.0f; },
                            [shown](float s) { if (shown) shown->GetTransform().localScale = glm::vec3(s); }, 1.0f, fadeDuration)
                 .SetEase(fadeEase)
                 .SetLink(group);
}

void TalvexCursorGraphic::Deactivated() {
    // Cleared before the fade ends, so the cursor can be requested again while it is still fading
    // out.
    isActive = false;
    SetNativeCursor(CursorState::Arrow);
    Canvas::CanvasGroup* group = _group.Get();
    if (!hasTransitionAnimation || !group) {
        SetGraphicsShown(false);
        return;
    }
    KillTweens();
    Engine::Handle<Canvas::CanvasGroup> held(group);
    Engine::Handle<Engine::GameObject> shown(graphics);
    _fade = Tween::Shared()
                .To<float>([held] { return held ? held->alpha : 0.0f; },
                           [held](float a) { if (held) held->alpha = a; }, 0.0f, fadeDuration)
                .SetEase(fadeEase)
                .SetLink(group);
    _scale = Tween::Shared()
                 .To<float>([shown] { return shown ? shown->GetTransform().localScale.x : 1.0f; },
                            [shown](float s) { if (shown) shown->GetTransform().localScale = glm::vec3(s); }, scaleMax, fadeDuration)
                 .SetEase(fadeEase)
                 .SetLink(group)
                 .OnComplete([shown] {
                     // Switched off only at the end, or the fade would not be seen; both tweens
                     // last fadeDuration.
                     if (shown) shown->SetActive(false);
                 });
}

}  // namespace Talvex::Cursors
