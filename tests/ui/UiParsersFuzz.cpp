// Feeds arbitrary bytes to the UI document and style-sheet parsers, then styles
// and lays out what came out: nothing may crash, whatever the input.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Engine/Log.h"
#include "UI/Document.h"
#include "UI/Panel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool quiet = [] {
        Engine::Log::SetSink([](const Engine::LogEntry&) {});
        return true;
    }();
    (void)quiet;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    // The first byte picks the parser; the rest is the text.
    if (input.empty()) return 0;
    const bool css = (input[0] & 1) != 0;
    input.remove_prefix(1);
    UI::Panel panel;
    panel.SetScreen({640, 480});
    if (css) {
        panel.AddStyleSheet(UI::StyleSheet::Parse(input, "fuzz.uss"));
        auto doc = UI::DocumentAsset::Parse(
            "<UXML><VisualElement class=\"a b\" name=\"n\"><Label text=\"x y z\" class=\"c\"/><ScrollView><Button/>"
            "</ScrollView><TextField/></VisualElement></UXML>",
            "fixed.uxml");
        doc->CloneTree(panel.Root());
    } else {
        auto doc = UI::DocumentAsset::Parse(input, "fuzz.uxml");
        doc->CloneTree(panel.Root());
    }
    panel.Update(0.016f);
    panel.PointerDown({10, 10});
    panel.Wheel({10, 10}, {0, 1});
    panel.PointerUp({10, 10});
    panel.Update(0.5f);
    return 0;
}
