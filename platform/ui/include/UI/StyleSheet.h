#pragma once
// A CSS subset: type, .class, #name and * selectors, descendant and child
// combinators, the pseudo-classes :hover :active :focus :disabled :enabled
// :checked :root, custom properties (--name) with var(), and the properties of
// Style.h. Bad input logs one line naming file, line and column and is skipped;
// everything else in the sheet is kept.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "UI/Style.h"

namespace UI {

class Element;

enum PseudoState : std::uint32_t {
    PseudoNone = 0,
    PseudoHover = 1 << 0,
    PseudoActive = 1 << 1,
    PseudoFocus = 1 << 2,
    PseudoDisabled = 1 << 3,
    PseudoEnabled = 1 << 4,
    PseudoChecked = 1 << 5,
    PseudoRoot = 1 << 6,
};

struct CompoundSelector {
    std::string type;  // empty or "*" matches any type
    std::string name;
    std::vector<std::string> classes;
    std::uint32_t pseudo = PseudoNone;
};

struct Selector {
    enum class Combinator : std::uint8_t { Descendant, Child };
    // parts[0] is the leftmost compound; combinators[i] joins parts[i] and parts[i + 1].
    std::vector<CompoundSelector> parts;
    std::vector<Combinator> combinators;
    std::uint32_t specificity = 0;  // ids << 16 | classes and pseudo-classes << 8 | types

    bool Matches(const Element& element) const;
};

// A declaration as written. Values that use var() are parsed when an element is
// styled; all others are parsed once, when the sheet is read.
struct Declaration {
    std::string property;
    std::string value;
    bool custom = false;   // --name
    bool usesVar = false;
    std::vector<StyleValue> values;
    int line = 0, column = 0;
    // Last substitution, reused while elements share the same custom properties.
    mutable std::shared_ptr<const CustomProperties> cachedFor;
    mutable std::vector<StyleValue> cachedValues;
    mutable bool cacheValid = false;
};

struct StyleRule {
    std::vector<Selector> selectors;
    std::vector<Declaration> declarations;
    int line = 0;
};

class StyleSheet {
public:
    // Parses CSS text; `fileName` only names the source in log lines.
    static std::shared_ptr<StyleSheet> Parse(std::string_view text, std::string fileName = "<inline>");
    // Reads a file; a missing file logs one line and yields null.
    static std::shared_ptr<StyleSheet> Load(const std::string& path);

    const std::string& FileName() const { return fileName_; }
    const std::vector<StyleRule>& Rules() const { return rules_; }

    // (rule, selector) pairs whose rightmost compound could match `element`.
    struct Candidate {
        std::uint32_t rule;
        std::uint32_t selector;
    };
    void Candidates(const Element& element, std::vector<Candidate>& out) const;
    // Whether any selector of the sheet names an element `name` (#name), in any position.
    bool ReferencesName(std::string_view name) const;

private:
    void BuildIndex();
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Index = std::unordered_map<std::string, std::vector<Candidate>, Hash, std::equal_to<>>;
    std::string fileName_;
    std::vector<StyleRule> rules_;
    Index byName_, byClass_, byType_;
    std::vector<Candidate> universal_, root_;
    std::vector<std::string> names_;  // sorted, every #name of every selector
};

// Parses the body of an inline style attribute ("width: 10px; color: red").
std::vector<Declaration> ParseInlineStyle(std::string_view text, const std::string& fileName, int line, int column);

// Replaces var(--name[, fallback]) using `customs`; false when a variable is missing without fallback.
bool SubstituteVariables(std::string_view value, const CustomProperties* customs, std::string& out, int depth = 0);

}  // namespace UI
