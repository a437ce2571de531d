// The step dots: built from a document's "count" and "value", "selected" following the value,
// rebuilt for a new count, and drawn from the shipped templates.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "ControlsWorld.h"
#include "ui/controls/Steps.h"

namespace Talvex::Testing {
namespace {

using UIControls::Steps;

std::vector<std::string> Marks(Steps& steps) {
    std::vector<std::string> marks;
    for (std::size_t i = 0; i < steps.ChildCount(); ++i) {
        std::string m;
        for (auto c : {Steps::FirstChildClass, Steps::SelectedClass, Steps::LastChildClass})
            if (steps.ChildAt(i)->ClassListContains(c)) m += m.empty() ? std::string(c) : " " + std::string(c);
        marks.push_back(m.empty() ? "-" : m);
    }
    return marks;
}

TEST(Steps, ADocumentsCountAndValueMakeTheDotsWithTheEndsAndTheSelectedOneMarked) {
    ControlsWorld world;
    world.Load(R"(<UXML><Steps name="steps" count="4" value="2"/></UXML>)");
    auto& steps = world.Get<Steps>("steps");
    EXPECT_TRUE(steps.ClassListContains("steps-list"));
    EXPECT_EQ(Marks(steps), (std::vector<std::string>{"first-child", "-", "selected", "last-child"}));
    // The dots sit in the indicator template's track, which the shipped sheet lays out in a row.
    ASSERT_NE(steps.Q(Steps::ItemsElementName), nullptr);
    EXPECT_EQ(steps.ChildAt(0)->Parent(), steps.Q(Steps::ItemsElementName));
    EXPECT_EQ(steps.Q(Steps::ItemsElementName)->ResolvedStyle().flexDirection, ::UI::FlexDirection::Row);
    EXPECT_LT(steps.ChildAt(0)->WorldBound().x, steps.ChildAt(1)->WorldBound().x);
    EXPECT_EQ(world.log.Count("cannot open"), 0u);
}

TEST(Steps, ANewValueMovesSelectedAndIsReportedOnceWithTheOldOne) {
    ControlsWorld world;
    world.Load(R"(<UXML><Steps name="steps" count="3"/></UXML>)");
    auto& steps = world.Get<Steps>("steps");
    std::vector<std::pair<int, int>> changes;
    steps.ValueChanged.Add(Engine::EventKey::Tag(&changes), [&](int o, int n) { changes.emplace_back(o, n); });

    steps.SetValue(2);
    steps.SetValue(2);  // no change, no report
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{0, 2}}));
    EXPECT_EQ(Marks(steps), (std::vector<std::string>{"first-child", "-", "selected last-child"}));
    // The shipped sheet stretches the selected dot into a bar.
    world.Frame();
    EXPECT_GT(steps.ChildAt(2)->Q({}, "step__dot")->Layout().width, steps.ChildAt(0)->Q({}, "step__dot")->Layout().width);

    // A value with no dot selects none and is still reported.
    steps.SetValue(7);
    EXPECT_EQ(changes.back(), std::make_pair(2, 7));
    EXPECT_EQ(Marks(steps), (std::vector<std::string>{"first-child", "-", "last-child"}));
}

TEST(Steps, SetStepsRebuildsTheDotsAroundTheCurrentValue) {
    ControlsWorld world;
    world.Load(R"(<UXML><Steps name="steps" count="2" value="1"/></UXML>)");
    auto& steps = world.Get<Steps>("steps");
    steps.SetSteps(4);
    EXPECT_EQ(steps.Count, 4);
    EXPECT_EQ(Marks(steps), (std::vector<std::string>{"first-child", "selected", "-", "last-child"}));
    steps.SetSteps(1);
    EXPECT_EQ(Marks(steps), (std::vector<std::string>{"first-child last-child"}));
    steps.SetSteps(0);
    EXPECT_EQ(steps.ChildCount(), 0u);
}

}  // namespace
}  // namespace Talvex::Testing
