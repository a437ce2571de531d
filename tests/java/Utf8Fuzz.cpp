// Text from the host and the network crosses into Java through these
// converters; whatever the bytes, the result must be stable well-formed text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "Java/Strings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::u16string utf16 = Java::Utf8ToUtf16(bytes);
    const std::string utf8 = Java::Utf16ToUtf8(utf16);
    // Decoding what we encoded changes nothing: the output is valid UTF-8.
    if (Java::Utf8ToUtf16(utf8) != utf16) __builtin_trap();
    if (utf16.size() > size) __builtin_trap();  // never more units than bytes

    // Arbitrary UTF-16 (lone surrogates included) also settles after one pass.
    std::u16string raw(size / 2, u'\0');
    std::memcpy(raw.data(), data, raw.size() * sizeof(char16_t));
    const std::string once = Java::Utf16ToUtf8(raw);
    if (Java::Utf16ToUtf8(Java::Utf8ToUtf16(once)) != once) __builtin_trap();
    return 0;
}
