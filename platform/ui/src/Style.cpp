/*
 * Turns the text of style declarations into typed StyleValue records and folds those into a
 * ComputedStyle. ParseDeclaration looks the name up in a static property table, whose Kind column
 * picks the parser; a shorthand is first expanded, so that callers receive longhands only.
 * ComputedStyle::Apply then copies the payload field that the parser filled for that property id,
 * which makes the parser and Apply two halves of one contract. The remaining code compares and
 * inherits styles, picks the transition for a property and evaluates easing curves. The lookup
 * tables are built on first use and stay unchanged afterwards.
 */
#include "UI/Style.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <unordered_map>

namespace UI {
namespace {

// Returns a view into the caller's text, so the result is valid only as long as that text. The
// casts to unsigned char are required because isspace has undefined behaviour for negative char
// values, which non-ASCII bytes can be.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Lowercases byte by byte into a new string. Keyword tables and the property index hold lowercase
// names and compare exactly, so input goes through here before a lookup.
std::string Lower(std::string_view s) {
    std::string r(s);
    for (auto& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

// Splits on `sep` (or on whitespace when sep is 0) outside parentheses and quotes.
std::vector<std::string_view> Split(std::string_view s, char sep) {
    // The pieces are views into `s` and must not outlive it.
    std::vector<std::string_view> parts;
    int depth = 0;
    char quote = 0;
    std::size_t start = 0;
    auto flush = [&](std::size_t end) {
        auto p = Trim(s.substr(start, end - start));
        // Empty pieces are kept for a real separator, so "a,,b" gives three pieces and list
        // parsers can reject the middle one. For whitespace they are dropped, so runs of spaces
        // count as one gap.
        if (!p.empty() || sep != 0) parts.push_back(p);
    };
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        // Inside quotes everything but the matching quote character is skipped, so a separator or
        // parenthesis in a quoted path has no effect.
        if (quote) {
            if (c == quote) quote = 0;
            continue;
        }
        // Depth tracking keeps "rgb(1, 2, 3)" in one piece when a border-color value is split on
        // whitespace. A stray ')' is held at depth 0, since a negative depth would stop all later
        // splitting.
        if (c == '"' || c == '\'') quote = c;
        else if (c == '(') ++depth;
        else if (c == ')') depth = std::max(0, depth - 1);
        else if (depth == 0 && ((sep == 0 && std::isspace(static_cast<unsigned char>(c))) || (sep != 0 && c == sep))) {
            flush(i);
            start = i + 1;
        }
    }
    // The last piece has no separator after it, so it is flushed by hand. With a real separator,
    // empty input therefore still gives one empty piece.
    flush(s.size());
    if (sep == 0) std::erase_if(parts, [](std::string_view p) { return p.empty(); });
    return parts;
}

// Reads a number at the very start of `s` and hands back the unread tail in `rest`, which callers
// check for a unit. from_chars does not skip leading whitespace, so callers trim first. For "12px"
// it sets out to 12 and rest to "px". `rest` is set only on success.
bool ParseFloat(std::string_view s, float& out, std::string_view& rest) {
    // from_chars does not accept a leading '+'
    std::size_t skip = (!s.empty() && s.front() == '+') ? 1 : 0;
    auto first = s.data() + skip, last = s.data() + s.size();
    auto [p, ec] = std::from_chars(first, last, out);
    if (ec != std::errc() || p == first) return false;
    // from_chars also accepts "inf" and "nan"; both are refused here so that they cannot spread
    // into style values.
    if (!std::isfinite(out)) return false;
    rest = std::string_view(p, static_cast<std::size_t>(last - p));
    return true;
}

// Accepts a bare number only: any tail, such as the "px" in "3px", makes it fail. `out` may
// already have been written when it returns false.
bool ParseNumber(std::string_view s, float& out) {
    std::string_view rest;
    return ParseFloat(Trim(s), out, rest) && rest.empty();
}

// "12px", "12", "50%", "auto" (when allowed), "none" (when allowed).
bool ParseLength(std::string_view s, Length& out, bool allowAuto, bool allowNone, bool allowPercent = true) {
    s = Trim(s);
    // The lowercase copy serves the keyword tests only; the number and its unit are read from `s`
    // itself.
    auto l = Lower(s);
    if (l == "auto") {
        if (!allowAuto) return false;
        out = Length::Auto();
        return true;
    }
    if (l == "none") {
        if (!allowNone) return false;
        out = Length::None();
        return true;
    }
    float v;
    std::string_view rest;
    if (!ParseFloat(s, v, rest)) return false;
    // A number without a unit counts as pixels. The unit must follow the digits directly: "12 px"
    // leaves " px" as the tail and is refused, as is "1em".
    if (rest.empty() || rest == "px") out = Length::Px(v);
    else if (rest == "%" && allowPercent) out = Length::Percent(v);
    else return false;
    return true;
}

// Gives seconds, so "250ms" becomes 0.25. The unit is mandatory, even for zero. The transition
// shorthand relies on the false result to tell times from other tokens.
bool ParseSeconds(std::string_view s, float& out) {
    std::string_view rest;
    if (!ParseFloat(Trim(s), out, rest)) return false;
    if (rest == "s") return out >= 0;
    if (rest == "ms") {
        out /= 1000.0f;
        return out >= 0;
    }
    return false;
}

// Normalises every accepted unit to degrees: "0.5turn" gives 180 and "100grad" gives 90. A bare
// number is taken as degrees, and "none" is stored as 0.
bool ParseAngle(std::string_view s, float& out) {
    s = Trim(s);
    if (Lower(s) == "none") {
        out = 0;
        return true;
    }
    std::string_view rest;
    if (!ParseFloat(s, out, rest)) return false;
    if (rest.empty() || rest == "deg") return true;
    if (rest == "rad") { out = out * 180.0f / 3.14159265358979f; return true; }
    if (rest == "turn") { out *= 360.0f; return true; }
    if (rest == "grad") { out *= 0.9f; return true; }
    return false;
}

// Looks up a trimmed, lowercased word in a table whose names must themselves be lowercase. `out`
// is written only on a match, so a failed lookup leaves the caller's value alone.
template <class E, std::size_t N>
bool ParseKeyword(std::string_view s, const std::array<std::pair<std::string_view, E>, N>& table, E& out) {
    auto l = Lower(Trim(s));
    for (auto& [name, value] : table)
        if (name == l) {
            out = value;
            return true;
        }
    return false;
}

// The explicit size must agree with the number of rows: surplus slots would be filled with empty
// names that match an empty token.
constexpr std::array<std::pair<std::string_view, Easing>, 14> kEasings{{
    {"ease", Easing::Ease}, {"linear", Easing::Linear}, {"ease-in", Easing::EaseIn},
    {"ease-out", Easing::EaseOut}, {"ease-in-out", Easing::EaseInOut},
    {"ease-in-sine", Easing::EaseInSine}, {"ease-out-sine", Easing::EaseOutSine},
    {"ease-in-out-sine", Easing::EaseInOutSine}, {"ease-in-quad", Easing::EaseInQuad},
    {"ease-out-quad", Easing::EaseOutQuad}, {"ease-in-out-quad", Easing::EaseInOutQuad},
    {"ease-in-cubic", Easing::EaseInCubic}, {"ease-out-cubic", Easing::EaseOutCubic},
    {"ease-in-out-cubic", Easing::EaseInOutCubic},
}};

// The numbers in these keyword tables are stored in StyleValue::keyword and cast straight to the
// matching enum by ComputedStyle::Apply. They must equal the enumerator values, so reordering an
// enum means changing its table too.
constexpr std::array<std::pair<std::string_view, std::uint8_t>, 2> kDisplay{{{"flex", 0}, {"none", 1}}};
constexpr std::array<std::pair<std::string_view, std::uint8_t>, 2> kVisibility{{{"visible", 0}, {"hidden", 1}}};
constexpr std::array<std::pair<std::string_view, std::uint8_t>, 2> kPosition{{{"relative", 0}, {"absolute", 1}}};
constexpr std::array<std::pair<std::string_view, std::uint8_t>, 4> kDirection{
    {{"column", 0}, {"column-reverse", 1}, {"row", 2}, {"row-reverse", 3}}};
constexpr std::array<std::pair<std::string_view, std::uint8_t>, 3> kWrap{{{"nowrap", 0}, {"wrap", 1}, {"wrap-reverse", 2}}};
constexpr std::array<std::pair<std::string_view, std::uint8_t>, 6> kJustify{{{"flex-start", 0}, {"center", 1}, {"flex-end", 2},
                                                                             {"space-between", 3}, {"space-around", 4},
                                                                             {"space-evenly", 5}}};
// Shared by align-items and align-self, so both accept the same five words.
constexpr std::array<std::pair<std::string_view, std::uint8_t>, 5> kAlign{
    {{"auto", 0}, {"flex-start", 1}, {"center", 2}, {"flex-end", 3}, {"stretch", 4}}};
constexpr std::array<std::pair<std::string_view, std::uint8_t>, 2> kOverflow{{{"visible", 0}, {"hidden", 1}}};
// Two spellings map to 3, so a parsed value no longer tells which one was written.
constexpr std::array<std::pair<std::string_view, std::uint8_t>, 5> kFontStyle{
    {{"normal", 0}, {"bold", 1}, {"italic", 2}, {"bold-and-italic", 3}, {"bold-italic", 3}}};
constexpr std::array<std::pair<std::string_view, std::uint8_t>, 2> kWhiteSpace{{{"normal", 0}, {"nowrap", 1}}};

// Selects the branch of ParseLonghand, and with it the accepted syntax and the StyleValue field
// that gets filled. LengthAuto, LengthNone and LengthPlain differ only in the keyword they admit:
// "auto", "none" or neither. PixelLength also refuses percentages and negative values.
enum class Kind {
    Keyword, Number, Opacity, LengthAuto, LengthNone, LengthPlain, PixelLength, ColorValue, Translate, Scale, Rotate,
    Image, Names, Seconds, Easings, TextAlignKind, Shorthand
};

// One row of the property table. `table` and `tableSize` are set for Keyword rows only; they point
// into the constexpr arrays above, which live for the whole program, so the raw pointer stays
// valid.
struct PropertyInfo {
    std::string_view name;
    PropertyId id;
    Kind kind;
    const std::pair<std::string_view, std::uint8_t>* table = nullptr;
    std::size_t tableSize = 0;
};

// Deduces the array length and stores it beside a plain pointer, so that keyword tables of
// different sizes fit the same row type.
template <std::size_t N>
PropertyInfo KW(std::string_view n, PropertyId id, const std::array<std::pair<std::string_view, std::uint8_t>, N>& t) {
    return PropertyInfo{n, id, Kind::Keyword, t.data(), N};
}

// The single list of accepted names. A new longhand needs a row here and a matching case in Apply;
// a new shorthand needs a row here and a branch in Shorthand.
const std::vector<PropertyInfo>& Properties() {
    using P = PropertyId;
    // Row order matters where two names share an id: PropertyName returns the first, so TextAlign
    // is reported as "-unity-text-align". Shorthand rows carry P::Count because no single longhand
    // id fits them.
    static const std::vector<PropertyInfo> list = {
        KW("display", P::Display, kDisplay),
        KW("visibility", P::Visibility, kVisibility),
        {"opacity", P::Opacity, Kind::Opacity},
        KW("position", P::Position, kPosition),
        {"left", P::Left, Kind::LengthAuto}, {"top", P::Top, Kind::LengthAuto},
        {"right", P::Right, Kind::LengthAuto}, {"bottom", P::Bottom, Kind::LengthAuto},
        {"width", P::Width, Kind::LengthAuto}, {"height", P::Height, Kind::LengthAuto},
        {"min-width", P::MinWidth, Kind::LengthAuto}, {"min-height", P::MinHeight, Kind::LengthAuto},
        {"max-width", P::MaxWidth, Kind::LengthNone}, {"max-height", P::MaxHeight, Kind::LengthNone},
        {"margin-left", P::MarginLeft, Kind::LengthPlain}, {"margin-top", P::MarginTop, Kind::LengthPlain},
        {"margin-right", P::MarginRight, Kind::LengthPlain}, {"margin-bottom", P::MarginBottom, Kind::LengthPlain},
        {"padding-left", P::PaddingLeft, Kind::LengthPlain}, {"padding-top", P::PaddingTop, Kind::LengthPlain},
        {"padding-right", P::PaddingRight, Kind::LengthPlain}, {"padding-bottom", P::PaddingBottom, Kind::LengthPlain},
        {"border-left-width", P::BorderLeftWidth, Kind::PixelLength},
        {"border-top-width", P::BorderTopWidth, Kind::PixelLength},
        {"border-right-width", P::BorderRightWidth, Kind::PixelLength},
        {"border-bottom-width", P::BorderBottomWidth, Kind::PixelLength},
        {"border-left-color", P::BorderLeftColor, Kind::ColorValue},
        {"border-top-color", P::BorderTopColor, Kind::ColorValue},
        {"border-right-color", P::BorderRightColor, Kind::ColorValue},
        {"border-bottom-color", P::BorderBottomColor, Kind::ColorValue},
        {"border-top-left-radius", P::BorderTopLeftRadius, Kind::PixelLength},
        {"border-top-right-radius", P::BorderTopRightRadius, Kind::PixelLength},
        {"border-bottom-right-radius", P::BorderBottomRightRadius, Kind::PixelLength},
        {"border-bottom-left-radius", P::BorderBottomLeftRadius, Kind::PixelLength},
        KW("flex-direction", P::FlexDirection, kDirection),
        KW("flex-wrap", P::FlexWrap, kWrap),
        {"flex-grow", P::FlexGrow, Kind::Number}, {"flex-shrink", P::FlexShrink, Kind::Number},
        {"flex-basis", P::FlexBasis, Kind::LengthAuto},
        KW("justify-content", P::JustifyContent, kJustify),
        KW("align-items", P::AlignItems, kAlign),
        KW("align-self", P::AlignSelf, kAlign),
        {"translate", P::Translate, Kind::Translate}, {"scale", P::Scale, Kind::Scale},
        {"rotate", P::Rotate, Kind::Rotate},
        {"background-color", P::BackgroundColor, Kind::ColorValue},
        {"background-image", P::BackgroundImage, Kind::Image},
        {"color", P::Color, Kind::ColorValue},
        {"font-size", P::FontSize, Kind::PixelLength},
        KW("-unity-font-style", P::FontStyle, kFontStyle),
        {"-unity-text-align", P::TextAlign, Kind::TextAlignKind},
        {"text-align", P::TextAlign, Kind::TextAlignKind},
        KW("white-space", P::WhiteSpace, kWhiteSpace),
        KW("overflow", P::Overflow, kOverflow),
        {"transition-property", P::TransitionProperty, Kind::Names},
        {"transition-duration", P::TransitionDuration, Kind::Seconds},
        {"transition-delay", P::TransitionDelay, Kind::Seconds},
        {"transition-timing-function", P::TransitionTimingFunction, Kind::Easings},
        // shorthands
        {"margin", P::Count, Kind::Shorthand}, {"padding", P::Count, Kind::Shorthand},
        {"border-width", P::Count, Kind::Shorthand}, {"border-color", P::Count, Kind::Shorthand},
        {"border-radius", P::Count, Kind::Shorthand}, {"flex", P::Count, Kind::Shorthand},
        {"transition", P::Count, Kind::Shorthand},
    };
    return list;
}

// Exact, case-sensitive lookup that returns null for an unknown name. The returned pointer stays
// valid for the rest of the program.
const PropertyInfo* Find(std::string_view name) {
    // The index keeps pointers to the rows and views of their names, which is sound because the
    // vector behind Properties is static, const and never resized.
    static const auto index = [] {
        std::unordered_map<std::string_view, const PropertyInfo*> m;
        for (auto& p : Properties()) m.emplace(p.name, &p);
        return m;
    }();
    auto it = index.find(name);
    return it == index.end() ? nullptr : it->second;
}

// Parses one value into the field of `v` that belongs to info.kind. On false, `v` may be partly
// written, so it has to be discarded; both ParseDeclaration and Box do so. List kinds clear their
// vector first, so a reused `v` does not accumulate entries.
bool ParseLonghand(const PropertyInfo& info, std::string_view value, StyleValue& v) {
    v.id = info.id;
    switch (info.kind) {
        case Kind::Keyword: {
            // The loop is written out rather than using ParseKeyword, because the row holds only a
            // pointer and a size and not a std::array.
            auto l = Lower(Trim(value));
            for (std::size_t i = 0; i < info.tableSize; ++i)
                if (info.table[i].first == l) {
                    v.keyword = info.table[i].second;
                    return true;
                }
            return false;
        }
        // Used by flex-grow and flex-shrink, where a negative number is invalid.
        case Kind::Number: return ParseNumber(value, v.number) && v.number >= 0;
        // Out-of-range opacity is clamped and not rejected: "1.5" is stored as 1 and "-2" as 0.
        case Kind::Opacity: {
            if (!ParseNumber(value, v.number)) return false;
            v.number = std::clamp(v.number, 0.0f, 1.0f);
            return true;
        }
        case Kind::LengthAuto: return ParseLength(value, v.length, true, false);
        case Kind::LengthNone: return ParseLength(value, v.length, false, true);
        case Kind::LengthPlain: return ParseLength(value, v.length, false, false);
        // Percentages are refused because Apply copies only length.value for these properties; the
        // unit would be lost and 50% would turn into 50 pixels. The sign test runs only once the
        // length has parsed.
        case Kind::PixelLength: return ParseLength(value, v.length, false, false, false) && v.length.value >= 0;
        case Kind::ColorValue: {
            auto c = ParseColor(value);
            if (!c) return false;
            v.color = *c;
            return true;
        }
        case Kind::Translate: {
            auto parts = Split(value, 0);
            if (parts.size() == 1 && Lower(parts[0]) == "none") {
                // "none" is stored as a zero offset on both axes, so later code needs no separate
                // state for it.
                v.length = v.length2 = Length::Px(0);
                return true;
            }
            if (parts.empty() || parts.size() > 2) return false;
            if (!ParseLength(parts[0], v.length, false, false)) return false;
            // A missing second value means no vertical shift: "10px" gives x 10px, y 0px. The
            // default is set first and overwritten when a second part parses.
            v.length2 = Length::Px(0);
            return parts.size() == 1 || ParseLength(parts[1], v.length2, false, false);
        }
        case Kind::Scale: {
            auto parts = Split(value, 0);
            if (parts.size() == 1 && Lower(parts[0]) == "none") {
                v.number = v.number2 = 1;
                return true;
            }
            if (parts.empty() || parts.size() > 2 || !ParseNumber(parts[0], v.number)) return false;
            // Unlike translate, a single factor applies to both axes: "2" scales by 2 and 2, while
            // "2 0.5" keeps them apart.
            v.number2 = v.number;
            return parts.size() == 1 || ParseNumber(parts[1], v.number2);
        }
        case Kind::Rotate: return ParseAngle(value, v.number);
        case Kind::Image: {
            auto s = Trim(value);
            if (Lower(s) == "none") {
                // No image is represented by empty text.
                v.text.clear();
                return true;
            }
            // Both wrappers yield just the inner path; which of the two was used is not recorded.
            // The match is done on the unlowered text and the path is copied as written, so its
            // case survives.
            for (std::string_view fn : {"url(", "resource("}) {
                if (s.size() > fn.size() && s.substr(0, fn.size()) == fn && s.back() == ')') {
                    auto inner = Trim(s.substr(fn.size(), s.size() - fn.size() - 1));
                    // One pair of matching quotes is removed. The size test stops a lone quote
                    // character from being taken for both the opening and the closing one. For
                    // url("a.png") the stored text is a.png.
                    if (inner.size() >= 2 && (inner.front() == '"' || inner.front() == '\'') && inner.back() == inner.front())
                        inner = inner.substr(1, inner.size() - 2);
                    v.text = std::string(inner);
                    return true;
                }
            }
            return false;
        }
        case Kind::Names: {
            v.names.clear();
            for (auto p : Split(value, ',')) {
                auto n = Lower(p);
                // An empty entry, as in "opacity,,width", or two words without a comma between
                // them makes the whole list invalid.
                if (n.empty() || n.find_first_of(" \t") != std::string::npos) return false;
                v.names.push_back(n);
            }
            return !v.names.empty();
        }
        // The length of this list need not match the transition-property list, because
        // TransitionFor wraps around the shorter one. One bad entry rejects the whole list.
        case Kind::Seconds: {
            v.numbers.clear();
            for (auto p : Split(value, ',')) {
                float s;
                if (!ParseSeconds(p, s)) return false;
                v.numbers.push_back(s);
            }
            return !v.numbers.empty();
        }
        case Kind::Easings: {
            v.easings.clear();
            for (auto p : Split(value, ',')) {
                Easing e;
                if (!ParseKeyword(p, kEasings, e)) return false;
                v.easings.push_back(e);
            }
            return !v.easings.empty();
        }
        case Kind::TextAlignKind: {
            auto l = Lower(Trim(value));
            // Accepts "left"/"center"/"right" and the nine-way "upper-left" ... "lower-right".
            auto dash = l.rfind('-');
            // Without a dash the whole word is the horizontal part. For "upper-left" it is "left";
            // the vertical part is checked for a valid word and then dropped, since only left,
            // center or right is stored.
            auto h = (dash == std::string::npos) ? l : l.substr(dash + 1);
            if (dash != std::string::npos) {
                auto vpart = l.substr(0, dash);
                if (vpart != "upper" && vpart != "middle" && vpart != "lower") return false;
            }
            if (h == "left") v.keyword = static_cast<std::uint8_t>(TextAlign::Left);
            else if (h == "center") v.keyword = static_cast<std::uint8_t>(TextAlign::Center);
            else if (h == "right") v.keyword = static_cast<std::uint8_t>(TextAlign::Right);
            else return false;
            return true;
        }
        // Shorthands are routed to Shorthand by ParseDeclaration before this point, and a row with
        // id P::Count has no field to fill.
        case Kind::Shorthand: return false;
    }
    return false;
}

// Expands a 1-4 value box shorthand (top, right, bottom, left) onto four longhands.
bool Box(std::string_view value, std::array<std::string_view, 4> longhands, std::vector<StyleValue>& out) {
    auto parts = Split(value, 0);
    // Parentheses are kept whole by Split, so a border-color value of four rgb(...) colours still
    // counts as four parts.
    if (parts.empty() || parts.size() > 4) return false;
    std::array<std::string_view, 4> v;  // top right bottom left
    v[0] = parts[0];
    // Missing sides copy the opposite or neighbouring one: "4px 8px" gives top 4, right 8, bottom
    // 4, left 8, and "1px 2px 3px" gives left 2. Right must be settled before left, which falls
    // back on it.
    v[1] = parts.size() > 1 ? parts[1] : v[0];
    v[2] = parts.size() > 2 ? parts[2] : v[0];
    v[3] = parts.size() > 3 ? parts[3] : v[1];
    // All four values are parsed into a temporary before anything is appended, so a bad third
    // value leaves `out` untouched.
    std::vector<StyleValue> tmp(4);
    // Find is dereferenced without a test, so every longhand name passed in must have a row in
    // Properties.
    for (int i = 0; i < 4; ++i)
        if (!ParseLonghand(*Find(longhands[i]), v[i], tmp[i])) return false;
    for (auto& t : tmp) out.push_back(std::move(t));
    return true;
}

// Appends the longhands for one shorthand. `name` must already be lowercase. `out` is extended
// only after the whole value has been accepted, so a false result adds nothing.
bool Shorthand(std::string_view name, std::string_view value, std::vector<StyleValue>& out) {
    if (name == "margin") return Box(value, {"margin-top", "margin-right", "margin-bottom", "margin-left"}, out);
    if (name == "padding") return Box(value, {"padding-top", "padding-right", "padding-bottom", "padding-left"}, out);
    if (name == "border-width")
        return Box(value, {"border-top-width", "border-right-width", "border-bottom-width", "border-left-width"}, out);
    if (name == "border-color")
        return Box(value, {"border-top-color", "border-right-color", "border-bottom-color", "border-left-color"}, out);
    // The corners go clockwise from the top left, so the box fill rule pairs opposite corners:
    // "4px 8px" gives 4 to top-left and bottom-right, and 8 to the other two.
    if (name == "border-radius")
        return Box(value,
                   {"border-top-left-radius", "border-top-right-radius", "border-bottom-right-radius",
                    "border-bottom-left-radius"},
                   out);
    if (name == "flex") {
        auto parts = Split(value, 0);
        StyleValue grow, shrink, basis;
        grow.id = PropertyId::FlexGrow;
        shrink.id = PropertyId::FlexShrink;
        basis.id = PropertyId::FlexBasis;
        // "none" and "auto" have a special meaning only when they stand alone, so the word is
        // fetched just for a single part and is otherwise empty.
        auto l = parts.size() == 1 ? Lower(parts[0]) : std::string();
        if (l == "none") {
            // An item that neither grows nor shrinks and keeps its automatic basis; "auto" below
            // differs in that both factors are 1.
            grow.number = 0, shrink.number = 0, basis.length = Length::Auto();
        } else if (l == "auto") {
            grow.number = 1, shrink.number = 1, basis.length = Length::Auto();
        } else {
            if (parts.empty() || parts.size() > 3) return false;
            // Starting values for what the text leaves out. "1" ends as grow 1, shrink 1, basis
            // 0px, and "2 3 10px" as grow 2, shrink 3, basis 10px.
            grow.number = 0, shrink.number = 1, basis.length = Length::Auto();
            std::size_t i = 0;
            bool gotGrow = false;
            if (ParseNumber(parts[0], grow.number)) {
                gotGrow = true;
                basis.length = Length::Px(0);  // "flex: 1" means a zero basis
                ++i;
                if (i < parts.size() && ParseNumber(parts[i], shrink.number)) ++i;
            }
            if (i < parts.size()) {
                if (!ParseLength(parts[i], basis.length, true, false)) return false;
                ++i;
            }
            // Rejects leftover parts, and rejects a value of several parts that does not begin
            // with the grow number.
            if (i != parts.size() || (!gotGrow && parts.size() != 1)) return false;
            if (grow.number < 0 || shrink.number < 0) return false;
        }
        out.push_back(grow);
        out.push_back(shrink);
        out.push_back(basis);
        return true;
    }
    if (name == "transition") {
        StyleValue prop, dur, delay, ease;
        prop.id = PropertyId::TransitionProperty;
        dur.id = PropertyId::TransitionDuration;
        delay.id = PropertyId::TransitionDelay;
        ease.id = PropertyId::TransitionTimingFunction;
        // Each comma-separated item adds exactly one entry to all four lists, so they stay equally
        // long and an index refers to the same item in each. "opacity 0.3s, width 1s" gives names
        // [opacity, width], durations [0.3, 1] and delays [0, 0].
        for (auto item : Split(value, ',')) {
            std::string property = "all";
            float times[2] = {0, 0};
            int nTimes = 0;
            Easing e = Easing::Ease;
            for (auto token : Split(item, 0)) {
                float s;
                Easing te;
                if (ParseSeconds(token, s)) {
                    // As in CSS, the first time is the duration and the second the delay, wherever
                    // they stand among the other tokens; a third one is an error. "opacity 0.3s
                    // ease-in 100ms" gives duration 0.3 and delay 0.1.
                    if (nTimes == 2) return false;
                    times[nTimes++] = s;
                } else if (ParseKeyword(token, kEasings, te)) {
                    e = te;
                } else {
                    // Whatever is neither a time nor an easing name is taken as the property, so
                    // this branch has to come last. If there are several such tokens, the last one
                    // stays.
                    property = Lower(token);
                }
            }
            prop.names.push_back(property);
            dur.numbers.push_back(times[0]);
            delay.numbers.push_back(times[1]);
            ease.easings.push_back(e);
        }
        if (prop.names.empty()) return false;
        out.push_back(prop);
        out.push_back(dur);
        out.push_back(delay);
        out.push_back(ease);
        return true;
    }
    return false;
}

// Evaluates a cubic curve with end points (0,0) and (1,1) at horizontal position `x`. The curve is
// given by a parameter and not by x, so the parameter is found first and then used for y.
float Bezier(float x1, float y1, float x2, float y2, float x) {
    // Solve the x curve for its parameter by bisection; monotonic for the CSS curves.
    auto at = [](float a, float b, float t) { return 3 * a * t * (1 - t) * (1 - t) + 3 * b * t * t * (1 - t) + t * t * t; };
    float lo = 0, hi = 1, t = x;
    // Each round halves the interval. Thirty rounds shrink it to about one billionth, at a fixed
    // cost and without the derivative that Newton's method would need. It depends on x rising with
    // t, which holds when x1 and x2 lie between 0 and 1.
    for (int i = 0; i < 30; ++i) {
        t = (lo + hi) * 0.5f;
        if (at(x1, x2, t) < x) lo = t;
        else hi = t;
    }
    return at(y1, y2, t);
}

}  // namespace

// Maps linear progress to eased progress. Input is clamped first, so a caller that overshoots the
// end of an animation gets the end value.
float Evaluate(Easing e, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    constexpr float pi = 3.14159265358979f;
    switch (e) {
        case Easing::Linear: return t;
        case Easing::Ease: return Bezier(0.25f, 0.1f, 0.25f, 1.0f, t);
        case Easing::EaseIn: return Bezier(0.42f, 0.0f, 1.0f, 1.0f, t);
        case Easing::EaseOut: return Bezier(0.0f, 0.0f, 0.58f, 1.0f, t);
        case Easing::EaseInOut: return Bezier(0.42f, 0.0f, 0.58f, 1.0f, t);
        case Easing::EaseInSine: return 1 - std::cos(t * pi / 2);
        case Easing::EaseOutSine: return std::sin(t * pi / 2);
        case Easing::EaseInOutSine: return -(std::cos(pi * t) - 1) / 2;
        case Easing::EaseInQuad: return t * t;
        case Easing::EaseOutQuad: return 1 - (1 - t) * (1 - t);
        // Two halves that meet at 0.5: progress 0.25 gives 2 * 0.0625 = 0.125, and 0.75 gives 1 -
        // 0.25 / 2 = 0.875. The cubic version below is built the same way.
        case Easing::EaseInOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
        case Easing::EaseInCubic: return t * t * t;
        case Easing::EaseOutCubic: return 1 - std::pow(1 - t, 3.0f);
        case Easing::EaseInOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
    }
    return t;
}

// Scans the table linearly, since the index maps names to rows and not ids. An id without a row
// gives "?".
std::string_view PropertyName(PropertyId id) {
    for (auto& p : Properties())
        if (p.id == id) return p.name;
    return "?";
}

// Neither trims nor lowercases, unlike ParseDeclaration, so the name must already be in table
// form. Shorthands count as known.
bool IsKnownProperty(std::string_view name) { return Find(name) != nullptr; }

// Accepts a colour name, a hex form or rgb()/rgba(), and returns channels in the range 0 to 1, or
// nullopt for anything else. Text is lowercased once at the top, so the matching below deals with
// lowercase only.
std::optional<Color> ParseColor(std::string_view text) {
    auto s = Lower(Trim(text));
    static const std::unordered_map<std::string, Color> named = {
        {"transparent", {0, 0, 0, 0}}, {"clear", {0, 0, 0, 0}},       {"black", {0, 0, 0, 1}},
        {"white", {1, 1, 1, 1}},       {"red", {1, 0, 0, 1}},         {"green", {0, 128 / 255.0f, 0, 1}},
        {"lime", {0, 1, 0, 1}},        {"blue", {0, 0, 1, 1}},        {"yellow", {1, 1, 0, 1}},
        {"gray", {0.5f, 0.5f, 0.5f, 1}}, {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"orange", {1, 165 / 255.0f, 0, 1}},
    };
    if (auto it = named.find(s); it != named.end()) return it->second;
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    if (!s.empty() && s[0] == '#') {
        auto h = std::string_view(s).substr(1);
        // All digits are checked up front, so the two helpers below never compute with the -1 that
        // marks a bad digit.
        for (char c : h)
            if (hex(c) < 0) return std::nullopt;
        // A single digit stands for itself doubled, and 17 times the digit does that: in "#f80", 8
        // becomes 136, the same as 0x88, so the result equals "#ff8800".
        auto one = [&](std::size_t i) { return hex(h[i]) * 17 / 255.0f; };
        auto two = [&](std::size_t i) { return (hex(h[i]) * 16 + hex(h[i + 1])) / 255.0f; };
        // The digit count decides the form: 3 or 6 digits are opaque, and 4 or 8 carry alpha last.
        // Any other length is refused.
        if (h.size() == 3) return Color{one(0), one(1), one(2), 1};
        if (h.size() == 4) return Color{one(0), one(1), one(2), one(3)};
        if (h.size() == 6) return Color{two(0), two(2), two(4), 1};
        if (h.size() == 8) return Color{two(0), two(2), two(4), two(6)};
        return std::nullopt;
    }
    for (std::string_view fn : {"rgba(", "rgb("}) {
        if (s.size() > fn.size() && s.compare(0, fn.size(), fn) == 0 && s.back() == ')') {
            auto parts = Split(std::string_view(s).substr(fn.size(), s.size() - fn.size() - 1), ',');
            // Both function names take three or four numbers, and alpha is 1 when absent.
            if (parts.size() != 3 && parts.size() != 4) return std::nullopt;
            float c[4] = {0, 0, 0, 1};
            for (std::size_t i = 0; i < parts.size(); ++i)
                if (!ParseNumber(parts[i], c[i])) return std::nullopt;
            // Colour channels are given on a 0 to 255 scale but alpha on 0 to 1, so only the first
            // three are divided. "rgba(255, 128, 0, 0.5)" gives about 1, 0.502, 0, 0.5; a channel
            // of 300 is clamped to 1.
            return Color{std::clamp(c[0] / 255.0f, 0.0f, 1.0f), std::clamp(c[1] / 255.0f, 0.0f, 1.0f),
                         std::clamp(c[2] / 255.0f, 0.0f, 1.0f), std::clamp(c[3], 0.0f, 1.0f)};
        }
    }
    return std::nullopt;
}

// Parses one declaration and appends the result to `out`: one value for a longhand, several for a
// shorthand, none on failure. `reason` may be null and is written only on failure. An unknown name
// and a bad value give different statuses, so callers can treat them differently.
ParseStatus ParseDeclaration(std::string_view name, std::string_view value, std::vector<StyleValue>& out,
                             std::string* reason) {
    auto lname = Lower(Trim(name));
    const PropertyInfo* info = Find(lname);
    if (!info) {
        if (reason) *reason = "unknown property '" + lname + "'";
        return ParseStatus::UnknownProperty;
    }
    bool ok;
    if (info->kind == Kind::Shorthand) {
        ok = Shorthand(lname, value, out);
    } else {
        StyleValue v;
        ok = ParseLonghand(*info, value, v);
        if (ok) out.push_back(std::move(v));
    }
    if (!ok && reason) *reason = "invalid value '" + std::string(Trim(value)) + "' for '" + lname + "'";
    return ok ? ParseStatus::Ok : ParseStatus::InvalidValue;
}

// Copies the one field that ParseLonghand fills for v.id and checks nothing, so `v` should come
// from a successful parse. Later calls overwrite earlier ones, so callers apply values from lowest
// to highest priority.
void ComputedStyle::Apply(const StyleValue& v) {
    using P = PropertyId;
    switch (v.id) {
        case P::Display: display = static_cast<Display>(v.keyword); break;
        case P::Visibility: visibility = static_cast<Visibility>(v.keyword); break;
        case P::Opacity: opacity = v.number; break;
        case P::Position: position = static_cast<Position>(v.keyword); break;
        case P::Left: left = v.length; break;
        case P::Top: top = v.length; break;
        case P::Right: right = v.length; break;
        case P::Bottom: bottom = v.length; break;
        case P::Width: width = v.length; break;
        case P::Height: height = v.length; break;
        case P::MinWidth: minWidth = v.length; break;
        case P::MinHeight: minHeight = v.length; break;
        case P::MaxWidth: maxWidth = v.length; break;
        case P::MaxHeight: maxHeight = v.length; break;
        case P::MarginLeft: marginLeft = v.length; break;
        case P::MarginTop: marginTop = v.length; break;
        case P::MarginRight: marginRight = v.length; break;
        case P::MarginBottom: marginBottom = v.length; break;
        case P::PaddingLeft: paddingLeft = v.length; break;
        case P::PaddingTop: paddingTop = v.length; break;
        case P::PaddingRight: paddingRight = v.length; break;
        case P::PaddingBottom: paddingBottom = v.length; break;
        // Widths, radii and the font size are plain pixel numbers here, so only the value is
        // taken; the parser has already ruled out percentages.
        case P::BorderLeftWidth: borderLeftWidth = v.length.value; break;
        case P::BorderTopWidth: borderTopWidth = v.length.value; break;
        case P::BorderRightWidth: borderRightWidth = v.length.value; break;
        case P::BorderBottomWidth: borderBottomWidth = v.length.value; break;
        case P::BorderLeftColor: borderLeftColor = v.color; break;
        case P::BorderTopColor: borderTopColor = v.color; break;
        case P::BorderRightColor: borderRightColor = v.color; break;
        case P::BorderBottomColor: borderBottomColor = v.color; break;
        case P::BorderTopLeftRadius: borderTopLeftRadius = v.length.value; break;
        case P::BorderTopRightRadius: borderTopRightRadius = v.length.value; break;
        case P::BorderBottomRightRadius: borderBottomRightRadius = v.length.value; break;
        case P::BorderBottomLeftRadius: borderBottomLeftRadius = v.length.value; break;
        case P::FlexDirection: flexDirection = static_cast<FlexDirection>(v.keyword); break;
        case P::FlexWrap: flexWrap = static_cast<Wrap>(v.keyword); break;
        case P::FlexGrow: flexGrow = v.number; break;
        case P::FlexShrink: flexShrink = v.number; break;
        case P::FlexBasis: flexBasis = v.length; break;
        case P::JustifyContent: justifyContent = static_cast<Justify>(v.keyword); break;
        case P::AlignItems: alignItems = static_cast<Align>(v.keyword); break;
        case P::AlignSelf: alignSelf = static_cast<Align>(v.keyword); break;
        case P::Translate: translateX = v.length, translateY = v.length2; break;
        case P::Scale: scale = {v.number, v.number2}; break;
        case P::Rotate: rotate = v.number; break;
        case P::BackgroundColor: backgroundColor = v.color; break;
        case P::BackgroundImage: backgroundImage = v.text; break;
        case P::Color: color = v.color; break;
        case P::FontSize: fontSize = v.length.value; break;
        case P::FontStyle: fontStyle = static_cast<FontStyle>(v.keyword); break;
        case P::TextAlign: textAlign = static_cast<TextAlign>(v.keyword); break;
        case P::WhiteSpace: whiteSpace = static_cast<WhiteSpace>(v.keyword); break;
        case P::Overflow: overflow = static_cast<Overflow>(v.keyword); break;
        case P::TransitionProperty: {
            // Copies of a style share one set of lists through this pointer, so the set is never
            // edited in place: it is cloned, changed and swapped in. Writing through the old
            // pointer would alter other styles. The pointer must not be null. The next three cases
            // work alike.
            auto t = std::make_shared<TransitionLists>(*transitions);
            t->property = v.names;
            transitions = std::move(t);
            break;
        }
        case P::TransitionDuration: {
            auto t = std::make_shared<TransitionLists>(*transitions);
            t->duration = v.numbers;
            transitions = std::move(t);
            break;
        }
        case P::TransitionDelay: {
            auto t = std::make_shared<TransitionLists>(*transitions);
            t->delay = v.numbers;
            transitions = std::move(t);
            break;
        }
        case P::TransitionTimingFunction: {
            auto t = std::make_shared<TransitionLists>(*transitions);
            t->timingFunction = v.easings;
            transitions = std::move(t);
            break;
        }
        // Count is not a real property; shorthands have been expanded before they get here, so
        // nothing is stored.
        case P::Count: break;
    }
}

// Overwrites the inherited fields with the parent's, so it has to run before the element's own
// values are applied or those would be lost. The set of fields must stay the same as in
// InheritedDiffers.
void ComputedStyle::InheritFrom(const ComputedStyle& p) {
    visibility = p.visibility;
    color = p.color;
    fontSize = p.fontSize;
    fontStyle = p.fontStyle;
    textAlign = p.textAlign;
    whiteSpace = p.whiteSpace;
    customProperties = p.customProperties;
}

// Says whether two styles differ in a field listed here. Colours, opacity, visibility, radii,
// transforms, text alignment and overflow are not listed, so a change in those alone gives false.
// A new field that affects size or placement has to be added.
bool ComputedStyle::LayoutDiffers(const ComputedStyle& o) const {
    return display != o.display || position != o.position || left != o.left || top != o.top || right != o.right ||
           bottom != o.bottom || width != o.width || height != o.height || minWidth != o.minWidth ||
           minHeight != o.minHeight || maxWidth != o.maxWidth || maxHeight != o.maxHeight ||
           marginLeft != o.marginLeft || marginTop != o.marginTop || marginRight != o.marginRight ||
           marginBottom != o.marginBottom || paddingLeft != o.paddingLeft || paddingTop != o.paddingTop ||
           paddingRight != o.paddingRight || paddingBottom != o.paddingBottom || borderLeftWidth != o.borderLeftWidth ||
           borderTopWidth != o.borderTopWidth || borderRightWidth != o.borderRightWidth ||
           borderBottomWidth != o.borderBottomWidth || flexDirection != o.flexDirection || flexWrap != o.flexWrap ||
           flexGrow != o.flexGrow || flexShrink != o.flexShrink || flexBasis != o.flexBasis ||
           justifyContent != o.justifyContent || alignItems != o.alignItems || alignSelf != o.alignSelf ||
           fontSize != o.fontSize || fontStyle != o.fontStyle || whiteSpace != o.whiteSpace;
}

// Compares just the fields that InheritFrom copies. A field added there but not here would let a
// parent's change go unreported.
bool ComputedStyle::InheritedDiffers(const ComputedStyle& o) const {
    auto customsDiffer = [&] {
        // The same pointer means the same contents, so the usual shared case skips the deep
        // comparison. After this test at most one side can be null, and null counts as different
        // even from an empty set.
        if (customProperties == o.customProperties) return false;
        if (!customProperties || !o.customProperties) return true;
        return *customProperties != *o.customProperties;
    };
    return visibility != o.visibility || color != o.color || fontSize != o.fontSize || fontStyle != o.fontStyle ||
           textAlign != o.textAlign || whiteSpace != o.whiteSpace || customsDiffer();
}

// One immutable instance for the whole process, so styles can point at it instead of each
// allocating their own. It is const because a change would reach every holder.
const std::shared_ptr<const ComputedStyle::TransitionLists>& ComputedStyle::DefaultTransitions() {
    static const std::shared_ptr<const TransitionLists> lists = std::make_shared<TransitionLists>();
    return lists;
}

// A shared default-constructed style. Copy it to get one that can be modified.
const std::shared_ptr<const ComputedStyle>& ComputedStyle::Initial() {
    static const std::shared_ptr<const ComputedStyle> initial = std::make_shared<ComputedStyle>();
    return initial;
}

// Finds the timing for one property name, given in lowercase as the parser stores it. Nullopt
// means that no entry matches or that the winning entry has no duration.
std::optional<ComputedStyle::TransitionTiming> ComputedStyle::TransitionFor(std::string_view property) const {
    // Later entries win, as in CSS; lists shorter than the property list repeat.
    std::optional<TransitionTiming> found;
    const auto& transitionProperty = transitions->property;
    const auto& transitionDuration = transitions->duration;
    const auto& transitionDelay = transitions->delay;
    const auto& transitionTimingFunction = transitions->timingFunction;
    for (std::size_t i = 0; i < transitionProperty.size(); ++i) {
        const auto& p = transitionProperty[i];
        // An "all" entry matches too and is not ranked below a named one; position alone decides.
        // With "opacity 1s, all 2s", opacity gets 2 seconds.
        if (p != property && p != "all") continue;
        TransitionTiming s;
        // The index wraps around: with three properties and durations [1, 2], the third uses 2 % 2
        // = 0 and gets 1. The emptiness test prevents a modulo by zero and leaves the default of
        // TransitionTiming in place.
        if (!transitionDuration.empty()) s.duration = transitionDuration[i % transitionDuration.size()];
        if (!transitionDelay.empty()) s.delay = transitionDelay[i % transitionDelay.size()];
        if (!transitionTimingFunction.empty()) s.easing = transitionTimingFunction[i % transitionTimingFunction.size()];
        found = s;
    }
    // Tested after the loop and not inside it, so that a later zero-duration entry can switch off
    // an earlier one: "all 1s, opacity 0s" gives no transition for opacity. A delay on its own
    // does not count as a transition.
    if (found && found->duration <= 0) return std::nullopt;
    return found;
}

}  // namespace UI
