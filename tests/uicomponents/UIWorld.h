#pragma once
// A small configurator scene for the UI components: a view manager, a UI document, the platform
// state, and four views whose UI setups list components made in code.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Resources.h"
#include "Engine/Runtime.h"
#include "Engine/Scene.h"
#include "Engine/Serialization.h"
#include "UI/Document.h"
#include "UI/UIDocument.h"
#include "core/TalvexConstantsData.h"
#include "ui/components/ViewUI.h"
#include "views/TalvexViewManager.h"

namespace Talvex::Testing {

class UIWorld {
public:
    Engine::Runtime rt;
    Engine::LogCapture log;
    TalvexConstantsData* constants = nullptr;
    // The views in the order they stand in the scene, so the order they are initialised in.
    static inline const std::vector<std::string> Order = {"view-main", "view-config-trim", "view-config-color", "view-summary"};

    UIWorld() {
        constants = static_cast<TalvexConstantsData*>(
            Engine::Resources::Add("Data/Constants", std::make_unique<TalvexConstantsData>()));
        variable = static_cast<Views::VariableUIDocumentSO*>(
            Engine::Resources::Add("Variables/ui", std::make_unique<Views::VariableUIDocumentSO>()));
        for (const std::string& name : Order) {
            auto asset = std::make_unique<Views::TalvexViewSO>();
            asset->SetName(name);
            views[name] = static_cast<Views::TalvexViewSO*>(Engine::Resources::Add("Views/" + name, std::move(asset)));
            auto setup = std::make_unique<UIComponents::SetupUISO>();
            setup->UIDocument = variable;
            setups[name] = static_cast<UIComponents::SetupUISO*>(
                Engine::Resources::Add("Views/Setups/ui-" + name, std::move(setup)));
        }
        constants->Views.ConfigSteps = {views["view-config-trim"], views["view-config-color"]};
        constants->Views.Main = views["view-main"];
        constants->Views.ConfigTrim = views["view-config-trim"];
        constants->Views.ConfigColor = views["view-config-color"];
    }

    // A component asset of type T under "UI/Components/<name>".
    template <class T>
    T& Component(const std::string& name, const std::string& mainElementId = "") {
        auto component = std::make_unique<T>();
        component->SetName(name);
        component->SetMainElementId(mainElementId);
        return *static_cast<T*>(Engine::Resources::Add("UI/Components/" + name, std::move(component)));
    }
    // Lists `component` in the UI setup of `view`.
    void List(const std::string& view, UIComponents::UIComponent& component) { setups.at(view)->UIComponents.emplace_back(&component); }

    // The scene and the document `uxml`; the view manager initialised, on the main view.
    void Load(const std::string& uxml, bool handheld = false) {
        rt.Platform().isHandheld = handheld;
        std::string children;
        for (const std::string& name : Order)
            children += R"(, {"name": ")" + name + R"(", "components": [{"$type": "TalvexView", "ViewSO": {"$ref": "Views/)" +
                        name + R"("}}, {"$type": "ViewUI", "ViewComponentSetupSOs": [{"$ref": "Views/Setups/ui-)" + name + R"("}]}]})";
        const std::string text = R"({"objects": [{"id": 1, "name": "Views", "components": [
            {"$type": "TalvexStateManager"},
            {"$type": "TalvexViewManager", "_defaultView": {"$ref": "Views/view-main"},
             "_uiDocument": {"$obj": 2, "component": "UIDocument"}}],
            "children": [{"id": 2, "name": "UI", "components": [{"$type": "UIDocument"}]})" +
                                 children + "]}]}";
        Engine::SceneManager::RegisterScene("UITest", [text](Engine::Scene& scene) { Engine::ReadSceneFile(text, "UITest", scene); });
        Engine::SceneManager::LoadScene("UITest");
        auto* ui = Engine::FindObjectOfType<::UI::UIDocument>();
        ui->SetVisualTreeAsset(::UI::DocumentAsset::Parse(uxml));
        ui->SetEnabled(false);
        ui->SetEnabled(true);
        // The document already in the scene is the one the setups adopt.
        variable->SetTemplate(ui->GetGameObject());
        Manager().StartRoutine(Manager().InitManager());
        Frame();
    }

    Views::TalvexViewManager& Manager() { return *Views::TalvexViewManager::Instance(); }
    Views::TalvexViewSO* Asset(const std::string& name) { return views.at(name); }
    Views::TalvexView* View(const std::string& name) { return Manager().GetViewByID(Asset(name)); }
    ::UI::Element& Root() { return *Manager().Root(); }
    ::UI::Element& Element(const std::string& name) { return *Root().Q(name); }
    // Changes the view at once and lets the change end.
    void Go(const std::string& name) {
        Manager().ChangeView(Asset(name), 0.0f, false);
        Frame();
    }
    void Frame() { rt.Step(1.0f / 60); }
    void Seconds(double s) { rt.StepSeconds(s); }

private:
    Views::VariableUIDocumentSO* variable = nullptr;
    std::map<std::string, Views::TalvexViewSO*> views;
    std::map<std::string, UIComponents::SetupUISO*> setups;
};

}  // namespace Talvex::Testing
