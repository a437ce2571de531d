/*
 * Builds a complete little scene and writes down what the views and the manager announce, so that
 * a test can compare whole sequences as strings. The ViewWorld constructor prepares the component
 * type and the view assets, and Load has to run before the manager, a view, the history or the
 * root is asked for. Views report through RecordingViewComponent and the manager through the
 * handlers Load adds, both into the same events list. The component reaches that list through a
 * static pointer, so one world at a time can record.
 */
#pragma once
// A small configurator scene for the view manager: a main page, two more pages, two modals and a
// UI document with the tooltip and the snapshot overlay, built from a few lines of scene text.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Resources.h"
#include "Engine/Runtime.h"
#include "Engine/Scene.h"
#include "UI/Document.h"
#include "UI/UIDocument.h"
#include "Engine/Serialization.h"
#include "views/IViewComponent.h"
#include "views/TalvexView.h"
#include "views/TalvexViewManager.h"

namespace Talvex::Testing {

// A view component that writes down its view's activations and deactivations, subscribing in
// its Init as every view component does, so it hears them before the manager does.
class RecordingViewComponent : public Engine::Component, public Views::IViewComponent {
public:
    // Static because the scene reader creates the components and cannot hand them a list. It
    // points into the living ViewWorld and is null when there is none.
    static inline std::vector<std::string>* Events = nullptr;
    // Counts over all instances; the ViewWorld constructor sets it back to 0, or the counts of
    // several tests would add up.
    static inline int Inits = 0;

    // The subscriptions outlive this coroutine, so the handlers copy the view's pointer instead of
    // referring to anything in its frame. The tags 1 and 2 tell the two subscriptions of one
    // component apart.
    Engine::Routine Init(Views::TalvexView& view) override {
        ++Inits;
        Views::TalvexView* v = &view;
        view.Activated.Add(Engine::EventKey::Tag(this, 1), [v](auto*, auto*) { Write("activated ", v); });
        view.Deactivated.Add(Engine::EventKey::Tag(this, 2), [v](auto*, auto*) { Write("deactivated ", v); });
        co_return;
    }
    template <class V>
    void Visit(V&) {}

private:
    // The pointer is tested because a view may still announce something while the world is being
    // torn down.
    static void Write(const char* what, Views::TalvexView* view) {
        if (Events) Events->push_back(what + view->ViewSO->Name());
    }
};

class ViewWorld {
public:
    // Declared first, so it is destroyed last: the log capture and the events list are gone before
    // the runtime is.
    Engine::Runtime rt;
    Engine::LogCapture log;
    std::vector<std::string> events;  // what the views and the manager announced, in order

    ViewWorld() {
        // The registration is meant to happen once per process while worlds come and go, so it
        // sits in a static initialiser; the comma expression only supplies a value for it.
        static const bool registered = (Engine::Types::Register<RecordingViewComponent, Engine::Component>(), true);
        (void)registered;
        RecordingViewComponent::Events = &events;
        RecordingViewComponent::Inits = 0;
        // Load places the first five in the scene. The sixth, view-nowhere, stays an asset without
        // an object, for the tests of a view that cannot be found.
        for (auto [name, type] : std::vector<std::pair<std::string, Views::TalvexViewType>>{
                 {"view-main", Views::TalvexViewType::PAGE},
                 {"view-config-trim", Views::TalvexViewType::PAGE},
                 {"view-config-color", Views::TalvexViewType::PAGE},
                 {"view-summary", Views::TalvexViewType::MODAL},
                 {"view-reset", Views::TalvexViewType::MODAL},
                 {"view-nowhere", Views::TalvexViewType::PAGE}}) {
            auto asset = std::make_unique<Views::TalvexViewSO>();
            asset->SetName(name);
            asset->ViewType = type;
            // The resources own the asset and the map keeps a plain pointer. The key, such as
            // Views/view-main, is the path the scene text uses in its $ref entries, so both must
            // be built alike.
            assets[name] = static_cast<Views::TalvexViewSO*>(Engine::Resources::Add("Views/" + name, std::move(asset)));
        }
    }

    // The scene; `extraComponentsOfTrim` adds components to the trim step's view object.
    void Load(const std::string& extraComponentsOfTrim = "") {
        std::string children;
        for (const char* name : {"view-main", "view-config-trim", "view-config-color", "view-summary", "view-reset"}) {
            std::string components = std::string(R"({"$type": "TalvexView", "ViewSO": {"$ref": "Views/)") + name +
                                     R"("}}, {"$type": "RecordingViewComponent"})";
            if (std::string(name) == "view-config-trim" && !extraComponentsOfTrim.empty())
                components += ", " + extraComponentsOfTrim;
            // Each entry begins with a comma because it follows the UI object, which is always the
            // first child in the text below.
            children += std::string(R"(, {"name": ")") + name + R"(", "components": [)" + components + "]}";
        }
        const std::string text = R"({"objects": [{"id": 1, "name": "Views", "components": [
            {"$type": "TalvexViewManager", "_defaultView": {"$ref": "Views/view-main"},
             "_uiDocument": {"$obj": 2, "component": "UIDocument"}}],
            "children": [{"id": 2, "name": "UI", "components": [{"$type": "UIDocument"}]})" +
                                 children + "]}]}";
        // The text is captured by value, as the scene manager keeps the function and Load's own
        // locals end with the call.
        Engine::SceneManager::RegisterScene("ViewsTest", [text](Engine::Scene& scene) {
            Engine::ReadSceneFile(text, "ViewsTest", scene);
        });
        Engine::SceneManager::LoadScene("ViewsTest");
        auto* ui = Engine::FindObjectOfType<UI::UIDocument>();
        ui->SetVisualTreeAsset(UI::DocumentAsset::Parse(R"(<UXML>
            <VisualElement name="body">
              <VisualElement name="infos-text"><Label name="infos-label" text=""/></VisualElement>
              <Image name="screenshot-background"/>
            </VisualElement></UXML>)"));
        // Attached by the next enable: the component had nothing to show until now.
        ui->SetEnabled(false);
        ui->SetEnabled(true);
        // The manager starts after the document is attached. Showing the default view already
        // writes an activation, so the list is cleared afterwards and the manager's handlers are
        // added last; a test then starts with no events.
        Manager().StartRoutine(Manager().InitManager());
        events.clear();
        Manager().ChangeViewStarted.Add(Engine::EventKey::Tag(this, 1), [this](auto* o, auto* n) {
            events.push_back("started " + Name(o) + ">" + Name(n));
        });
        Manager().ChangeViewEnded.Add(Engine::EventKey::Tag(this, 2), [this](auto* o, auto* n) {
            events.push_back("ended " + Name(o) + ">" + Name(n));
        });
    }

    Views::TalvexViewManager& Manager() { return *Views::TalvexViewManager::Instance(); }
    Views::TalvexViewSO* Asset(const std::string& name) { return assets.at(name); }
    Views::TalvexView* View(const std::string& name) { return Manager().GetViewByID(Asset(name)); }
    // Copes with a missing current view, and Name copes with a missing asset, so a failed
    // expectation prints none instead of crashing.
    std::string Current() { return Manager().CurrentView() ? Name(Manager().CurrentView()->ViewSO.Get()) : "none"; }
    std::vector<std::string> History() {
        std::vector<std::string> names;
        // An entry whose view was destroyed shows up as gone, so it makes the comparison fail
        // visibly.
        for (const auto& view : Manager().History()) names.push_back(view ? Name(view->ViewSO.Get()) : "gone");
        return names;
    }
    UI::Element& Root() { return *Manager().Root(); }
    void Seconds(double s) { rt.StepSeconds(s); }

    static std::string Name(const Views::TalvexViewSO* view) { return view ? view->Name() : "none"; }

    // Runs before the members are destroyed, so views that go down with the runtime cannot write
    // into a list that no longer exists.
    ~ViewWorld() { RecordingViewComponent::Events = nullptr; }

private:
    std::map<std::string, Views::TalvexViewSO*> assets;
};

}  // namespace Talvex::Testing
