/*
 * Resolves culture names to shared CultureInfo objects built from ICU data, and formats numbers
 * with them. Find looks the case-folded name up in a registry guarded by a mutex; for a new name
 * ICU parses the tag and Create reads the symbols, the currency and the formatters. Different
 * names for one ICU locale end up at the same object. Format reads the format string and passes
 * the value on to the currency, number or general formatting. After Create only the caches of
 * formatters change, under a lock of their own, so const calls can run in parallel.
 */
#include "Culture/CultureInfo.h"

#include <unicode/dcfmtsym.h>
#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/ucurr.h>
#include <unicode/uloc.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <set>
#include <unordered_map>

#include "Engine/Log.h"

namespace Culture {

namespace nf = icu::number;

namespace {

// Also the largest count that the two digits accepted by Format can express.
constexpr int MaxDecimals = 99;

std::string ToUtf8(const icu::UnicodeString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

// ICU's locale ids for every culture the tables hold data for ("nb_NO", "sv").
const std::set<std::string>& AvailableLocales() {
    // Filled once, on first use; the language makes the initialisation of a local static
    // thread-safe, and the set is only read afterwards.
    static const std::set<std::string> locales = [] {
        std::set<std::string> ids;
        const int32_t count = uloc_countAvailable();
        for (int32_t i = 0; i < count; ++i) ids.insert(uloc_getAvailable(i));
        return ids;
    }();
    return locales;
}

// ICU base locale id ("nb_NO") for a well-formed tag the tables know; empty otherwise.
std::string ResolveKnownLocale(std::string_view name) {
    // ICU wants a NUL-terminated string, which a string_view does not promise.
    const std::string tag(name);
    UErrorCode status = U_ZERO_ERROR;
    char id[ULOC_FULLNAME_CAPACITY] = {};
    int32_t parsed = 0;
    uloc_forLanguageTag(tag.c_str(), id, sizeof id, &parsed, &status);
    // ICU stops at the first malformed part and still reports success, so a tag counts as
    // well-formed only when its full length was parsed.
    if (U_FAILURE(status) || parsed != static_cast<int32_t>(tag.size())) return {};
    char base[ULOC_FULLNAME_CAPACITY] = {};
    status = U_ZERO_ERROR;
    // Drops keywords, so a tag with extensions such as "nb-NO-u-nu-latn" resolves to plain
    // "nb_NO".
    uloc_getBaseName(id, base, sizeof base, &status);
    if (U_FAILURE(status) || base[0] == '\0') return {};
    return AvailableLocales().count(base) ? std::string(base) : std::string();
}

// Turns an ICU id back into a tag, "nb_NO" into "nb-NO". If ICU fails, the id itself serves as the
// name.
std::string CanonicalTag(const std::string& icuId) {
    UErrorCode status = U_ZERO_ERROR;
    char tag[ULOC_FULLNAME_CAPACITY] = {};
    uloc_toLanguageTag(icuId.c_str(), tag, sizeof tag, true, &status);
    return U_SUCCESS(status) ? std::string(tag) : icuId;
}

// The cast to unsigned char matters: tolower is undefined for negative char values, which UTF-8
// bytes can be.
std::string FoldCase(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

}  // namespace

// Holds the ICU types, so that the header needs no ICU includes. The locale and currency code must
// be set before MakeCurrency or MakeNumber is called.
struct CultureInfo::Formatters {
    icu::Locale locale;
    char16_t currencyCode[4] = {};  // ISO 4217, NUL-terminated
    // The formatters for zero decimals are built in Create and never change, so using them takes
    // no lock.
    nf::LocalizedNumberFormatter currency0;
    nf::LocalizedNumberFormatter number0;

    // Other decimal counts are rare; made on first use and kept.
    mutable std::mutex mutex;
    // A std::map keeps its elements in place when others are added. Currency and Number rely on
    // this, as they return references that are used after the lock is released.
    mutable std::map<int, nf::LocalizedNumberFormatter> currencyN;
    mutable std::map<int, nf::LocalizedNumberFormatter> numberN;

    // ICU's HALFUP rounds by magnitude, so with 0 decimals 2.5 becomes 3 and -2.5 becomes -3.
    nf::LocalizedNumberFormatter MakeCurrency(int decimals) const {
        UErrorCode status = U_ZERO_ERROR;
        return nf::NumberFormatter::withLocale(locale)
            .unit(icu::CurrencyUnit(currencyCode, status))
            .precision(nf::Precision::fixedFraction(decimals))
            .roundingMode(UNUM_ROUND_HALFUP);
    }
    nf::LocalizedNumberFormatter MakeNumber(int decimals) const {
        return nf::NumberFormatter::withLocale(locale)
            .precision(nf::Precision::fixedFraction(decimals))
            .roundingMode(UNUM_ROUND_HALFUP);
    }
    const nf::LocalizedNumberFormatter& Currency(int decimals) const {
        if (decimals == 0) return currency0;
        // Held while a missing formatter is built too, so two threads cannot both add one for the
        // same count.
        std::lock_guard lock(mutex);
        auto it = currencyN.find(decimals);
        if (it == currencyN.end()) it = currencyN.emplace(decimals, MakeCurrency(decimals)).first;
        return it->second;
    }
    const nf::LocalizedNumberFormatter& Number(int decimals) const {
        if (decimals == 0) return number0;
        std::lock_guard lock(mutex);
        auto it = numberN.find(decimals);
        if (it == numberN.end()) it = numberN.emplace(decimals, MakeNumber(decimals)).first;
        return it->second;
    }

    // An ICU failure gives an empty string, without a log entry.
    static std::string Run(const nf::LocalizedNumberFormatter& f, double value) {
        UErrorCode status = U_ZERO_ERROR;
        auto formatted = f.formatDouble(value, status);
        icu::UnicodeString text = formatted.toString(status);
        return U_SUCCESS(status) ? ToUtf8(text) : std::string();
    }
};

CultureInfo::CultureInfo() = default;
// Defined here, where Formatters is complete, because the unique_ptr member has to be able to
// delete it.
CultureInfo::~CultureInfo() = default;

// Builds a whole culture from an ICU id; an empty id means the root locale and skips the currency
// lookup.
std::unique_ptr<CultureInfo> CultureInfo::Create(std::string name, const char* icuLocaleId) {
    std::unique_ptr<CultureInfo> c(new CultureInfo());
    c->name_ = std::move(name);
    auto f = std::make_unique<Formatters>();
    f->locale = icuLocaleId[0] ? icu::Locale(icuLocaleId) : icu::Locale::getRoot();

    UChar code[4] = {};
    UErrorCode status = U_ZERO_ERROR;
    if (icuLocaleId[0]) ucurr_forLocale(icuLocaleId, code, 4, &status);
    // The invariant culture (and a language without a region) has no currency: "XXX" prints as "¤".
    const bool hasCurrency = U_SUCCESS(status) && code[0];
    // Copies three letters only; the fourth element of the zeroed array stays as the terminator.
    std::copy_n(hasCurrency ? code : u"XXX", 3, f->currencyCode);
    c->currencyCode_ = ToUtf8(icu::UnicodeString(f->currencyCode, 3));
    status = U_ZERO_ERROR;
    // The usual number of decimals for the currency, 2 for NOK and 0 for JPY; a plain "C" format
    // uses it.
    const int digits = ucurr_getDefaultFractionDigits(f->currencyCode, &status);
    c->currencyDigits_ = U_SUCCESS(status) ? digits : 2;

    status = U_ZERO_ERROR;
    icu::DecimalFormatSymbols symbols(f->locale, status);
    using S = icu::DecimalFormatSymbols;
    c->decimalSeparator_ = ToUtf8(symbols.getSymbol(S::kDecimalSeparatorSymbol));
    c->groupSeparator_ = ToUtf8(symbols.getSymbol(S::kGroupingSeparatorSymbol));
    c->monetaryDecimalSeparator_ = ToUtf8(symbols.getSymbol(S::kMonetarySeparatorSymbol));
    c->monetaryGroupSeparator_ = ToUtf8(symbols.getSymbol(S::kMonetaryGroupingSeparatorSymbol));
    c->negativeSign_ = ToUtf8(symbols.getSymbol(S::kMinusSignSymbol));
    c->positiveSign_ = ToUtf8(symbols.getSymbol(S::kPlusSignSymbol));
    c->nanSymbol_ = ToUtf8(symbols.getSymbol(S::kNaNSymbol));
    c->infinitySymbol_ = ToUtf8(symbols.getSymbol(S::kInfinitySymbol));

    // The currency's own symbol in this locale ("kr", "kr.", "$", "€").
    status = U_ZERO_ERROR;
    int32_t length = 0;
    // The returned text belongs to ICU and is not freed here; its length comes back separately.
    const UChar* symbol = ucurr_getName(f->currencyCode, f->locale.getName(), UCURR_SYMBOL_NAME, nullptr, &length, &status);
    c->currencySymbol_ = (U_SUCCESS(status) && symbol && hasCurrency)
                             ? ToUtf8(icu::UnicodeString(symbol, length))
                             : ToUtf8(symbols.getSymbol(S::kCurrencySymbol));

    // Has to come after the locale and the currency code are filled in, since both go into the
    // formatters.
    f->currency0 = f->MakeCurrency(0);
    f->number0 = f->MakeNumber(0);
    c->formatters_ = std::move(f);
    return c;
}

namespace {
// The maps hold plain pointers into `owned`. Growing that vector moves the unique_ptrs but not the
// cultures, so references already handed out stay valid.
struct Registry {
    std::mutex mutex;
    std::vector<std::unique_ptr<CultureInfo>> owned;
    std::unordered_map<std::string, const CultureInfo*> byRequestedName;  // folded request -> culture
    std::unordered_map<std::string, const CultureInfo*> byIcuId;
};
Registry& TheRegistry() {
    static Registry r;
    return r;
}
}  // namespace

const CultureInfo& CultureInfo::Invariant() {
    // Kept apart from the registry; an empty name and the fallback in Get both lead to this one
    // object.
    static const std::unique_ptr<CultureInfo> invariant = Create(std::string(), "");
    return *invariant;
}

const CultureInfo* CultureInfo::Find(std::string_view name) {
    if (name.empty()) return &Invariant();
    Registry& r = TheRegistry();
    const std::string folded = FoldCase(name);
    {
        std::lock_guard lock(r.mutex);
        // The fast path: a name that resolved before, in whatever letter case, needs no ICU call.
        if (auto it = r.byRequestedName.find(folded); it != r.byRequestedName.end()) return it->second;
    }
    const std::string icuId = ResolveKnownLocale(name);
    // Nothing is stored for an unknown name, so asking again repeats the ICU lookup.
    if (icuId.empty()) return nullptr;
    // Built outside the lock: ICU data loading is the slow part.
    std::unique_ptr<CultureInfo> made;
    {
        std::lock_guard lock(r.mutex);
        // The locale may already exist under another name; then only the new name is added and
        // nothing is built.
        if (auto it = r.byIcuId.find(icuId); it != r.byIcuId.end()) {
            r.byRequestedName.emplace(folded, it->second);
            return it->second;
        }
    }
    made = Create(CanonicalTag(icuId), icuId.c_str());
    std::lock_guard lock(r.mutex);
    // Another thread may have added the same locale while this one was building. Then emplace
    // keeps the existing entry, `made` is discarded on return, and both callers get the same
    // object.
    auto [it, inserted] = r.byIcuId.emplace(icuId, made.get());
    if (inserted) r.owned.push_back(std::move(made));
    r.byRequestedName.emplace(folded, it->second);
    return it->second;
}

std::string RegionOf(std::string_view name) {
    if (name.empty()) return {};
    const std::string tag(name);
    UErrorCode status = U_ZERO_ERROR;
    char id[ULOC_FULLNAME_CAPACITY] = {};
    int32_t parsed = 0;
    uloc_forLanguageTag(tag.c_str(), id, sizeof id, &parsed, &status);
    // The same full-length test as in ResolveKnownLocale, but without asking whether ICU has data
    // for the locale.
    if (U_FAILURE(status) || parsed != static_cast<int32_t>(tag.size())) return {};
    char region[ULOC_COUNTRY_CAPACITY] = {};
    status = U_ZERO_ERROR;
    uloc_getCountry(id, region, sizeof region, &status);
    if (U_FAILURE(status)) return {};
    return region;
}

const CultureInfo& CultureInfo::Get(std::string_view name) {
    if (const CultureInfo* c = Find(name)) return *c;
    // Cuts the name to 64 bytes to keep the log line short.
    Engine::Log::Warning("Unknown culture '" + std::string(name.substr(0, 64)) + "', using the invariant culture");
    return Invariant();
}

std::string CultureInfo::FormatCurrency(double value, int decimals) const {
    // Direct callers may pass any count: -1 becomes 0 and 120 becomes 99. This also limits how
    // many formatters the cache can hold.
    decimals = std::clamp(decimals, 0, MaxDecimals);
    return Formatters::Run(formatters_->Currency(decimals), value);
}

std::string CultureInfo::FormatNumber(double value, int decimals) const {
    decimals = std::clamp(decimals, 0, MaxDecimals);
    return Formatters::Run(formatters_->Number(decimals), value);
}

std::string CultureInfo::Format(double value, std::string_view format) const {
    if (format.empty()) return FormatGeneral(value);
    const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(format[0])));
    const std::string_view digits = format.substr(1);
    // -1 means that no digits were given, which differs from an explicit 0: "N" uses 2 decimals,
    // "N0" none.
    int precision = -1;
    // Allowing at most two digits keeps the sum below small: "c12" gives 1 and then 1 * 10 + 2 =
    // 12.
    bool valid = digits.size() <= 2;
    if (valid && !digits.empty()) {
        precision = 0;
        for (char ch : digits) {
            if (ch < '0' || ch > '9') valid = false;
            precision = precision * 10 + (ch - '0');
        }
    }
    if (valid) {
        switch (kind) {
            case 'C': return FormatCurrency(value, precision < 0 ? currencyDigits_ : precision);
            case 'N': return FormatNumber(value, precision < 0 ? 2 : precision);
            case 'G':
            case 'R':
                // A general format with digits, such as "G5", is not supported and drops through
                // to the error below.
                if (precision < 0) return FormatGeneral(value);
                break;
            default: break;
        }
    }
    Engine::Log::Error("Unsupported number format '" + std::string(format) + "', formatting as \"G\"");
    return FormatGeneral(value);
}

}  // namespace Culture
