#pragma once
// A synthetic pointer-up on the document root in each frame the primary button or the first
// touch is released, while a view that lists it is active: elements waiting for a release get
// one even when it happened outside them.
//
// The watcher is a per-frame step on the shared routine runner's object rather than a routine
// waiting every frame: a routine that always waits would keep the module from ever being idle.
#include "Engine/Component.h"
#include "Engine/Object.h"
#include "ui/components/UIComponent.h"

namespace Talvex::UIComponents {

class PointerUpWatcher : public Engine::Component {
public:
    ElementRef Root;
    void Update() override;
    template <class V>
    void Visit(V&) {}
};

class UIComponent_PointerUp : public UIComponent {
public:
    void OnViewActivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) override;
    void OnViewDeactivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) override;
    bool IsWatching() const;

    template <class V>
    void Visit(V& v) {
        UIComponent::Visit(v);
    }

protected:
    void Setup(::UI::Element* mainRoot) override;

private:
    void Stop();

    ElementRef _mainRoot;
    Engine::Handle<PointerUpWatcher> _routine;
};

}  // namespace Talvex::UIComponents
