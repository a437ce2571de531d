#include "JsonText.h"

#include <simdjson.h>

#include <cstdint>

namespace Engine::Detail {

namespace {

// simdjson finds the structure at several hundred MB/s; the tree is then built at its final
// size, node by node, without nlohmann's character-at-a-time lexer.
void Build(simdjson::dom::element e, Json& out) {
    using simdjson::dom::element_type;
    switch (e.type()) {
        case element_type::OBJECT: {
            out = Json::object();
            auto& members = out.get_ref<Json::object_t&>();
            for (const auto field : simdjson::dom::object(e)) {
                // A repeated key takes the later value, as nlohmann's parser does.
                Build(field.value, members[std::string(field.key)]);
            }
            return;
        }
        case element_type::ARRAY: {
            const simdjson::dom::array list(e);
            out = Json::array();
            auto& elements = out.get_ref<Json::array_t&>();
            elements.resize(list.size());
            std::size_t i = 0;
            for (const simdjson::dom::element element : list) Build(element, elements[i++]);
            return;
        }
        case element_type::STRING: out = std::string(std::string_view(e)); return;
        // nlohmann keeps non-negative integers unsigned.
        case element_type::INT64: {
            const std::int64_t value = std::int64_t(e);
            if (value < 0) out = value;
            else out = static_cast<std::uint64_t>(value);
            return;
        }
        case element_type::UINT64: out = std::uint64_t(e); return;
        case element_type::DOUBLE: out = double(e); return;
        case element_type::BOOL: out = bool(e); return;
        case element_type::NULL_VALUE: out = nullptr; return;
    }
}

}  // namespace

bool ParseJsonText(std::string_view text, Json& out, std::string& error) {
    static thread_local simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (parser.parse(text.data(), text.size()).get(root) == simdjson::SUCCESS) {
        Build(root, out);
        return true;
    }
    // What simdjson refuses nlohmann may still read (a byte-order mark, an integer past 64
    // bits); nlohmann's verdict and message stand.
    try {
        out = Json::parse(text);
        return true;
    } catch (const Json::exception& e) {
        error = e.what();
        return false;
    }
}

}  // namespace Engine::Detail
