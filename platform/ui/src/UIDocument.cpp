/*
 * Places instances of a document asset in panels that several components can share by name. Attach
 * does the main work: it picks the panel, loads the asset if needed, instantiates it and inserts
 * the result by sorting order. OnDisable takes that instance out again, and a non-null root_ marks
 * a document as attached. Changing the asset or panel of an attached document therefore detaches
 * it first and then attaches it anew.
 */
#include "UI/UIDocument.h"

#include <algorithm>
#include <map>

#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Runtime.h"
#include "Engine/Serialization.h"
#include "Engine/Statics.h"

namespace UI {
namespace {
std::map<std::string, std::shared_ptr<Panel>, std::less<>>& Panels() {
    static std::map<std::string, std::shared_ptr<Panel>, std::less<>> panels;
    return panels;
}
// A new runtime starts without panels; documents still alive keep theirs.
const bool kPanelsReset = [] {
    // Clearing the map drops its references only; a panel lives on while a document holds it.
    Engine::Statics::Register([] { Panels().clear(); });
    return true;
}();
}  // namespace

// Creates the panel on first request, and an empty name means "default". The screen size is set
// here only if a runtime exists at that moment.
std::shared_ptr<Panel> UIDocument::SharedPanel(std::string_view name) {
    if (name.empty()) name = "default";
    auto& panels = Panels();
    if (auto it = panels.find(name); it != panels.end()) return it->second;
    auto panel = std::make_shared<Panel>();
    if (Engine::Runtime* rt = Engine::Runtime::Current())
        panel->SetScreen({static_cast<float>(rt->Platform().screenWidth), static_cast<float>(rt->Platform().screenHeight)});
    panels.emplace(std::string(name), panel);
    return panel;
}

std::vector<std::shared_ptr<Panel>> UIDocument::SharedPanels() {
    std::vector<std::shared_ptr<Panel>> all;
    for (auto& [name, p] : Panels()) all.push_back(p);
    return all;
}

void UIDocument::StepPanels(float deltaSeconds) {
    // Works on a copy of the list, so input handlers or updates may add panels without upsetting
    // the loop. Input comes first, so the update already sees its effects.
    for (auto& p : SharedPanels()) {
        p->ProcessInput();
        p->Update(deltaSeconds);
    }
}

void UIDocument::SetVisualTreeAsset(std::shared_ptr<const DocumentAsset> asset) {
    asset_ = std::move(asset);
    // An empty loadedFrom_ marks the asset as set from code, which keeps Attach from replacing it
    // with sourceAsset.
    loadedFrom_.clear();
    if (root_) {
        OnDisable();
        Attach();
    }
}

void UIDocument::SetPanel(std::shared_ptr<Panel> panel) {
    bool attached = root_ != nullptr;
    // Has to happen before panel_ changes: releasing the last reference to the old panel would
    // leave root_ dangling. Passing null returns to lookup by name.
    if (attached) OnDisable();
    panel_ = std::move(panel);
    explicitPanel_ = panel_ != nullptr;
    if (attached) Attach();
}

void UIDocument::OnEnable() { Attach(); }

void UIDocument::Attach() {
    if (root_) return;
    // Named panels are looked up at each enable, so the name may be set after the component was added.
    if (!explicitPanel_) panel_ = SharedPanel(panelSettings);
    // Loads when there is no asset, or when the present one was loaded from a different path.
    // After loading "a", changing sourceAsset to "b" reloads at the next attach.
    if (!sourceAsset.empty() && (!asset_ || (!loadedFrom_.empty() && loadedFrom_ != sourceAsset))) {
        asset_ = UIResources::LoadDocument(sourceAsset);
        loadedFrom_ = asset_ ? sourceAsset : std::string();
    }
    const std::string objectName = GetGameObject() ? GetGameObject()->Name() : Name();
    if (!asset_) {
        // Not configured yet (added from code) is not an error; a document that does not load is.
        if (!sourceAsset.empty()) Engine::Log::Error("UIDocument '" + objectName + "': cannot load document '" + sourceAsset + "'");
        return;
    }
    auto instance = asset_->Instantiate();
    instance->SetName(objectName);
    // Stores the order as an int in the element, where the search below reads it back from its
    // siblings.
    instance->userData = sortingOrder;
    instance->Style().SetPosition(Position::Absolute);
    instance->Style().SetLength(PropertyId::Left, Length::Px(0));
    instance->Style().SetLength(PropertyId::Top, Length::Px(0));
    instance->Style().SetLength(PropertyId::Right, Length::Px(0));
    instance->Style().SetLength(PropertyId::Bottom, Length::Px(0));
    // Keep the panel's documents in sorting order; equal orders stay in enabling order.
    Element& rootOfPanel = panel_->Root();
    std::size_t index = rootOfPanel.ChildCount();
    // Stops at the first sibling with a greater order. Among 0, 5, 5, 10 a new 5 goes in at index
    // 3. Children without an int in userData are passed over.
    for (std::size_t i = 0; i < rootOfPanel.ChildCount(); ++i) {
        const auto* order = std::any_cast<int>(&rootOfPanel.ChildAt(i)->userData);
        if (order && *order > sortingOrder) {
            index = i;
            break;
        }
    }
    // The panel's tree takes ownership, and root_ merely points into it.
    root_ = &rootOfPanel.Insert(index, std::move(instance));
}

void UIDocument::OnDisable() {
    if (!root_) return;
    Element* r = root_;
    // Cleared before the removal, so a nested call to OnDisable finds nothing left to do. The next
    // Attach builds a new instance, so changes made to this one are not carried over.
    root_ = nullptr;
    if (panel_) r->RemoveFromHierarchy();
}

}  // namespace UI
