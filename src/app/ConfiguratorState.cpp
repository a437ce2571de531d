/*
 * Builds a JSON picture of the configurator from the current view and from what the UI resolves to
 * on screen. ConfiguratorStateJson compares the view's asset with the configured steps, asks
 * ActivePanel for the panel in use and reads the prices through ShownText, which relies on
 * OnScreen. What cannot be found becomes a JSON null, so the keys step, panel and prices are
 * present in every result.
 */
#include "app/ConfiguratorState.h"

#include "Engine/GameObject.h"
#include "UI/Element.h"
#include "core/TalvexConstants.h"
#include "ui/components/UIComponent_Config.h"
#include "ui/components/ViewUI.h"
#include "views/TalvexViewManager.h"

namespace Talvex::App {

namespace {

// Shown when neither it nor a parent is taken out of the layout or made invisible.
bool OnScreen(const ::UI::Element* element) {
    // Opacity is tested element by element and not multiplied up the tree: two nested elements at
    // 0.05 each still count as shown, although together they come to 0.0025.
    for (const ::UI::Element* e = element; e; e = e->Parent()) {
        const auto& style = e->ResolvedStyle();
        if (style.display == ::UI::Display::None || style.visibility == ::UI::Visibility::Hidden || style.opacity < 0.01f)
            return false;
    }
    return element != nullptr;
}

// The text of `child` under the element named `name`, when it is on screen; null otherwise.
nlohmann::json ShownText(::UI::Element* root, const char* name, const char* child) {
    ::UI::Element* holder = root ? root->Q(name) : nullptr;
    ::UI::Element* text = holder ? holder->Q(child) : nullptr;
    return OnScreen(text) && !text->GetText().empty() ? nlohmann::json(text->GetText()) : nlohmann::json(nullptr);
}

// The first active config panel in the setup the view's UI has selected; components of another
// type fail the cast and are passed over.
const UIComponents::UIComponent_Config* ActivePanel(const Views::TalvexView* view) {
    if (!view) return nullptr;
    const auto* ui = view->GetGameObject()->GetComponent<UIComponents::ViewUI>();
    const UIComponents::SetupUISO* setup = ui ? ui->selectedSetup.Get() : nullptr;
    if (!setup) return nullptr;
    for (const auto& component : setup->UIComponents)
        if (const auto* panel = dynamic_cast<const UIComponents::UIComponent_Config*>(component.Get()); panel && panel->IsActive())
            return panel;
    return nullptr;
}

}  // namespace

nlohmann::json ConfiguratorStateJson() {
    nlohmann::json s = nlohmann::json::object();
    auto* views = Views::TalvexViewManager::Instance();
    const Views::TalvexView* view = views ? views->CurrentView() : nullptr;
    const Views::TalvexViewSO* asset = view ? view->ViewSO.Get() : nullptr;
    s["step"] = nullptr;
    // Steps are matched by asset identity, not by name; a view that is no config step leaves the
    // null set above.
    if (const auto* constants = TalvexConstants::IsInit() ? TalvexConstants::Constants() : nullptr; asset && constants)
        for (const auto& step : constants->Views.ConfigSteps)
            if (step.Get() == asset) s["step"] = asset->Name();

    s["panel"] = nullptr;
    if (const auto* panel = ActivePanel(view)) {
        nlohmann::json p = {{"set", panel->FeatureSetId()}, {"ready", panel->IsReady()}};
        p["displayed"] = panel->DisplayedFeature().uid.empty() ? nlohmann::json(nullptr) : nlohmann::json(panel->DisplayedFeature().uid);
        nlohmann::json selected = nlohmann::json::array();
        // Selection is read from the "selected" class on each variant element, so this tells what
        // the panel shows, not what the configuration manager holds.
        for (const auto& feature : panel->Features())
            if (const ::UI::Element* variant = panel->VariantElement(feature.uid); variant && variant->ClassListContains("selected"))
                selected.push_back(feature.uid);
        p["selected"] = std::move(selected);
        s["panel"] = std::move(p);
    }
    ::UI::Element* root = views ? views->Root() : nullptr;
    s["prices"] = {{"total", ShownText(root, "total-price", "price")}, {"monthly", ShownText(root, "monthly-price", "price")}};
    return s;
}

}  // namespace Talvex::App
