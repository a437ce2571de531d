/*
 * Connects a view to its document and components. Init loads the document, then passes its root to
 * each component; later the view callbacks are forwarded to the components of the chosen setup.
 * selectedSetup remembers that choice between activation and deactivation.
 */
#include "ui/components/ViewUI.h"

#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "UI/UIDocument.h"
#include "views/TalvexViewManager.h"

namespace Talvex::UIComponents {

Engine::Routine SetupUISO::Init(TalvexView& view) {
    if (Views::VariableUIDocumentSO* variable = UIDocument.Get()) {
        auto* manager = Views::TalvexViewManager::Instance();
        Engine::GameObject* container = manager ? manager->GetContainer("UI Documents") : nullptr;
        // The root can only be read after this wait, since the document is created by it. A setup
        // with no document skips it, and its components get a null root without an error being
        // logged.
        co_await variable->Init(container);
    }
    ::UI::Element* root = DocumentRoot();
    if (UIDocument && !root)
        Engine::Log::Error("SetupUISO '" + Name() + "': its document has no element tree; its components see none");
    // Copied: a component's Init may touch the list's assets.
    const std::vector<Engine::Handle<UIComponent>> components = UIComponents;
    for (const auto& component : components)
        if (component) component->Init(&view, root);
}

Engine::GameObject* SetupUISO::DocumentObject() const {
    const Views::VariableUIDocumentSO* variable = UIDocument.Get();
    const ::UI::UIDocument* document = variable ? variable->Get() : nullptr;
    return document ? document->GetGameObject() : nullptr;
}

::UI::Element* SetupUISO::DocumentRoot() const {
    const Views::VariableUIDocumentSO* variable = UIDocument.Get();
    const ::UI::UIDocument* document = variable ? variable->Get() : nullptr;
    return document ? document->RootVisualElement() : nullptr;
}

void ViewUI::OnViewActivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) {
    SetupUISO* setup = Select();
    if (!setup) return;
    // Only a different document is switched off; two setups sharing one document keep it active
    // across the change.
    if (const SetupUISO* previous = selectedSetup.Get(); previous && previous->UIDocument != setup->UIDocument)
        if (Engine::GameObject* object = previous->DocumentObject()) object->SetActive(false);
    selectedSetup = setup;
    if (Engine::GameObject* object = setup->DocumentObject()) object->SetActive(true);
    // The document's object is already active when the components are told. The list is copied so
    // that a callback changing it cannot upset the loop.
    const std::vector<Engine::Handle<UIComponent>> components = setup->UIComponents;
    for (const auto& component : components)
        if (component) component->OnViewActivated(oldView, newView);
}

void ViewUI::OnViewDeactivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) {
    // Uses the setup stored at activation instead of calling Select() again, so the components
    // that were activated are the ones told to stop, even if the selection would now differ.
    SetupUISO* setup = selectedSetup.Get();
    if (!setup) return;
    const std::vector<Engine::Handle<UIComponent>> components = setup->UIComponents;
    for (const auto& component : components)
        if (component) component->OnViewDeactivated(oldView, newView);
    selectedSetup.Reset();
}

}  // namespace Talvex::UIComponents
