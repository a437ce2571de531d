/*
 * Creates the scene instance behind a variable asset; for a UI document it first looks for one
 * already in the scene. Both ways end in Adopt, which marks the variable set and registers it with
 * the view manager through RegisterVariable.
 */
#include "views/VariableSO.h"

#include "Engine/Log.h"
#include "Engine/Resources.h"
#include "Engine/Scene.h"
#include "UI/Element.h"
#include "core/TalvexStateManager.h"
#include "views/TalvexViewManager.h"

namespace Talvex::Views {

namespace Detail {

Engine::GameObject* CreateFromTemplate(const Engine::GameObject* objectTemplate, Engine::GameObject* container) {
    if (!objectTemplate) return nullptr;
    Engine::GameObject* copy = Engine::Instantiate(*objectTemplate, container);
    // Init finds an existing document by the template's name, so a copy has to carry that name to
    // be found later.
    if (copy) copy->SetName(objectTemplate->Name());
    return copy;
}

void RegisterVariable(IResettable& variable, const std::string& name) {
    if (auto* manager = TalvexViewManager::Instance()) manager->AddVariableSO(&variable);
    else Engine::Log::Warning("Variable '" + name + "': no view manager; its instance is kept past the scene");
}

}  // namespace Detail

Engine::Routine VariableUIDocumentSO::Init(Engine::GameObject* container) {
    if (IsInit) co_return;
    UI::UIDocument* existing = nullptr;
    if (const Engine::GameObject* objectTemplate = Template()) {
        for (UI::UIDocument* document : Engine::FindObjectsOfType<UI::UIDocument>(true))
            if (document->GetGameObject()->Name() == objectTemplate->Name()) {
                existing = document;
                break;
            }
    }
    if (existing) {
        Value = existing;
        Adopt();
    } else {
        InitVariable(container);
    }
    // Also reached when nothing was created; Value is then null and the call does nothing.
    RemoveOtherLayout();
}

// Each document carries the phone and the desktop layout; the device keeps its own.
void VariableUIDocumentSO::RemoveOtherLayout() {
    UI::UIDocument* document = Value.Get();
    UI::Element* root = document ? document->RootVisualElement() : nullptr;
    UI::Element* body = root ? root->Q("body") : nullptr;
    if (!body) return;
    const auto* state = TalvexStateManager::Instance();
    // Without a state manager the device counts as a desktop, and main-mobile is removed.
    const bool mobile = state && state->IsMobilePlatform();
    if (UI::Element* other = body->Q(mobile ? "main" : "main-mobile")) other->RemoveFromHierarchy();
}

}  // namespace Talvex::Views
