#pragma once
// Culture-aware number formatting and parsing on the platform's culture
// tables (ICU / CLDR). Cultures are created once per name and live for the
// whole process, so references returned by Get stay valid; all members are
// const and safe to call from any thread.
//
// Formats:
//   "C" / "Cn"  currency: the culture's symbol, pattern and grouping, n decimals
//               (default: the currency's usual digits). Half rounds away from zero.
//   "N" / "Nn"  grouped number with n decimals (default 2). Half rounds away from zero.
//   "G" / "R"   shortest text that reads back as the same double, with the
//               culture's decimal separator and no grouping; exponent form
//               ("1E+15", "1E-05") only for very large or small magnitudes.
// Where CLDR and other culture tables disagree (nb-NO writes "kr 499 901"
// with U+00A0, sv-SE uses U+2212 as minus sign), CLDR wins.
#include <memory>
#include <string>
#include <string_view>

#include "Culture/NumberStyles.h"

namespace Culture {

class CultureInfo {
public:
    // The culture of a BCP 47 name such as "nb-NO" (letter case ignored). An empty
    // name is the invariant culture. An unknown or malformed name logs one warning
    // and yields the invariant culture: the caller decides whether that is good enough.
    static const CultureInfo& Get(std::string_view name);
    // Like Get, without the fallback and the warning: null for unknown names.
    static const CultureInfo* Find(std::string_view name);
    static const CultureInfo& Invariant();

    ~CultureInfo();
    CultureInfo(const CultureInfo&) = delete;
    CultureInfo& operator=(const CultureInfo&) = delete;

    // Canonical name ("nb-NO"); empty for the invariant culture.
    const std::string& Name() const { return name_; }
    bool IsInvariant() const { return name_.empty(); }

    // Symbols (UTF-8), as the formats below write them.
    const std::string& CurrencySymbol() const { return currencySymbol_; }
    // ISO 4217 code of the culture's currency; "XXX" for the invariant culture.
    const std::string& CurrencyCode() const { return currencyCode_; }
    const std::string& DecimalSeparator() const { return decimalSeparator_; }
    const std::string& GroupSeparator() const { return groupSeparator_; }
    const std::string& NegativeSign() const { return negativeSign_; }
    const std::string& PositiveSign() const { return positiveSign_; }

    // Formats with a standard numeric format (see above). An unsupported format
    // is a programming error: it logs one error and formats as "G".
    std::string Format(double value, std::string_view format) const;
    std::string FormatCurrency(double value, int decimals) const;
    std::string FormatNumber(double value, int decimals) const;
    std::string FormatGeneral(double value) const;

    // Parses `text` allowing the parts `styles` names. Group separators that are a
    // space of any width (U+0020, U+00A0, U+202F) match each other, and white space
    // includes the no-break spaces, since formatted texts carry them. On failure
    // returns false and sets `result` to 0.
    bool TryParse(std::string_view text, NumberStyles styles, double& result) const;

private:
    struct Formatters;
    CultureInfo();

    static std::unique_ptr<CultureInfo> Create(std::string name, const char* icuLocaleId);

    std::string name_;
    std::string currencySymbol_;
    std::string currencyCode_;
    std::string decimalSeparator_;
    std::string groupSeparator_;
    std::string monetaryDecimalSeparator_;
    std::string monetaryGroupSeparator_;
    std::string negativeSign_;
    std::string positiveSign_;
    std::string nanSymbol_;
    std::string infinitySymbol_;
    int currencyDigits_ = 2;
    std::unique_ptr<Formatters> formatters_;
};

// The region a BCP 47 name gives (letter case ignored), as ISO 3166 upper case ("nn-NO" and
// "en-NO" give "NO") or a UN M.49 number ("es-419"); empty for a malformed name or one without
// a region ("nb"). Whether the culture tables know the name does not matter.
std::string RegionOf(std::string_view name);

// Shorthand for CultureInfo::Get.
inline const CultureInfo& Get(std::string_view name) { return CultureInfo::Get(name); }

}  // namespace Culture
