#pragma once
// Content JSON text to the engine's JSON tree.
#include <string>
#include <string_view>

#include "Engine/Serialization.h"

namespace Engine::Detail {

// Parses `text` into `out`; on a syntax error false with the parser's message in `error`.
// The tree is the one nlohmann's parser builds: the same number kinds, the last of repeated keys.
bool ParseJsonText(std::string_view text, Json& out, std::string& error);

}  // namespace Engine::Detail
