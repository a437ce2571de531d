/*
 * Lets a test load markup with an optional style sheet, find elements by name and compare their
 * boxes. Load validates the layout before it returns, so rectangles can be read straight away, and
 * ExpectRect prints both boxes when they differ.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "UI/Document.h"
#include "UI/Panel.h"

namespace UI::Testing {

// A 400 x 300 panel at scale 1 with one document and one sheet loaded into it.
struct PanelFixture {
    Panel panel;
    std::shared_ptr<StyleSheet> sheet;
    std::shared_ptr<DocumentAsset> doc;

    PanelFixture() { panel.SetScreen({400, 300}, 1.0f); }

    // Nothing is cleared first: a second call adds to the same panel, while the two pointers keep
    // just the latest sheet and document.
    Element& Load(const std::string& xml, const std::string& css = {}) {
        if (!css.empty()) {
            sheet = StyleSheet::Parse(css, "test.uss");
            panel.AddStyleSheet(sheet);
        }
        doc = DocumentAsset::Parse(xml, "test.uxml");
        doc->CloneTree(panel.Root());
        panel.ValidateLayout();
        return panel.Root();
    }
    Element& Get(const std::string& name) {
        Element* e = panel.Root().Q(name);
        // The failure is non-fatal, so the root is returned to give the caller a valid reference.
        if (!e) ADD_FAILURE() << "no element named " << name;
        return e ? *e : panel.Root();
    }
};

inline std::string Str(const Rect& r) {
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + ", " +
           std::to_string(r.height) + ")";
}

inline void ExpectRect(const Rect& actual, const Rect& expected, const std::string& what) {
    // The bound is strict and applies to each of the four values: 99.995 matches 100, 99.98 does
    // not.
    constexpr float eps = 0.01f;
    EXPECT_TRUE(std::abs(actual.x - expected.x) < eps && std::abs(actual.y - expected.y) < eps &&
                std::abs(actual.width - expected.width) < eps && std::abs(actual.height - expected.height) < eps)
        << what << ": got " << Str(actual) << ", expected " << Str(expected);
}

}  // namespace UI::Testing
