#pragma once
// The cascade of a panel's tree: matches the panel's sheets (built-in, theme, panel sheets in
// order) and the sheets of elements on the way down, inherits from the parent, resolves
// var(), and starts and advances the opacity and translate transitions. One engine runs one
// pass; only the elements marked dirty, and what their change reaches, are restyled.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "UI/Panel.h"

namespace UI {

class StyleEngine {
public:
    StyleEngine(Panel& panel) : panel_(panel) {}

    void Run(Element& root);

    static float Progress(const Element::Transition& t);
    // Advances the running transitions by dt and drops the finished ones from the list.
    static bool AdvanceTransitions(std::vector<Element*>& transitioning, float dt);

private:
    struct Match {
        std::uint32_t specificity;
        std::uint32_t sheet;
        std::uint32_t rule;
        const StyleRule* r;
    };

    // Styling depends only on the element's own type, classes, pseudo-states and (when a
    // selector names it) name, the same of every ancestor, the sheets in scope and inline
    // style. Elements that agree on all of that get the same style, so each such "chain"
    // is matched once per pass and copied to the others (rows of a list, their cells).
    static constexpr std::uint32_t NoChain = 0xffffffffu;
    struct ShareKey {
        std::uint32_t parentChain = 0;
        std::uint32_t pseudo = 0;
        std::string_view type, name;
        const std::vector<std::string>* classes = nullptr;
        std::size_t classHash = 0;
        bool operator==(const ShareKey& o) const {
            return parentChain == o.parentChain && pseudo == o.pseudo && classHash == o.classHash && type.data() == o.type.data() &&
                   name == o.name && *classes == *o.classes;
        }
    };
    struct ShareHash {
        std::size_t operator()(const ShareKey& k) const {
            // Type names are literals of their class: their address stands for the text here
            // (a type named twice only costs a second entry).
            std::size_t h = std::hash<std::uint64_t>{}(std::uint64_t{k.parentChain} << 32 | k.pseudo);
            auto mix = [&](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
            mix(reinterpret_cast<std::uintptr_t>(k.type.data()));
            if (!k.name.empty()) mix(std::hash<std::string_view>{}(k.name));
            mix(k.classHash);
            return h;
        }
    };

    // A chain's style, and the layout record resolved from it once for all its elements.
    struct Shared {
        std::shared_ptr<const ComputedStyle> style;
        Element::BoxCache box{};
        bool boxReady = false;
    };

    // Returns whether layout was dirtied in this subtree. Ancestors are marked on the way back
    // up, once per element, instead of each restyled element walking to the root.
    bool Visit(Element& e, const ComputedStyle* parent, bool force, std::uint32_t parentChain, bool parentEnabled);
    // What a restyle reads and writes: the identity, the layout record and the computed style.
    static void Prefetch(const Element& e);
    void ApplyDeclaration(ComputedStyle& c, const Declaration& d);
    // Returns whether an inherited property changed.
    bool Restyle(Element& e, const ComputedStyle* parent, std::uint32_t parentChain, std::uint32_t& chain, bool enabled);
    ComputedStyle MatchAndApply(Element& e, const ComputedStyle* parent);
    bool Commit(Element& e, const std::shared_ptr<const ComputedStyle>& style, Shared* shared = nullptr);
    void Transitions(Element& e, const ComputedStyle& c, bool first);

    Panel& panel_;
    std::vector<const StyleSheet*> sheets_;
    std::vector<StyleSheet::Candidate> candidates_;
    std::vector<Match> matches_;
    std::vector<StyleValue> values_;
    std::string scratch_;
    std::vector<Shared> shared_;  // by chain id
    // Chains by key: open addressing in a power-of-two table, as a pass holds a few dozen.
    struct ShareSlot {
        std::size_t hash = 0;
        std::uint32_t chain = NoChain;
        ShareKey key{};
    };
    std::vector<ShareSlot> slots_;
    std::size_t slotsUsed_ = 0;
    static std::size_t Spread(std::size_t h) { return h ^ (h >> 29) ^ (h >> 47); }
    std::uint32_t FindShared(const ShareKey& key, std::size_t hash) const;
    void Place(const ShareSlot& slot);
    void InsertShared(const ShareSlot& slot);
    std::uint32_t nextChain_ = 0;
    bool layoutDirtied_ = false;  // by the last Commit
};

}  // namespace UI
