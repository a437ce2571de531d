/*
 * Converts between UTF-8 in C++ and UTF-16 in Java strings. The JNI functions at the end pass
 * through the two pure converters, which replace malformed input with U+FFFD instead of failing.
 * Going through UTF-16 avoids JNI's modified UTF-8, which encodes NUL and characters above U+FFFF
 * differently.
 */
#include "Java/Strings.h"

#include <cstdint>

namespace Java {

namespace {
constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Splits code points above U+FFFF into a surrogate pair: U+1F600 less 0x10000 is 0xF600, which
// gives 0xD83D and 0xDE00.
void AppendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (c >> 10));
        out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    }
}
}  // namespace

std::u16string Utf8ToUtf16(std::string_view in) {
    std::u16string out;
    // Enough for any input, as no byte yields more than one UTF-16 unit.
    out.reserve(in.size());
    std::size_t i = 0;
    const std::size_t n = in.size();
    while (i < n) {
        const auto b0 = static_cast<unsigned char>(in[i]);
        if (b0 < 0x80) {
            out += static_cast<char16_t>(b0);
            ++i;
            continue;
        }
        // Lead byte: length, payload bits and the allowed range of the second
        // byte (which rules out overlong forms, surrogates and > U+10FFFF).
        std::size_t len = 0;
        char32_t c = 0;
        unsigned char lo = 0x80, hi = 0xBF;
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            len = 2;
            c = b0 & 0x1F;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            len = 3;
            c = b0 & 0x0F;
            if (b0 == 0xE0) lo = 0xA0;
            if (b0 == 0xED) hi = 0x9F;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            len = 4;
            c = b0 & 0x07;
            if (b0 == 0xF0) lo = 0x90;
            if (b0 == 0xF4) hi = 0x8F;
        }
        // A bad lead byte, or a sequence cut short, becomes one U+FFFD;
        // decoding resumes at the first byte that did not fit.
        std::size_t taken = 1;
        // A bad lead byte leaves len at 0, so the loop is skipped and one byte is consumed; the
        // outer loop thus always advances.
        bool ok = len != 0;
        for (; ok && taken < len; ++taken) {
            if (i + taken >= n) {
                ok = false;
                break;
            }
            const auto b = static_cast<unsigned char>(in[i + taken]);
            const bool fits = taken == 1 ? (b >= lo && b <= hi) : (b & 0xC0) == 0x80;
            if (!fits) {
                ok = false;
                break;
            }
            // Each continuation byte adds six bits: C3 A9 starts with 3 and becomes 0xE9.
            c = (c << 6) | (b & 0x3F);
        }
        AppendUtf16(out, ok ? c : kReplacement);
        // For E2 82 41, taken is 2: one U+FFFD is written and 41 is decoded next as "A".
        i += taken;
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view in) {
    std::string out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        char32_t c = in[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < in.size() && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
            // Reverses the split in AppendUtf16: 0xD83D and 0xDE00 give 0x1F600 again.
            c = 0x10000 + ((c - 0xD800) << 10) + (in[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = kReplacement;  // lone surrogate
        }
        AppendUtf8(out, c);
    }
    return out;
}

jstring NewString(JNIEnv* env, std::string_view utf8) {
    const std::u16string text = Utf8ToUtf16(utf8);
    static_assert(sizeof(jchar) == sizeof(char16_t));
    jstring s = env->NewString(reinterpret_cast<const jchar*>(text.data()), static_cast<jsize>(text.size()));
    if (!s) env->ExceptionClear();  // OutOfMemoryError: the caller sees null
    return s;
}

std::string ToUtf8(JNIEnv* env, jstring text) {
    if (!text) return {};
    const jsize len = env->GetStringLength(text);
    std::u16string buffer(static_cast<std::size_t>(len), u'\0');
    // Copies into our buffer, so there are no string characters to release afterwards.
    env->GetStringRegion(text, 0, len, reinterpret_cast<jchar*>(buffer.data()));
    return Utf16ToUtf8(buffer);
}

}  // namespace Java
