#pragma once
// Which parts a parsed number text may contain. Flag values and the composite
// styles follow the .NET NumberStyles the pricing code is written against.
#include <cstdint>

namespace Culture {

enum class NumberStyles : std::uint32_t {
    None = 0,
    AllowLeadingWhite = 1u << 0,
    AllowTrailingWhite = 1u << 1,
    AllowLeadingSign = 1u << 2,
    AllowTrailingSign = 1u << 3,
    AllowParentheses = 1u << 4,
    AllowDecimalPoint = 1u << 5,
    AllowThousands = 1u << 6,
    AllowExponent = 1u << 7,
    AllowCurrencySymbol = 1u << 8,

    // White space and a leading sign.
    Integer = AllowLeadingWhite | AllowTrailingWhite | AllowLeadingSign,
    // Integer plus a trailing sign, the decimal point and group separators.
    Number = Integer | AllowTrailingSign | AllowDecimalPoint | AllowThousands,
    // Integer plus the decimal point and an exponent.
    Float = Integer | AllowDecimalPoint | AllowExponent,
    // Everything but the exponent.
    Currency = Number | AllowParentheses | AllowCurrencySymbol,
    Any = Currency | AllowExponent,
};

constexpr NumberStyles operator|(NumberStyles a, NumberStyles b) {
    return static_cast<NumberStyles>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr NumberStyles operator&(NumberStyles a, NumberStyles b) {
    return static_cast<NumberStyles>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}
constexpr bool HasFlag(NumberStyles styles, NumberStyles flag) {
    return (styles & flag) == flag;
}

}  // namespace Culture
