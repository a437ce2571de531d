/*
 * Turns style sheet text into indexed rules, matches selectors against elements and expands var()
 * references in values. Text flows from Load to Parse, which blanks comments, splits each rule
 * into selector list and block, and passes these to ParseSelector and ParseDeclarations.
 * BuildIndex runs last and fills the tables that Candidates and ReferencesName read. Candidates is
 * a cheap preselection for an element; Selector::Matches is the exact test. Problems are logged
 * with file, line and column through one Source, and parsing then goes on, so broken text still
 * yields a sheet.
 */
#include "UI/StyleSheet.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "Engine/Log.h"
#include "UI/Element.h"

namespace UI {
namespace {

// Bytes from 0x80 up count as name characters, so UTF-8 names pass without decoding. The cast is
// needed because isalnum on a negative char is undefined.
bool IsIdentChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

// Returns a view into the same storage, so the result lives no longer than the text behind `s`.
// All-whitespace input gives an empty view.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Turns byte offsets in one text into line and column for log messages. It holds a view of the
// text and a reference to the file name, so both must outlive it.
class Source {
public:
    // The base is where the text begins in its file: with base 12:20, offset 3 on the first line
    // is reported as 12:23. After a newline, columns restart at 1.
    Source(std::string_view text, const std::string& file, int baseLine = 1, int baseColumn = 1)
        : text_(text), file_(file), baseLine_(baseLine), baseColumn_(baseColumn) {}

    // Declarations ask in text order: counting goes on from the last answer, so a sheet's
    // positions cost one pass over it rather than one per declaration.
    void Position(std::size_t offset, int& line, int& column) const {
        // An offset past the end is reported as the end of the text, which also keeps the loop
        // below in bounds.
        offset = std::min(offset, text_.size());
        // The cursor cannot step back, so an earlier offset restarts the count. This happens when
        // a missing '}' is reported at the opening brace and the start of the same rule is asked
        // for next.
        if (offset < at_) {
            at_ = 0;
            line_ = baseLine_;
            column_ = baseColumn_;
        }
        for (; at_ < offset; ++at_) {
            if (text_[at_] == '\n') {
                ++line_;
                column_ = 1;
            } else {
                ++column_;
            }
        }
        line = line_;
        column = column_;
    }
    void Report(std::size_t offset, const std::string& message, bool warning = false) const {
        int line, column;
        Position(offset, line, column);
        std::string m = file_ + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message;
        if (warning) Engine::Log::Warning(m);
        else Engine::Log::Error(m);
    }
    std::string_view text_;
    const std::string& file_;
    int baseLine_, baseColumn_;
    // line_ and column_ describe offset at_, so the three must change together. They are mutable
    // because the const Position advances them, hence one Source must not be used from several
    // threads at once.
    mutable std::size_t at_ = 0;
    mutable int line_ = baseLine_, column_ = baseColumn_;
};

// Parses one selector; false (with the offending offset) when malformed.
bool ParseSelector(std::string_view s, Selector& out, std::size_t& errorAt, std::string& error) {
    // The loop alternates between two states: with expectCompound set it reads a compound such as
    // button.big:hover, otherwise the combinator that follows one. `out` must come in empty
    // because parts are appended. errorAt is relative to `s`, so the caller adds the offset where
    // `s` begins.
    std::size_t i = 0;
    auto skipSpace = [&] {
        bool any = false;
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i, any = true;
        return any;
    };
    auto ident = [&] {
        std::size_t start = i;
        while (i < s.size() && IsIdentChar(s[i])) ++i;
        return std::string(s.substr(start, i - start));
    };
    skipSpace();
    int ids = 0, classes = 0, types = 0;
    bool expectCompound = true;
    Selector::Combinator pending = Selector::Combinator::Descendant;
    while (i < s.size()) {
        if (!expectCompound) {
            bool space = skipSpace();
            // Trailing whitespace ends the selector instead of counting as a descendant
            // combinator.
            if (i >= s.size()) break;
            if (s[i] == '>') {
                ++i;
                skipSpace();
                pending = Selector::Combinator::Child;
            } else if (space) {
                // Whitespace before '>' was already consumed, so "a>b" and "a > b" both give
                // Child, and whitespace alone gives Descendant.
                pending = Selector::Combinator::Descendant;
            } else {
                // Reached when something other than a combinator touches the compound, as in "a*".
                errorAt = i;
                error = std::string("unexpected '") + s[i] + "' in selector";
                return false;
            }
            expectCompound = true;
            continue;
        }
        CompoundSelector c;
        bool any = false;
        if (i < s.size() && s[i] == '*') {
            c.type = "*";
            ++i;
            any = true;
        } else if (i < s.size() && IsIdentChar(s[i])) {
            c.type = ident();
            ++types;
            any = true;
        }
        while (i < s.size() && (s[i] == '.' || s[i] == '#' || s[i] == ':')) {
            char kind = s[i++];
            // Remembers the place just after the marker, so an error points at where the name
            // should stand.
            std::size_t at = i;
            std::string id = ident();
            if (id.empty()) {
                errorAt = at;
                error = std::string("expected a name after '") + kind + "'";
                return false;
            }
            if (kind == '.') {
                c.classes.push_back(id);
                ++classes;
            } else if (kind == '#') {
                c.name = id;
                ++ids;
            } else {
                static const std::pair<std::string_view, PseudoState> pseudos[] = {
                    {"hover", PseudoHover},       {"active", PseudoActive},   {"focus", PseudoFocus},
                    {"disabled", PseudoDisabled}, {"enabled", PseudoEnabled}, {"checked", PseudoChecked},
                    {"root", PseudoRoot},
                };
                auto it = std::find_if(std::begin(pseudos), std::end(pseudos), [&](auto& p) { return p.first == id; });
                if (it == std::end(pseudos)) {
                    errorAt = at;
                    error = "unsupported pseudo-class ':" + id + "'";
                    return false;
                }
                // Flags accumulate, and CompoundMatches asks for all of them at once. A
                // pseudo-class weighs as much as a class in the specificity.
                c.pseudo |= it->second;
                ++classes;
            }
            any = true;
        }
        // Nothing could be read as a compound, for example at the second '>' of "a > > b".
        if (!any) {
            errorAt = i;
            error = i < s.size() ? std::string("unexpected '") + s[i] + "' in selector" : "selector ends too early";
            return false;
        }
        // combinators[k] joins parts[k] and parts[k + 1], so there is one fewer than there are
        // parts. "a > b c" gives Child, Descendant. MatchFrom relies on this offset.
        if (!out.parts.empty()) out.combinators.push_back(pending);
        out.parts.push_back(std::move(c));
        expectCompound = false;
    }
    // After "a >" the text is used up while a compound is still expected, which is how a dangling
    // combinator is noticed.
    if (out.parts.empty() || expectCompound) {
        errorAt = i;
        error = out.parts.empty() ? "empty selector" : "selector ends after a combinator";
        return false;
    }
    // Packs ids, classes and types into one byte each, so a plain integer comparison ranks ids
    // over classes over types. "#menu button.item" gives 65536 + 256 + 1 = 65793. The cap at 255
    // keeps a large count from carrying into the next higher byte.
    out.specificity = static_cast<std::uint32_t>(std::min(ids, 255) << 16 | std::min(classes, 255) << 8 | std::min(types, 255));
    return true;
}

// A field left empty sets no condition, and "*" accepts any type. Every listed class and every
// pseudo-class flag must be present on the element.
bool CompoundMatches(const CompoundSelector& c, const Element& e) {
    if (!c.type.empty() && c.type != "*" && c.type != e.TypeName()) return false;
    if (!c.name.empty() && c.name != e.GetName()) return false;
    for (auto& cl : c.classes)
        if (!e.ClassListContains(cl)) return false;
    if (c.pseudo && (e.StyledPseudoStates() & c.pseudo) != c.pseudo) return false;
    return true;
}

// Matches parts[0..index] ending at `e`, backtracking over ancestors for descendant
// combinators. `budget` bounds the work: a pathological selector on a deep tree could
// otherwise backtrack combinatorially; one that runs out simply does not match.
bool MatchFrom(const Selector& s, int index, const Element* e, int& budget) {
    // The counter is passed by reference, so it limits the calls of the whole search and not the
    // depth of one branch.
    if (--budget < 0) return false;
    if (!CompoundMatches(s.parts[static_cast<std::size_t>(index)], *e)) return false;
    if (index == 0) return true;
    auto comb = s.combinators[static_cast<std::size_t>(index - 1)];
    const Element* p = e->Parent();
    // A child combinator leaves a single candidate, the direct parent, so there is nothing to loop
    // over.
    if (comb == Selector::Combinator::Child) return p && MatchFrom(s, index - 1, p, budget);
    // The nearest fitting ancestor may fail further left. For "a > b c" an inner b whose parent is
    // not an a is passed over, and an outer b can still match.
    for (; p; p = p->Parent())
        if (MatchFrom(s, index - 1, p, budget)) return true;
    return false;
}

// Appends the usable declarations of one block to `out`; a bad one is logged and dropped without
// affecting the others. `base` is the offset of `text` within the text of `src`, needed to report
// positions in the whole sheet. Broken syntax is an error, while an unknown property or unparsable
// value is a warning.
void ParseDeclarations(const Source& src, std::string_view text, std::size_t base, std::vector<Declaration>& out) {
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (std::isspace(static_cast<unsigned char>(text[i])) || text[i] == ';')) ++i;
        if (i >= text.size()) break;
        std::size_t start = i;
        std::size_t colon = std::string_view::npos, end = text.size();
        int depth = 0;
        char quote = 0;
        // Finds the first colon and the ';' that ends the declaration. A ';' inside quotes or
        // parentheses belongs to the value, as in url(a;b).
        for (std::size_t j = i; j < text.size(); ++j) {
            char c = text[j];
            if (quote) {
                if (c == quote) quote = 0;
                continue;
            }
            // Depth is held at zero or above. A stray ')' would otherwise make it negative, and
            // the next ';' would no longer end the declaration.
            if (c == '"' || c == '\'') quote = c;
            else if (c == '(') ++depth;
            else if (c == ')') depth = std::max(0, depth - 1);
            else if (c == ':' && colon == std::string_view::npos) colon = j;
            else if (c == ';' && depth == 0) {
                end = j;
                break;
            }
        }
        // Moved on before the checks, so each `continue` below resumes after this declaration.
        i = end + 1;
        if (colon == std::string_view::npos) {
            src.Report(base + start, "expected ':' in declaration '" + std::string(Trim(text.substr(start, end - start))) + "'");
            continue;
        }
        auto name = Trim(text.substr(start, colon - start));
        auto value = Trim(text.substr(colon + 1, end - colon - 1));
        Declaration d;
        d.property = std::string(name);
        d.value = std::string(value);
        src.Position(base + start, d.line, d.column);
        bool validName = !name.empty() && std::all_of(name.begin(), name.end(), IsIdentChar);
        if (!validName) {
            src.Report(base + start, "invalid property name '" + d.property + "'");
            continue;
        }
        if (value.empty()) {
            src.Report(base + colon + 1, "missing value for '" + d.property + "'");
            continue;
        }
        // Custom properties such as "--gap: 4px" keep their value as raw text and skip the
        // known-property check, since their meaning depends on where they are used. A bare "--" is
        // too short and goes on to that check.
        if (name.size() > 2 && name[0] == '-' && name[1] == '-') {
            d.custom = true;
            out.push_back(std::move(d));
            continue;
        }
        // A value with var() has no final text yet, so it is stored without being parsed. Its
        // property name is still checked.
        d.usesVar = value.find("var(") != std::string_view::npos;
        if (!IsKnownProperty(name)) {
            src.Report(base + start, "unknown property '" + d.property + "' ignored", true);
            continue;
        }
        if (!d.usesVar) {
            std::string reason;
            if (ParseDeclaration(name, value, d.values, &reason) != ParseStatus::Ok) {
                // Steps over the whitespace that Trim removed, so the warning points at the first
                // character of the value.
                std::size_t valueAt = colon + 1;
                while (valueAt < end && std::isspace(static_cast<unsigned char>(text[valueAt]))) ++valueAt;
                src.Report(base + valueAt, reason, true);
                continue;
            }
        }
        out.push_back(std::move(d));
    }
}

}  // namespace

bool Selector::Matches(const Element& element) const {
    // Each call gets a fresh budget of 4096 MatchFrom calls. Matching starts at the last part
    // because that one describes the element itself; earlier parts describe ancestors. A selector
    // without parts matches nothing.
    int budget = 4096;
    return !parts.empty() && MatchFrom(*this, static_cast<int>(parts.size()) - 1, &element, budget);
}

// `line` and `column` say where the text starts in `fileName`, so messages point into the
// surrounding file. The text is a bare declaration list, without selector or braces.
std::vector<Declaration> ParseInlineStyle(std::string_view text, const std::string& fileName, int line, int column) {
    Source src(text, fileName, line, column);
    std::vector<Declaration> out;
    ParseDeclarations(src, text, 0, out);
    return out;
}

std::shared_ptr<StyleSheet> StyleSheet::Parse(std::string_view text, std::string fileName) {
    auto sheet = std::make_shared<StyleSheet>();
    sheet->fileName_ = std::move(fileName);
    // Refers to fileName_ inside the sheet, so the name has to be moved there first. It reads the
    // original text, whose offsets equal those of the blanked copy.
    Source src(text, sheet->fileName_);
    std::size_t i = 0;
    const std::size_t n = text.size();
    // Comments are blanked out first (keeping offsets) so later scans need not know about them.
    std::string clean(text);
    for (std::size_t k = 0; k + 1 < n; ++k) {
        if (clean[k] == '/' && clean[k + 1] == '*') {
            // The search starts behind the opening pair, so its star cannot also serve as the
            // closing one.
            std::size_t close = clean.find("*/", k + 2);
            if (close == std::string::npos) {
                src.Report(k, "unterminated comment");
                for (std::size_t m = k; m < n; ++m)
                    if (clean[m] != '\n') clean[m] = ' ';
                break;
            }
            // A comment between two names thus acts as whitespace and gives a descendant selector
            // instead of joining the names.
            for (std::size_t m = k; m < close + 2; ++m)
                if (clean[m] != '\n') clean[m] = ' ';
            k = close + 1;
        }
    }
    std::string_view t(clean);
    // `open` must be the index of a '{'. Returns the index of the matching '}', or npos when the
    // text ends first. Braces inside quotes are not counted: for "{a{b}c}" the answer is 6.
    auto findBlockEnd = [&](std::size_t open) {
        int depth = 0;
        char quote = 0;
        for (std::size_t k = open; k < n; ++k) {
            char c = t[k];
            if (quote) {
                if (c == quote) quote = 0;
                continue;
            }
            if (c == '"' || c == '\'') quote = c;
            else if (c == '{') ++depth;
            else if (c == '}' && --depth == 0) return k;
        }
        return std::string_view::npos;
    };
    // Each pass handles one rule, at-rule or stray piece and moves `i` forward, which guarantees
    // that the loop ends.
    while (i < n) {
        while (i < n && std::isspace(static_cast<unsigned char>(t[i]))) ++i;
        if (i >= n) break;
        if (t[i] == '}') {
            src.Report(i, "unexpected '}'");
            ++i;
            continue;
        }
        if (t[i] == '@') {
            // At-rules are not supported: skip the statement or its block.
            std::size_t semi = t.find_first_of(";{", i);
            src.Report(i, "unsupported at-rule ignored", true);
            if (semi == std::string_view::npos) break;
            if (t[semi] == ';') {
                i = semi + 1;
            } else {
                // A block at-rule may contain whole rules, so it is skipped up to its matching
                // brace and not to the first '}'.
                std::size_t close = findBlockEnd(semi);
                i = close == std::string_view::npos ? n : close + 1;
            }
            continue;
        }
        std::size_t open = t.find_first_of("{}", i);
        // A '}' that comes before any '{' closes nothing. Parsing resumes behind it, so the next
        // rule is still read.
        if (open == std::string_view::npos || t[open] == '}') {
            src.Report(i, "expected '{' after selector");
            if (open == std::string_view::npos) break;
            i = open + 1;
            continue;
        }
        std::size_t close = findBlockEnd(open);
        // An unclosed rule runs to the end of the text and keeps the declarations found there.
        std::size_t bodyEnd = close == std::string_view::npos ? n : close;
        if (close == std::string_view::npos) src.Report(open, "missing '}' at end of rule");
        StyleRule rule;
        int col;
        src.Position(i, rule.line, col);
        bool ok = true;
        std::size_t selStart = i;
        std::string_view selectors = t.substr(i, open - i);
        std::size_t k = 0;
        // One malformed selector discards the whole rule, including the good selectors in its
        // list. An empty entry, as after a trailing comma, counts as malformed.
        while (ok) {
            std::size_t comma = selectors.find(',', k);
            std::string_view one = selectors.substr(k, comma == std::string_view::npos ? std::string_view::npos : comma - k);
            Selector sel;
            std::size_t errorAt = 0;
            std::string error;
            if (!ParseSelector(one, sel, errorAt, error)) {
                src.Report(selStart + k + errorAt, error + "; rule ignored");
                ok = false;
                break;
            }
            rule.selectors.push_back(std::move(sel));
            if (comma == std::string_view::npos) break;
            k = comma + 1;
        }
        std::string_view body = t.substr(open + 1, bodyEnd - open - 1);
        // findBlockEnd has already paired the inner braces, so dropping the rule skips the nested
        // block with it.
        if (body.find('{') != std::string_view::npos) {
            src.Report(open + 1 + body.find('{'), "nested block not supported; rule ignored");
            ok = false;
        }
        if (ok) {
            ParseDeclarations(src, body, open + 1, rule.declarations);
            sheet->rules_.push_back(std::move(rule));
        }
        i = bodyEnd + 1;
    }
    // Has to wait until rules_ is complete, because the index stores positions in it.
    sheet->BuildIndex();
    return sheet;
}

// Returns null if the file cannot be opened. Syntax problems do not: they are logged and a sheet
// comes back.
std::shared_ptr<StyleSheet> StyleSheet::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Engine::Log::Error(path + ":0:0: cannot open style sheet");
        return nullptr;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return Parse(ss.str(), path);
}

// Files each selector under one key of its last compound, the part that must fit the element
// itself. The name is tried first, then the first class, then the type: "#menu .item.big" goes
// under class "item". The rules must not be reordered afterwards, as a Candidate is a pair of
// indices.
void StyleSheet::BuildIndex() {
    for (std::uint32_t r = 0; r < rules_.size(); ++r) {
        for (std::uint32_t s = 0; s < rules_[r].selectors.size(); ++s) {
            // Takes names from all parts, so the "menu" of "#menu .item" is recorded although it
            // belongs to an ancestor.
            for (const auto& part : rules_[r].selectors[s].parts)
                if (!part.name.empty()) names_.push_back(part.name);
            // back() is valid because ParseSelector rejects a selector without parts.
            const auto& last = rules_[r].selectors[s].parts.back();
            Candidate c{r, s};
            if (!last.name.empty()) byName_[last.name].push_back(c);
            else if (!last.classes.empty()) byClass_[last.classes.front()].push_back(c);
            else if (!last.type.empty() && last.type != "*") byType_[last.type].push_back(c);
            else if (last.pseudo & PseudoRoot) root_.push_back(c);  // ":root" only ever matches panel roots
            else universal_.push_back(c);
        }
    }
    std::sort(names_.begin(), names_.end());
    names_.erase(std::unique(names_.begin(), names_.end()), names_.end());
}

// Needs names_ sorted, as BuildIndex leaves it. The transparent comparison looks up the view
// without building a string.
bool StyleSheet::ReferencesName(std::string_view name) const {
    return !name.empty() && std::binary_search(names_.begin(), names_.end(), name, std::less<>{});
}

// Appends to `out` without clearing it. The entries come table by table, not in sheet order, and
// only the filing key has been compared, so each still needs Selector::Matches.
void StyleSheet::Candidates(const Element& e, std::vector<Candidate>& out) const {
    auto add = [&](const Index& m, std::string_view key) {
        if (m.empty() || key.empty()) return;
        auto it = m.find(key);
        if (it != m.end()) out.insert(out.end(), it->second.begin(), it->second.end());
    };
    add(byName_, e.GetName());
    for (auto& c : e.GetClasses()) add(byClass_, c);
    add(byType_, e.TypeName());
    if (!e.Parent()) out.insert(out.end(), root_.begin(), root_.end());
    out.insert(out.end(), universal_.begin(), universal_.end());
}

// Replaces each var(--name, fallback) in `value`; with --c unset, "1px solid var(--c, red)"
// becomes "1px solid red". On false, `out` may hold a partial result. `value` must not point into
// `out`, which is cleared first.
bool SubstituteVariables(std::string_view value, const CustomProperties* customs, std::string& out, int depth) {
    if (depth > 16) return false;  // a cycle of variables
    out.clear();
    std::size_t i = 0;
    while (i < value.size()) {
        std::size_t at = value.find("var(", i);
        if (at == std::string_view::npos) {
            out.append(value.substr(i));
            break;
        }
        out.append(value.substr(i, at - i));
        std::size_t j = at + 4;
        int d = 1;
        std::size_t comma = std::string_view::npos;
        // Only the first comma at the outer level separates the fallback, so "var(--c, rgb(1, 2,
        // 3))" keeps "rgb(1, 2, 3)" whole.
        for (; j < value.size() && d > 0; ++j) {
            if (value[j] == '(') ++d;
            else if (value[j] == ')') --d;
            else if (value[j] == ',' && d == 1 && comma == std::string_view::npos) comma = j;
        }
        // The text ended before the parenthesis was closed.
        if (d != 0) return false;
        std::size_t close = j - 1;
        auto name = Trim(value.substr(at + 4, (comma == std::string_view::npos ? close : comma) - at - 4));
        std::string_view replacement;
        bool found = false;
        if (customs) {
            auto it = customs->find(name);
            if (it != customs->end()) {
                replacement = it->second;
                found = true;
            }
        }
        if (!found) {
            if (comma == std::string_view::npos) return false;
            replacement = Trim(value.substr(comma + 1, close - comma - 1));
        }
        // The replacement may contain var() itself, whether it came from a custom property or a
        // fallback. It needs its own string because the nested call clears its output.
        std::string nested;
        if (!SubstituteVariables(replacement, customs, nested, depth + 1)) return false;
        out.append(nested);
        i = close + 1;
    }
    return true;
}

}  // namespace UI
