#pragma once
// The UI of a view: each setup names a UI document and the components bound to it. Start-up
// initialises every component of every kept setup against its document's root; each activation
// picks the setup for the current screen, shows its document and activates its components.
#include <vector>

#include "Engine/Object.h"
#include "Engine/Routine.h"
#include "ui/components/UIComponent.h"
#include "views/VariableSO.h"
#include "views/ViewComponent.h"

namespace Talvex::UIComponents {

class SetupUISO : public Views::SetupViewComponentSO {
public:
    Engine::Handle<Views::VariableUIDocumentSO> UIDocument;
    std::vector<Engine::Handle<UIComponent>> UIComponents;

    // Creates or adopts the document under "UI Documents", then Init on each listed component.
    Engine::Routine Init(TalvexView& view) override;
    // The document's scene object and root, or null.
    Engine::GameObject* DocumentObject() const;
    ::UI::Element* DocumentRoot() const;

    template <class V>
    void Visit(V& v) {
        Views::SetupViewComponentSO::Visit(v);
        v("UIDocument", UIDocument);
        v("UIComponents", UIComponents);
    }
};

class ViewUI : public Views::ViewComponent<SetupUISO> {
public:
    Engine::Handle<SetupUISO> selectedSetup;

    void OnViewActivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) override;
    // The document stays shown: the next view's setup decides.
    void OnViewDeactivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) override;

    template <class V>
    void Visit(V& v) {
        Views::ViewComponent<SetupUISO>::Visit(v);
    }
};

}  // namespace Talvex::UIComponents
