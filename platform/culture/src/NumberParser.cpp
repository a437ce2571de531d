/*
 * Reads culture-formatted text in one pass from left to right: leading marks, digits, optional
 * exponent, trailing marks. A Cursor matches the culture's symbols at the current position, while
 * the digits are collected in a plain form with '.' as decimal point, which std::from_chars then
 * converts independently of culture. Signs and parentheses are kept as flags and applied at the
 * end. Text left over after the trailing part makes the parse fail.
 */
#include <charconv>
#include <initializer_list>
#include <string>

#include "Culture/CultureInfo.h"

namespace Culture {

namespace {

// Spaces a formatted number may carry: ICU groups and pads with no-break spaces.
constexpr std::string_view Space = " ";
constexpr std::string_view NoBreakSpace = "\xC2\xA0";       // U+00A0
constexpr std::string_view NarrowNoBreakSpace = "\xE2\x80\xAF";  // U+202F
// Accepted as a minus in every culture, next to the culture's own sign and the ASCII hyphen.
constexpr std::string_view MinusSign = "\xE2\x88\x92";      // U+2212

bool IsSpaceLike(std::string_view s) { return s == Space || s == NoBreakSpace || s == NarrowNoBreakSpace; }

// A read position in the text. The Match methods move past what they match and leave the position
// alone otherwise, so alternatives can be tried in turn. Peek needs a character to be there: check
// AtEnd first.
class Cursor {
public:
    explicit Cursor(std::string_view text) : text_(text) {}
    bool AtEnd() const { return pos_ >= text_.size(); }
    char Peek() const { return text_[pos_]; }
    void Advance() { ++pos_; }
    bool Match(std::string_view token) {
        // An empty token must not match: it would succeed without moving, and the digit loop would
        // never end for an empty group separator. At the end of the text substr gives an empty
        // view, so Match is simply false.
        if (token.empty() || text_.substr(pos_, token.size()) != token) return false;
        pos_ += token.size();
        return true;
    }
    bool MatchAny(std::initializer_list<std::string_view> tokens) {
        for (std::string_view t : tokens)
            if (Match(t)) return true;
        return false;
    }
    bool MatchWhite() {
        if (!AtEnd()) {
            const char c = Peek();
            // The range from tab to carriage return also takes in line feed, vertical tab and form
            // feed.
            if (c == ' ' || (c >= '\t' && c <= '\r')) {
                Advance();
                return true;
            }
        }
        return MatchAny({NoBreakSpace, NarrowNoBreakSpace});
    }
    std::size_t Position() const { return pos_; }
    void Rewind(std::size_t pos) { pos_ = pos; }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace

// A hand-written scanner rather than ICU's parser: the accepted forms must be
// exactly the style flags, and the spaces ICU writes (U+00A0, U+202F) must
// match a plain space typed or pasted by anyone else.
bool CultureInfo::TryParse(std::string_view text, NumberStyles styles, double& result) const {
    // Set first, so each early return leaves 0 behind.
    result = 0;
    const bool currency = HasFlag(styles, NumberStyles::AllowCurrencySymbol);
    const std::string_view negative = negativeSign_;
    const std::string_view positive = positiveSign_;
    const std::string_view symbol = currencySymbol_;
    const std::string_view decimal = decimalSeparator_;
    // Without the currency flag the monetary separators equal the plain ones, so matching both
    // changes nothing.
    const std::string_view monetaryDecimal = currency ? std::string_view(monetaryDecimalSeparator_) : decimal;
    const std::string_view group = groupSeparator_;
    const std::string_view monetaryGroup = currency ? std::string_view(monetaryGroupSeparator_) : group;
    // Only a culture that groups with a space accepts the other spaces as separators; elsewhere a
    // space ends the digits.
    const bool spaceGroups = IsSpaceLike(group) || IsSpaceLike(monetaryGroup);

    Cursor in(text);
    bool signSeen = false, isNegative = false, parens = false, symbolSeen = false;

    // Sets only isNegative; the caller records signSeen, which limits the text to one sign.
    auto matchSign = [&]() {
        if (in.MatchAny({negative, "-", MinusSign})) {
            isNegative = true;
            return true;
        }
        return in.MatchAny({positive, "+"});
    };

    // Leading part: white space, one sign or one opening parenthesis, one currency symbol, any order.
    for (;;) {
        if (HasFlag(styles, NumberStyles::AllowLeadingWhite) && in.MatchWhite()) continue;
        if (!signSeen && HasFlag(styles, NumberStyles::AllowLeadingSign) && matchSign()) {
            signSeen = true;
            continue;
        }
        if (!signSeen && HasFlag(styles, NumberStyles::AllowParentheses) && in.Match("(")) {
            // The parenthesis counts as the sign, so "(5)" gives -5 and "(-5)" fails.
            signSeen = parens = isNegative = true;
            continue;
        }
        if (!symbolSeen && currency && in.Match(symbol)) {
            symbolSeen = true;
            continue;
        }
        break;
    }

    // Digits with group separators before the decimal point, then the fraction and exponent.
    std::string number;
    bool integerDigits = false, anyDigits = false, pointSeen = false;
    while (!in.AtEnd()) {
        const char c = in.Peek();
        if (c >= '0' && c <= '9') {
            number.push_back(c);
            anyDigits = true;
            if (!pointSeen) integerDigits = true;
            in.Advance();
            continue;
        }
        // Tested before the group separators, so a text that could be either is taken as the
        // decimal point.
        if (!pointSeen && HasFlag(styles, NumberStyles::AllowDecimalPoint) && in.MatchAny({decimal, monetaryDecimal})) {
            pointSeen = true;
            number.push_back('.');
            continue;
        }
        // Separators are skipped after the first integer digit without checking group sizes: with
        // ',' as separator both "1,234" and "12,34" give 1234. In "499 901 kr" under nb-NO this
        // also takes the space before "kr", and the trailing part then finds the symbol.
        if (!pointSeen && integerDigits && HasFlag(styles, NumberStyles::AllowThousands) &&
            (in.MatchAny({group, monetaryGroup}) || (spaceGroups && in.MatchAny({Space, NoBreakSpace, NarrowNoBreakSpace}))))
            continue;
        break;
    }
    // Rejects texts such as "." or a lone currency symbol.
    if (!anyDigits) return false;

    if (HasFlag(styles, NumberStyles::AllowExponent) && !in.AtEnd() && (in.Peek() == 'e' || in.Peek() == 'E')) {
        const std::size_t mark = in.Position();
        in.Advance();
        std::string exponent = "e";
        // Does not use matchSign, which would make the whole number negative: "2e-3" is 0.002, not
        // -0.002.
        if (in.MatchAny({negative, "-", MinusSign}))
            exponent.push_back('-');
        else
            in.MatchAny({positive, "+"});
        bool expDigits = false;
        while (!in.AtEnd() && in.Peek() >= '0' && in.Peek() <= '9') {
            exponent.push_back(in.Peek());
            in.Advance();
            expDigits = true;
        }
        if (expDigits)
            number += exponent;
        else
            in.Rewind(mark);  // "5e" is the number 5 followed by something else
    }

    // Trailing part: white space, a sign (when none led), the closing parenthesis, a currency symbol.
    bool closed = false;
    for (;;) {
        if (HasFlag(styles, NumberStyles::AllowTrailingWhite) && in.MatchWhite()) continue;
        // Reached only when no sign or parenthesis led, so "5-" gives -5 but "-5-" fails.
        if (!signSeen && HasFlag(styles, NumberStyles::AllowTrailingSign) && matchSign()) {
            signSeen = true;
            continue;
        }
        if (parens && !closed && in.Match(")")) {
            closed = true;
            continue;
        }
        if (!symbolSeen && currency && in.Match(symbol)) {
            symbolSeen = true;
            continue;
        }
        break;
    }
    // An opened parenthesis must also be closed, so "(5" fails.
    if (!in.AtEnd() || parens != closed) return false;

    double value = 0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    // A number outside double's range, such as "1e999", also fails here and leaves the result at
    // 0.
    if (ec != std::errc() || end != number.data() + number.size()) return false;
    result = isNegative ? -value : value;
    return true;
}

}  // namespace Culture
