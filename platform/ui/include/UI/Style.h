#pragma once
// Style values: lengths, colours, keywords, the computed style of an element
// and the list of properties that sheets and inline styles may set.
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace UI {

inline constexpr float Undefined = std::numeric_limits<float>::quiet_NaN();
inline bool IsDefined(float v) { return !std::isnan(v); }

struct Length {
    enum class Unit : std::uint8_t { Pixel, Percent, Auto, None };
    float value = 0.0f;
    Unit unit = Unit::Pixel;

    static Length Px(float v) { return {v, Unit::Pixel}; }
    static Length Percent(float v) { return {v, Unit::Percent}; }
    static Length Auto() { return {0.0f, Unit::Auto}; }
    static Length None() { return {0.0f, Unit::None}; }
    bool IsAuto() const { return unit == Unit::Auto; }
    bool IsNone() const { return unit == Unit::None; }
    // Pixels, percent of `base`; Undefined for auto, none, or percent of an undefined base.
    float Resolve(float base) const {
        switch (unit) {
            case Unit::Pixel: return value;
            case Unit::Percent: return IsDefined(base) ? value * base / 100.0f : Undefined;
            default: return Undefined;
        }
    }
    friend bool operator==(const Length&, const Length&) = default;
};

struct Color {
    float r = 0, g = 0, b = 0, a = 0;
    static Color Rgba(float r, float g, float b, float a = 1.0f) { return {r, g, b, a}; }
    friend bool operator==(const Color&, const Color&) = default;
};

enum class Display : std::uint8_t { Flex, None };
enum class Visibility : std::uint8_t { Visible, Hidden };
enum class Position : std::uint8_t { Relative, Absolute };
enum class FlexDirection : std::uint8_t { Column, ColumnReverse, Row, RowReverse };
enum class Wrap : std::uint8_t { NoWrap, Wrap, WrapReverse };
enum class Justify : std::uint8_t { FlexStart, Center, FlexEnd, SpaceBetween, SpaceAround, SpaceEvenly };
enum class Align : std::uint8_t { Auto, FlexStart, Center, FlexEnd, Stretch };
enum class Overflow : std::uint8_t { Visible, Hidden };
enum class FontStyle : std::uint8_t { Normal, Bold, Italic, BoldAndItalic };
enum class TextAlign : std::uint8_t { Left, Center, Right };
enum class WhiteSpace : std::uint8_t { Normal, NoWrap };
enum class Easing : std::uint8_t {
    Ease, Linear, EaseIn, EaseOut, EaseInOut,
    EaseInSine, EaseOutSine, EaseInOutSine,
    EaseInQuad, EaseOutQuad, EaseInOutQuad,
    EaseInCubic, EaseOutCubic, EaseInOutCubic,
};
// Eased progress for t in [0, 1].
float Evaluate(Easing easing, float t);

enum class PropertyId : std::uint8_t {
    Display, Visibility, Opacity, Position,
    Left, Top, Right, Bottom,
    Width, Height, MinWidth, MinHeight, MaxWidth, MaxHeight,
    MarginLeft, MarginTop, MarginRight, MarginBottom,
    PaddingLeft, PaddingTop, PaddingRight, PaddingBottom,
    BorderLeftWidth, BorderTopWidth, BorderRightWidth, BorderBottomWidth,
    BorderLeftColor, BorderTopColor, BorderRightColor, BorderBottomColor,
    BorderTopLeftRadius, BorderTopRightRadius, BorderBottomRightRadius, BorderBottomLeftRadius,
    FlexDirection, FlexWrap, FlexGrow, FlexShrink, FlexBasis,
    JustifyContent, AlignItems, AlignSelf,
    Translate, Scale, Rotate,
    BackgroundColor, BackgroundImage,
    Color, FontSize, FontStyle, TextAlign, WhiteSpace,
    Overflow,
    TransitionProperty, TransitionDuration, TransitionDelay, TransitionTimingFunction,
    Count
};
inline constexpr std::size_t PropertyCount = static_cast<std::size_t>(PropertyId::Count);
std::string_view PropertyName(PropertyId id);

// One longhand value. Which members matter depends on the property.
struct StyleValue {
    PropertyId id = PropertyId::Display;
    Length length;                // lengths; translate x
    Length length2;               // translate y
    float number = 0.0f;          // opacity, grow, shrink, rotate (degrees), scale x
    float number2 = 0.0f;         // scale y
    Color color;
    std::uint8_t keyword = 0;     // enum properties
    std::string text;             // background image
    std::vector<std::string> names;   // transition-property
    std::vector<float> numbers;       // transition durations and delays (seconds)
    std::vector<Easing> easings;      // transition timing functions
};

// Parses `name: value` into longhands (shorthands expand). Returns false with a
// reason for an unknown property or a value that does not fit it; the caller logs.
enum class ParseStatus { Ok, UnknownProperty, InvalidValue };
ParseStatus ParseDeclaration(std::string_view name, std::string_view value, std::vector<StyleValue>& out,
                             std::string* reason = nullptr);
bool IsKnownProperty(std::string_view name);
std::optional<Color> ParseColor(std::string_view text);

using CustomProperties = std::map<std::string, std::string, std::less<>>;

// What an element's style resolves to; also the "resolved style" read by code.
struct ComputedStyle {
    Display display = Display::Flex;
    Visibility visibility = Visibility::Visible;
    float opacity = 1.0f;
    Position position = Position::Relative;
    Length left = Length::Auto(), top = Length::Auto(), right = Length::Auto(), bottom = Length::Auto();
    Length width = Length::Auto(), height = Length::Auto();
    Length minWidth = Length::Auto(), minHeight = Length::Auto();
    Length maxWidth = Length::None(), maxHeight = Length::None();
    Length marginLeft = Length::Px(0), marginTop = Length::Px(0), marginRight = Length::Px(0), marginBottom = Length::Px(0);
    Length paddingLeft = Length::Px(0), paddingTop = Length::Px(0), paddingRight = Length::Px(0), paddingBottom = Length::Px(0);
    float borderLeftWidth = 0, borderTopWidth = 0, borderRightWidth = 0, borderBottomWidth = 0;
    Color borderLeftColor, borderTopColor, borderRightColor, borderBottomColor;
    float borderTopLeftRadius = 0, borderTopRightRadius = 0, borderBottomRightRadius = 0, borderBottomLeftRadius = 0;
    FlexDirection flexDirection = FlexDirection::Column;
    Wrap flexWrap = Wrap::NoWrap;
    float flexGrow = 0.0f, flexShrink = 1.0f;
    Length flexBasis = Length::Auto();
    Justify justifyContent = Justify::FlexStart;
    Align alignItems = Align::Stretch;
    Align alignSelf = Align::Auto;
    Length translateX = Length::Px(0), translateY = Length::Px(0);
    glm::vec2 scale{1.0f, 1.0f};
    float rotate = 0.0f;  // degrees
    Color backgroundColor;
    std::string backgroundImage;
    Color color = Color::Rgba(0, 0, 0, 1);
    float fontSize = 12.0f;
    FontStyle fontStyle = FontStyle::Normal;
    TextAlign textAlign = TextAlign::Left;
    WhiteSpace whiteSpace = WhiteSpace::Normal;
    Overflow overflow = Overflow::Visible;
    // Shared and copied on write: most elements keep the default lists.
    struct TransitionLists {
        std::vector<std::string> property{"all"};
        std::vector<float> duration{0.0f};
        std::vector<float> delay{0.0f};
        std::vector<Easing> timingFunction{Easing::Ease};
    };
    std::shared_ptr<const TransitionLists> transitions = DefaultTransitions();
    static const std::shared_ptr<const TransitionLists>& DefaultTransitions();
    // Every property at its initial value, shared by all elements not styled yet.
    static const std::shared_ptr<const ComputedStyle>& Initial();
    std::shared_ptr<const CustomProperties> customProperties;

    void Apply(const StyleValue& v);
    // Takes the inherited properties (colour, font, text alignment, visibility, custom properties).
    void InheritFrom(const ComputedStyle& parent);
    bool LayoutDiffers(const ComputedStyle& o) const;
    bool InheritedDiffers(const ComputedStyle& o) const;
    // The transition that applies to `property` ("opacity", "translate"), if any with a duration.
    struct TransitionTiming {
        float duration = 0, delay = 0;
        Easing easing = Easing::Ease;
    };
    std::optional<TransitionTiming> TransitionFor(std::string_view property) const;
};

}  // namespace UI
