#pragma once
// A custom cursor: a per-view pointer behaviour. While its view is active it decides every frame,
// from the pointer-over state, whether it wants to be the current cursor, and asks the cursor
// manager; the manager lets one be current at a time and calls Activated/Deactivated.
//
// Graphic cursors show a UI graphic that follows the pointer and fades in and out; touch cursors
// have no graphic and act through their every-frame step.
#include "Canvas/Canvas.h"
#include <glm/vec2.hpp>

#include "Engine/Component.h"
#include "Engine/GameObject.h"
#include "Engine/Object.h"
#include "Engine/Routine.h"
#include "Tween/Ease.h"
#include "Tween/Manager.h"
#include "cursors/PointerOverState.h"

namespace Talvex::Cursors {

class TalvexCursor : public Engine::Component {
public:
    PointerOverState includedStates = PointerOverState::Nothing;
    PointerOverState excludedStates = PointerOverState::Nothing;
    bool forceNoUpdate = false;
    bool isInit = false;
    bool isActiveInView = false;
    bool isActive = false;

    virtual Engine::Routine Init();
    // Wants to be current: the over-state has an included flag and no excluded one.
    virtual bool DoesActivate();
    virtual void CursorActiveUpdate() {}
    virtual void CursorUnactivateUpdate() {}
    virtual void CursorAlwaysUpdate() {}
    virtual void ActivatedInView() {}
    virtual void DeactivatedInView() {}
    // Called only by the cursor manager's arbitration.
    virtual void Activated() { isActive = true; }
    virtual void Deactivated() { isActive = false; }

    void ActivateInView();
    void DeactivateInView();
    // Modal panels ask while the pointer is over their close area, and when it leaves.
    void ForceActivate();
    void ForceDeActivate();

    void Update() override;

    template <class V>
    void Visit(V& v) {
        v("includedStates", includedStates);
        v("excludedStates", excludedStates);
        v("forceNoUpdate", forceNoUpdate);
    }

protected:
    static PointerOverState OverState();
    void RequestActivation();
    void RequestDeactivation();
};

class TalvexCursorGraphic : public TalvexCursor {
public:
    Engine::Handle<Engine::GameObject> graphics;
    float fadeDuration = 0.25f;
    Tween::Ease fadeEase = Tween::Ease::Linear;
    float scaleMax = 1.2f;
    bool hasTransitionAnimation = false;
    // The graphic's position on its canvas: the pointer in canvas units.
    glm::vec2 anchoredPosition{0.0f};

    Engine::Routine Init() override;
    void Activated() override;
    void Deactivated() override;
    void ActivatedInView() override { UpdatePosition(); }
    void CursorAlwaysUpdate() override { UpdatePosition(); }

    Canvas::CanvasGroup* Group() const { return _group.Get(); }

    template <class V>
    void Visit(V& v) {
        TalvexCursor::Visit(v);
        v("graphics", graphics);
        v("fadeDuration", fadeDuration);
        v("fadeEase", fadeEase);
        v("scaleMax", scaleMax);
    }

protected:
    void UpdatePosition();
    void SetGraphicsShown(bool shown);

private:
    void KillTweens();
    Engine::Handle<Canvas::CanvasGroup> _group;
    Tween::Handle _fade, _scale;
};

class TalvexCursorTouch : public TalvexCursor {
public:
    template <class V>
    void Visit(V& v) {
        TalvexCursor::Visit(v);
    }
};

}  // namespace Talvex::Cursors
