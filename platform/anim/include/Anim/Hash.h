#pragma once
// Names of parameters and states are looked up by a hash that stays the same
// across runs and builds, so content and code may store either form.
#include <cstdint>
#include <string_view>

namespace Anim {

// 32-bit FNV-1a of the name's bytes, as a signed integer.
constexpr std::int32_t StringToHash(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (char c : name) {
        h ^= static_cast<std::uint8_t>(c);
        h *= 16777619u;
    }
    return static_cast<std::int32_t>(h);
}

}  // namespace Anim
