#pragma once
// The base of every piece of screen behaviour: a settings asset bound to one UI document. Each
// setup that lists it calls Init once with the document's root (later calls change nothing);
// the views that list it then call OnViewActivated and OnViewDeactivated as they are entered and
// left, unpaired and uncounted. Reset, run when the view manager goes away with its scene, lets
// the next scene's views initialise it again against their new document.
//
// Conventions every component keeps: elements are found by name under the root or the main
// element, and every use of one tolerates null; clicks are handled on pointer-up of the primary
// button only; state reaches the style sheets as classes; work that waits runs on the shared
// routine runner, never on the asset.
#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "Engine/Asset.h"
#include "Engine/Object.h"
#include "UI/Element.h"
#include "animations/UI_AnimationTransitionObject.h"
#include "core/IResettable.h"
#include "core/TalvexViewSO.h"
#include "core/UI_AnimationTransitionProperties.h"
#include "views/TalvexView.h"

namespace Talvex::UIComponents {

using Views::TalvexView;
using Views::TalvexViewSO;

class UIComponent : public Engine::Asset, public IResettable {
public:
    // Sealed: a component that keeps more run-time state rebuilds it in Setup.
    void Reset() final { _isSetupDone = false; }

    // Once per asset until Reset: remembers the view and the root, finds and hides the main
    // element, runs Setup, and registers for the teardown reset.
    void Init(TalvexView* view, ::UI::Element* mainRoot);

    virtual void OnViewActivated(const TalvexViewSO* oldView, const TalvexViewSO* newView);
    virtual void OnViewDeactivated(const TalvexViewSO* oldView, const TalvexViewSO* newView);

    bool IsSetupDone() const { return _isSetupDone; }
    TalvexView* View() const { return _view.Get(); }
    ::UI::Element* Root() const { return Alive(_root, _rootLife); }
    ::UI::Element* MainElement() const { return Alive(_mainElement, _mainLife); }
    const std::string& MainElementId() const { return _mainElementId; }
    void SetMainElementId(std::string id) { _mainElementId = std::move(id); }

    template <class V>
    void Visit(V& v) {
        Engine::Asset::Visit(v);
        v("_mainElementId", _mainElementId);
    }

protected:
    // Resolves elements, registers handlers, builds transition objects; nothing by default.
    virtual void Setup(::UI::Element* mainRoot);

    // The presets transition objects are built from: the settings' UI group.
    static const UI_AnimationTransitionProperties& TransitionProperties();
    // The first element of that name under `under` (the root when null); null when none.
    ::UI::Element* Find(const std::string& name, ::UI::Element* under = nullptr) const;

    // The standard slide transition: position and opacity presets along `direction`, the main
    // element left transparent and displaced so that the first fade-in slides it into place.
    void BuildStandardSlideTransition(glm::vec3 direction = {0.0f, 1.0f, 0.0f});
    void ShowStandardSlide();
    void HideStandardSlide();
    Animations::UI_AnimationTransitionObject* SlideTransition() const { return _slideTransition.get(); }

    // Both views are configurator steps: components that stay across steps do nothing then.
    static bool IsPersistentAcrossSteps(const TalvexViewSO* oldView, const TalvexViewSO* newView);
    static bool IsMobile();

    // Moves an element off its rest translate by `offset` (layout pixels).
    static void Displace(::UI::Element* element, glm::vec3 rest, glm::vec3 offset);

    std::string _mainElementId;

private:
    static ::UI::Element* Alive(::UI::Element* element, const std::weak_ptr<const void>& life) {
        return element && !life.expired() ? element : nullptr;
    }

    Engine::Handle<TalvexView> _view;
    ::UI::Element* _root = nullptr;
    std::weak_ptr<const void> _rootLife;
    ::UI::Element* _mainElement = nullptr;
    std::weak_ptr<const void> _mainLife;
    bool _isSetupDone = false;
    std::unique_ptr<Animations::UI_AnimationTransitionObject> _slideTransition;
};

// An element a component keeps, that reads as null once its document has taken it out.
class ElementRef {
public:
    ElementRef() = default;
    ElementRef(::UI::Element* element) : _element(element), _life(element ? element->Life() : std::weak_ptr<const void>()) {}
    ::UI::Element* Get() const { return _element && !_life.expired() ? _element : nullptr; }
    ::UI::Element* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }

private:
    ::UI::Element* _element = nullptr;
    std::weak_ptr<const void> _life;
};

}  // namespace Talvex::UIComponents
