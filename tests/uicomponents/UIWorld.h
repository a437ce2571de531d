#pragma once
// A small configurator scene for the UI components: a view manager, a UI document, the platform
// state, and views (main, the configurator steps, summary, reset) whose UI setups list
// components made in code. Given a content root and a data document, the configuration's
// managers (data, configuration, rules, pricing, save) start before the views, as the start-up
// runs them, with the host's messages recorded.
#include <algorithm>
#include <filesystem>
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
#include "Input/Input.h"
#include "UI/Document.h"
#include "UI/Panel.h"
#include "UI/UIDocument.h"
#include "bridges/TalvexRecordingTransport.h"
#include "core/KavraUtils.h"
#include "core/TalvexConstantsData.h"
#include "support/ConfiguratorWorld.h"
#include "ui/components/ViewUI.h"
#include "views/TalvexViewManager.h"

namespace Talvex::Testing {

struct UIWorldOptions {
    // Where the feature, feature-set and rule assets are read from; none for a world without
    // a configuration.
    std::filesystem::path contentRoot;
    // The configurator steps' views, in step order.
    std::vector<std::string> steps = {"view-config-trim", "view-config-color"};
    // A product asset of the content for the product framework, whose variants give the
    // features their thumbnails; none without.
    std::string product;
};

class UIWorld {
public:
    Engine::Runtime rt;
    Engine::LogCapture log;
    TalvexConstantsData* constants = nullptr;
    // Created after the runtime, whose start clears the bridge's statics.
    Bridges::TalvexRecordingTransport host;
    // The views in the order they stand in the scene, so the order they are initialised in.
    std::vector<std::string> order;

    explicit UIWorld(UIWorldOptions options = {})
        : rt(Engine::RuntimeOptions{options.contentRoot}), product(options.product) {
        order.push_back("view-main");
        order.insert(order.end(), options.steps.begin(), options.steps.end());
        order.push_back("view-summary");
        order.push_back("view-reset");
        constants = static_cast<TalvexConstantsData*>(
            Engine::Resources::Add("Data/Constants", std::make_unique<TalvexConstantsData>()));
        variable = static_cast<Views::VariableUIDocumentSO*>(
            Engine::Resources::Add("Variables/ui", std::make_unique<Views::VariableUIDocumentSO>()));
        for (const std::string& name : order) {
            auto asset = std::make_unique<Views::TalvexViewSO>();
            asset->SetName(name);
            views[name] = static_cast<Views::TalvexViewSO*>(Engine::Resources::Add("Views/" + name, std::move(asset)));
            auto setup = std::make_unique<UIComponents::SetupUISO>();
            setup->UIDocument = variable;
            setups[name] = static_cast<UIComponents::SetupUISO*>(
                Engine::Resources::Add("Views/Setups/ui-" + name, std::move(setup)));
        }
        for (const std::string& step : options.steps) constants->Views.ConfigSteps.emplace_back(views[step]);
        constants->Views.Main = views["view-main"];
        constants->Views.Summary = views["view-summary"];
        constants->Views.Reset = views["view-reset"];
        const std::pair<const char*, ViewRef*> named[] = {
            {"view-config-trim", &constants->Views.ConfigTrim},         {"view-config-color", &constants->Views.ConfigColor},
            {"view-config-wheels", &constants->Views.ConfigWheels},     {"view-config-interior", &constants->Views.ConfigInterior},
            {"view-config-packages", &constants->Views.ConfigPackages}, {"view-config-accessories", &constants->Views.ConfigAccessories}};
        for (const auto& [name, field] : named)
            if (views.count(name)) *field = views[name];
    }

    // The feature sets of the content, under their asset paths, as the settings' step sets:
    // each named set takes its place in the Features group, and `steps` (one per step view, in
    // step order) make Features.ConfigSteps.
    void UseFeatureSets(const std::map<std::string, std::string>& named, const std::vector<std::string>& steps) {
        auto& f = constants->Features;
        const std::map<std::string, FeatureSetRef*> fields = {{"trim", &f.Trim},         {"color", &f.Color},
                                                              {"wheels", &f.Wheels},     {"interior", &f.Interior},
                                                              {"packages", &f.Packages}, {"accessories", &f.Accessories}};
        for (const auto& [id, path] : named)
            *fields.at(id) = Engine::Resources::Load<Configuration::TalvexFeatureSet>(path);
        for (const std::string& path : steps) f.ConfigSteps.emplace_back(Engine::Resources::Load<Configuration::TalvexFeatureSet>(path));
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

    // The scene and the document `uxml`; the view manager initialised, on the main view. With a
    // data document the configuration's managers start first, and the default configuration is
    // loaded once the views are set up.
    void Load(const std::string& uxml, bool handheld = false, const std::string& dataDocument = {}) {
        rt.Platform().isHandheld = handheld;
        std::string children;
        for (const std::string& name : order)
            children += R"(, {"name": ")" + name + R"(", "components": [{"$type": "TalvexView", "ViewSO": {"$ref": "Views/)" +
                        name + R"("}}, {"$type": "ViewUI", "ViewComponentSetupSOs": [{"$ref": "Views/Setups/ui-)" + name + R"("}]}]})";
        const std::string managers = dataDocument.empty() ? std::string() : R"(
            {"$type": "TalvexDataManager"}, {"$type": "TalvexConfigurationManager"}, {"$type": "TalvexRulesManager"},
            {"$type": "TalvexPricingManager"}, {"$type": "TalvexSaveManager"},)";
        const std::string framework = product.empty() ? std::string() : R"(, {"id": 3, "name": "SpawnPoint"},
            {"id": 4, "name": "Configurator", "components": [{"$type": "Configurator",
             "product": {"$ref": ")" + product + R"("}, "spawnPoint": {"$obj": 3}}]})";
        const std::string text = R"({"objects": [{"id": 1, "name": "Views", "components": [
            {"$type": "TalvexStateManager"},)" + managers + R"(
            {"$type": "TalvexViewManager", "_defaultView": {"$ref": "Views/view-main"},
             "_uiDocument": {"$obj": 2, "component": "UIDocument"}}],
            "children": [{"id": 2, "name": "UI", "components": [{"$type": "UIDocument"}]})" +
                                 children + "]}" + framework + "]}";
        Engine::SceneManager::RegisterScene("UITest", [text](Engine::Scene& scene) { Engine::ReadSceneFile(text, "UITest", scene); });
        Engine::SceneManager::LoadScene("UITest");
        auto* ui = Engine::FindObjectOfType<::UI::UIDocument>();
        ui->SetVisualTreeAsset(::UI::DocumentAsset::Parse(uxml));
        ui->SetEnabled(false);
        ui->SetEnabled(true);
        // The document already in the scene is the one the setups adopt.
        variable->SetTemplate(ui->GetGameObject());
        if (!dataDocument.empty()) StartConfiguration(dataDocument);
        Manager().StartRoutine(Manager().InitManager());
        if (!dataDocument.empty()) Configuration().LoadDefaultConfiguration();
        Frame();
    }

    Configuration::TalvexConfigurationManager& Configuration() { return *Configuration::TalvexConfigurationManager::Instance(); }
    Pricing::TalvexPricingManager& Pricing() { return *Pricing::TalvexPricingManager::Instance(); }
    Data::TalvexDataManager& Data() { return *Data::TalvexDataManager::Instance(); }
    void Select(const std::string& id) { Configuration().SelectFeature(Configuration::FeatureInfos(id)); }

    // A press and release of `button` at the centre of the element, through the pointer; false
    // when the element has no box on screen.
    bool Click(const std::string& name, int button = 0) {
        ::UI::Panel* panel = Root().GetPanel();
        if (!panel) return false;
        panel->ValidateLayout();
        ::UI::Element* target = Root().Q(name);
        if (!target || target->WorldBound().width <= 0.0f || target->WorldBound().height <= 0.0f) return false;
        const ::UI::Rect box = target->WorldBound();
        Input::SetMousePosition((box.position() + box.size() * 0.5f) * panel->Scale());
        Frame();
        Input::SetMouseButton(button, true);
        Frame();
        Input::SetMouseButton(button, false);
        Frame();
        return true;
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
    // The data document first, then the managers by the start-up scene's priorities.
    void StartConfiguration(const std::string& dataDocument) {
        if (!product.empty()) {
            Frame();  // the configurator spawns its product
            Manager().StartRoutine(KavraUtils::Init());
        }
        std::vector<std::pair<int, Engine::Component*>> managers;
        auto take = [&](auto* manager) {
            manager->SetInitPriority(StartupInitPriority(manager->GetType()->name));
            managers.emplace_back(manager->InitPriority(), manager);
        };
        take(&Configuration());
        take(Rules::TalvexRulesManager::Instance());
        take(&Pricing());
        take(Save::TalvexSaveManager::Instance());
        std::stable_sort(managers.begin(), managers.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        Data().InitData(dataDocument);
        for (const auto& [priority, component] : managers)
            component->StartRoutine(dynamic_cast<ITalvexManager*>(component)->InitManager());
    }

    std::string product;
    Views::VariableUIDocumentSO* variable = nullptr;
    std::map<std::string, Views::TalvexViewSO*> views;
    std::map<std::string, UIComponents::SetupUISO*> setups;
};

}  // namespace Talvex::Testing
