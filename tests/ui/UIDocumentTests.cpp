// The UIDocument component: instantiate on enable, remove on disable, shared
// panels by name, sorting order, and a missing document.
#include <gtest/gtest.h>

#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Runtime.h"
#include "Engine/Scene.h"
#include "UI/UIDocument.h"

namespace UI {
namespace {

const std::string kFixtures = std::string(TALVEX_FIXTURES_DIR) + "/ui";

class UIDocumentTest : public ::testing::Test {
protected:
    // SetRoot is a static call, so the fixture folder would stay in force for later tests if
    // TearDown did not replace it.
    void SetUp() override { UIResources::SetRoot(kFixtures); }
    void TearDown() override { UIResources::SetRoot(""); }
};

TEST_F(UIDocumentTest, InstantiatesIntoASharedPanelWhileEnabled) {
    Engine::Runtime rt;
    auto* go = Engine::CreateGameObject("Main UI");
    auto* doc = go->AddComponent<UIDocument>();
    doc->sourceAsset = "Main";
    // The source is assigned after AddComponent, and a tree is instantiated on enable, so
    // switching off and on makes the enable step run with the name in place.
    doc->SetEnabled(false);
    doc->SetEnabled(true);
    ASSERT_NE(doc->RootVisualElement(), nullptr);
    EXPECT_EQ(doc->GetPanel(), UIDocument::SharedPanel("default").get());
    EXPECT_EQ(doc->RootVisualElement()->GetName(), "Main UI");
    EXPECT_NE(doc->RootVisualElement()->Q<ScrollView>("list"), nullptr);

    UIDocument::StepPanels(0.016f);
    Panel& panel = *doc->GetPanel();
    EXPECT_FLOAT_EQ(doc->RootVisualElement()->Layout().width, 1920);  // the platform's screen
    // The reference is taken while the document is enabled, because the last check needs the panel
    // after the document has left it.
    EXPECT_FLOAT_EQ(panel.Root().Q("body")->Layout().height, 1080);

    doc->SetEnabled(false);
    EXPECT_EQ(doc->RootVisualElement(), nullptr);
    EXPECT_EQ(panel.Root().ChildCount(), 0u);
}

TEST_F(UIDocumentTest, SortingOrderDecidesWhatIsOnTop) {
    Engine::Runtime rt;
    // Order and tree are both set while disabled, so the enable that follows sees the two
    // together.
    auto make = [](const char* name, int order) {
        auto* d = Engine::CreateGameObject(name)->AddComponent<UIDocument>();
        d->SetEnabled(false);
        d->sortingOrder = order;
        d->SetVisualTreeAsset(DocumentAsset::Parse(R"(<UXML><VisualElement style="flex-grow: 1"/></UXML>)"));
        d->SetEnabled(true);
        return d;
    };
    // The higher order is created first, so plain creation order would give the opposite result
    // and fail the checks below.
    auto* top = make("top", 10);
    auto* bottom = make("bottom", 0);
    Panel& panel = *top->GetPanel();
    ASSERT_EQ(bottom->GetPanel(), &panel);
    // Children run in ascending order: 0 sits at index 0 and 10 at index 1, and the later child
    // lies on top.
    EXPECT_EQ(panel.Root().ChildAt(0), bottom->RootVisualElement());
    EXPECT_EQ(panel.Root().ChildAt(1), top->RootVisualElement());
    panel.ValidateLayout();
    // Both trees grow to fill the panel, so the point (5, 5) is inside each and only the stacking
    // decides which one is picked.
    EXPECT_TRUE(top->RootVisualElement()->IsAncestorOf(*panel.Pick({5, 5})));
}

TEST_F(UIDocumentTest, AMissingDocumentLogsOnceAndShowsNothing) {
    Engine::Runtime rt;
    Engine::LogCapture log;
    auto* doc = Engine::CreateGameObject("broken")->AddComponent<UIDocument>();
    doc->SetEnabled(false);
    doc->sourceAsset = "NoSuchDocument";
    doc->panelSettings = "overlay";
    doc->SetEnabled(true);
    EXPECT_EQ(doc->RootVisualElement(), nullptr);
    EXPECT_EQ(log.Count("NoSuchDocument"), 2u);  // the file, then the component
    // A failed load does not undo the choice of panel: the component still belongs to the one it
    // named.
    EXPECT_EQ(doc->GetPanel(), UIDocument::SharedPanel("overlay").get());
    EXPECT_NE(doc->GetPanel(), UIDocument::SharedPanel("default").get());
}

}  // namespace
}  // namespace UI
