#pragma once
// The scene component that shows a UI document: when enabled it instantiates
// the document into a panel, when disabled it takes the instance out again.
// Documents that name the same panel share it, as screens share one panel
// settings asset; the frame loop steps every panel through StepPanels.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Component.h"
#include "UI/Document.h"
#include "UI/Panel.h"

namespace UI {

class UIDocument : public Engine::Component {
public:
    // Resource name of the document under UIResources' root ("Main" -> Main.uxml).
    std::string sourceAsset;
    // Name of the shared panel; empty means "default".
    std::string panelSettings;
    // Documents with a higher order are added later, so they draw and pick on top.
    int sortingOrder = 0;

    template <class V>
    void Visit(V& v) {
        v("sourceAsset", sourceAsset);
        v("panelSettings", panelSettings);
        v("sortingOrder", sortingOrder);
    }

    // Code may hand over the asset or the panel instead of naming them.
    void SetVisualTreeAsset(std::shared_ptr<const DocumentAsset> asset);
    const std::shared_ptr<const DocumentAsset>& VisualTreeAsset() const { return asset_; }
    void SetPanel(std::shared_ptr<Panel> panel);
    Panel* GetPanel() const { return panel_.get(); }
    // The instance of the document; null while the component is disabled or the document is missing.
    Element* RootVisualElement() const { return root_; }

    void OnEnable() override;
    void OnDisable() override;

    // The panel shared under `name`, created on first use with the platform's screen size.
    static std::shared_ptr<Panel> SharedPanel(std::string_view name);
    static std::vector<std::shared_ptr<Panel>> SharedPanels();
    // Feeds this frame's input to every shared panel and updates it.
    static void StepPanels(float deltaSeconds);

private:
    void Attach();
    std::shared_ptr<const DocumentAsset> asset_;
    std::shared_ptr<Panel> panel_;
    bool explicitPanel_ = false;
    std::string loadedFrom_;  // sourceAsset that asset_ was loaded from; empty when set by code
    Element* root_ = nullptr;
};

}  // namespace UI
