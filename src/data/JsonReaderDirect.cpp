// The direct pass of the record reader: simdjson's DOM parse, walked into the records.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include <simdjson.h>

#include "data/JsonReader.h"
#include "core/ViewMap.h"

namespace Talvex::Data::detail {

bool ValueHandler::Read(DirectReader&, DirectValue&, void*) const { return false; }

class DirectValue {
public:
    explicit DirectValue(simdjson::dom::element value) : value(value) {}
    simdjson::dom::element value;
};

class DirectReader {
public:
    DirectReader(std::span<const JsonConverterBase* const> converters, std::size_t documentSize)
        : converters(converters), documentSize(documentSize) {}

    std::span<const JsonConverterBase* const> converters;
    std::size_t documentSize;
    std::shared_ptr<TextStore> texts;

    static DirectKind Kind(const DirectValue& v) {
        switch (v.value.type()) {
            case simdjson::dom::element_type::OBJECT: return DirectKind::Object;
            case simdjson::dom::element_type::ARRAY: return DirectKind::List;
            case simdjson::dom::element_type::STRING: return DirectKind::Text;
            case simdjson::dom::element_type::INT64:
            case simdjson::dom::element_type::UINT64:
            case simdjson::dom::element_type::DOUBLE: return DirectKind::Number;
            case simdjson::dom::element_type::BOOL: return DirectKind::Boolean;
            case simdjson::dom::element_type::NULL_VALUE: return DirectKind::Null;
        }
        return DirectKind::Invalid;
    }

    // Containers count against the same bound as in the streaming pass, with room to spare: this
    // pass need not find the exact level, only stay below it.
    bool Enter() { return ++depth_ + kDepthMargin < kMaxJsonDepth; }
    void Leave() { --depth_; }

    template <class Each>
    bool Object(const DirectValue& v, Each&& each) {
        if (!Enter()) return false;
        for (const auto [key, member] : simdjson::dom::object(v.value)) {
            DirectValue value(member);
            if (!each(key, value)) return false;
        }
        Leave();
        return true;
    }

    template <class Each>
    bool List(const DirectValue& v, Each&& each) {
        if (!Enter()) return false;
        for (const simdjson::dom::element element : simdjson::dom::array(v.value)) {
            DirectValue value(element);
            if (!each(value)) return false;
        }
        Leave();
        return true;
    }

    static std::string_view Text(const DirectValue& v) { return std::string_view(v.value); }

    // As nlohmann's lexer hands numbers on: integers that fit 64 bits as signed when negative,
    // unsigned otherwise. A number the parser kept as a double has lost its text as written, and a
    // negative zero may have been written "-0", which the streaming pass reads as the integer 0:
    // false for those where it matters, when `needsText` or for a negative zero.
    static bool Number(const DirectValue& v, JsonNumber& number, bool needsText) {
        switch (v.value.type()) {
            case simdjson::dom::element_type::INT64: {
                const std::int64_t value = std::int64_t(v.value);
                if (value < 0) {
                    number = JsonNumber{JsonNumber::Kind::Integer};
                    number.integer = value;
                } else {
                    number = JsonNumber{JsonNumber::Kind::Unsigned};
                    number.unsignedInteger = static_cast<unsigned long long>(value);
                }
                return true;
            }
            case simdjson::dom::element_type::UINT64:
                number = JsonNumber{JsonNumber::Kind::Unsigned};
                number.unsignedInteger = std::uint64_t(v.value);
                return true;
            case simdjson::dom::element_type::DOUBLE: {
                const double value = double(v.value);
                if (needsText || (value == 0 && std::signbit(value))) return false;
                number = JsonNumber{JsonNumber::Kind::Float};
                number.floating = value;
                return true;
            }
            default: return false;
        }
    }

    // Collects the value as the streaming pass's capture does.
    bool Collect(const DirectValue& v, nlohmann::ordered_json& out) {
        switch (Kind(v)) {
            case DirectKind::Null: out = nullptr; return true;
            case DirectKind::Boolean: out = bool(v.value); return true;
            case DirectKind::Number: {
                JsonNumber number{};
                if (!Number(v, number, false)) return false;
                switch (number.kind) {
                    case JsonNumber::Kind::Integer: out = number.integer; break;
                    case JsonNumber::Kind::Unsigned: out = number.unsignedInteger; break;
                    case JsonNumber::Kind::Float: out = number.floating; break;
                }
                return true;
            }
            case DirectKind::Text: out = std::string(Text(v)); return true;
            case DirectKind::Object: {
                out = nlohmann::ordered_json::object();
                auto& members = out.get_ref<nlohmann::ordered_json::object_t&>();
                return Object(v, [&](std::string_view key, DirectValue& member) {
                    nlohmann::ordered_json value;
                    if (!Collect(member, value)) return false;
                    // A repeated key keeps its place and takes the new value.
                    const auto [slot, added] = members.emplace(std::string(key), std::move(value));
                    if (!added) slot->second = std::move(value);
                    return true;
                });
            }
            case DirectKind::List: {
                out = nlohmann::ordered_json::array();
                return List(v, [&](DirectValue& element) {
                    nlohmann::ordered_json value;
                    if (!Collect(element, value)) return false;
                    out.push_back(std::move(value));
                    return true;
                });
            }
            case DirectKind::Invalid: break;
        }
        return false;
    }

    // Skipped values were checked by the parse; only their depth is left to bound.
    bool Skip(const DirectValue& v) {
        switch (Kind(v)) {
            case DirectKind::Object: return Object(v, [this](std::string_view, DirectValue& member) { return Skip(member); });
            case DirectKind::List: return List(v, [this](DirectValue& element) { return Skip(element); });
            default: return true;
        }
    }

private:
    // The collected value of a converter sits two levels deeper in the streaming pass's count.
    static constexpr std::size_t kDepthMargin = 4;
    std::size_t depth_ = 0;
};

DirectKind KindOf(DirectReader& r, DirectValue& v) { return r.Kind(v); }

std::span<const JsonConverterBase* const> ConvertersOf(const DirectReader& r) { return r.converters; }

bool ReadDirectRecord(DirectReader& r, DirectValue& v, void* record, const RecordTable& table) {
    // Documents mostly list keys in the records' order: the field after the last one matched is
    // tried first (field names of a record are distinct, so it is the one FindExact would find).
    std::size_t expected = 0;
    return r.Object(v, [&](std::string_view key, DirectValue& member) {
        const FieldEntry* field = nullptr;
        if (expected < table.fields.size() && Hashing::SameText(table.fields[expected].name, key)) field = &table.fields[expected];
        else field = table.FindExact(key);
        if (field == nullptr) field = table.FindFolded(key);
        if (field != nullptr) expected = static_cast<std::size_t>(field - table.fields.data()) + 1;
        if (field == nullptr) return r.Skip(member);
        return field->handler->Read(r, member, field->resolve(record));
    });
}

bool ReadDirectList(DirectReader& r, DirectValue& v, void* list, const ValueHandler& handler) {
    return r.List(v, [&](DirectValue& element) {
        const Slot slot = handler.Append(list);
        return slot.handler->Read(r, element, slot.target);
    });
}

bool ReadDirectCaptured(DirectReader& r, DirectValue& v, void* target, const ValueHandler& handler) {
    nlohmann::ordered_json object;
    if (!r.Collect(v, object)) return false;
    // A machine of its own gives the converter its context; any failure there sends the whole
    // document to the streaming pass, which words it at its place.
    Machine machine(Slot{}, r.converters);
    machine.UseTexts(r.texts);
    machine.SetDocumentSize(r.documentSize);
    return handler.FinishCapture(machine, target, object) && !machine.Failed();
}

std::size_t ListSize(DirectValue& v) { return simdjson::dom::array(v.value).size(); }

bool HasRepeatedKeys(DirectValue& v) {
    switch (v.value.type()) {
        case simdjson::dom::element_type::OBJECT: {
            // Content objects are small; a large one is taken as repeating rather than compared pairwise.
            constexpr std::size_t kCompared = 32;
            const simdjson::dom::object object(v.value);
            if (object.size() > kCompared) return true;
            std::string_view keys[kCompared];
            std::size_t count = 0;
            for (const auto [key, member] : object) {
                for (std::size_t i = 0; i < count; ++i) {
                    if (keys[i] == key) return true;
                }
                keys[count++] = key;
                DirectValue value(member);
                if (HasRepeatedKeys(value)) return true;
            }
            return false;
        }
        case simdjson::dom::element_type::ARRAY:
            for (const simdjson::dom::element element : simdjson::dom::array(v.value)) {
                DirectValue value(element);
                if (HasRepeatedKeys(value)) return true;
            }
            return false;
        default: return false;
    }
}

std::string_view TextMember(DirectValue& v, std::string_view key) {
    if (v.value.type() != simdjson::dom::element_type::OBJECT) return {};
    for (const auto [name, member] : simdjson::dom::object(v.value)) {
        if (name == key) return member.type() == simdjson::dom::element_type::STRING ? std::string_view(member) : std::string_view();
    }
    return {};
}

bool StringHandler::Read(DirectReader& r, DirectValue& v, void* t) const {
    auto& self = *static_cast<std::string*>(t);
    switch (r.Kind(v)) {
        case DirectKind::Null: self.clear(); return true;
        case DirectKind::Text: {
            // A record's text is read once into an empty string: built at its size, not spliced in.
            const std::string_view text = r.Text(v);
            if (self.empty()) self = std::string(text);
            else self.assign(text);
            return true;
        }
        case DirectKind::Number: {
            JsonNumber number{};
            if (!r.Number(v, number, true)) return false;
            self = number.Text();
            return true;
        }
        default: return false;
    }
}

void UseTexts(DirectReader& r, std::shared_ptr<TextStore> texts) { r.texts = std::move(texts); }

const std::shared_ptr<TextStore>& TextsOf(const DirectReader& r) { return r.texts; }

std::size_t DocumentSize(const DirectReader& r) { return r.documentSize; }

bool TextHandler::Read(DirectReader& r, DirectValue& v, void* t) const {
    auto& self = *static_cast<Text*>(t);
    if (r.texts == nullptr) return false;
    switch (r.Kind(v)) {
        case DirectKind::Null: self = Text(); return true;
        case DirectKind::Text: self = r.texts->Keep(r.Text(v)); return true;
        case DirectKind::Number: {
            JsonNumber number{};
            if (!r.Number(v, number, true)) return false;
            self = r.texts->Keep(number.Text());
            return true;
        }
        default: return false;
    }
}

bool BoolHandler::Read(DirectReader& r, DirectValue& v, void* t) const {
    if (r.Kind(v) != DirectKind::Boolean) return false;
    *static_cast<bool*>(t) = bool(v.value);
    return true;
}

bool DoubleHandler::Read(DirectReader& r, DirectValue& v, void* t) const {
    JsonNumber number{};
    if (r.Kind(v) != DirectKind::Number || !r.Number(v, number, false)) return false;
    *static_cast<double*>(t) = number.Value();
    return true;
}

bool DateTimeHandler::Read(DirectReader& r, DirectValue& v, void* t) const {
    switch (r.Kind(v)) {
        case DirectKind::Null: *static_cast<DateTime*>(t) = DateTimeMinValue; return true;
        case DirectKind::Text: {
            const auto parsed = ParseIso8601(r.Text(v));
            if (!parsed) return false;
            *static_cast<DateTime*>(t) = *parsed;
            return true;
        }
        default: return false;
    }
}

bool SkipHandler::Read(DirectReader& r, DirectValue& v, void*) const { return r.Skip(v); }

namespace {

// A parser sized for the document and the padded copy simdjson reads from, kept between reads.
struct DirectBuffers {
    simdjson::dom::parser parser;
    std::vector<char> padded;
    bool inUse = false;
};

bool ReadDocument(DirectBuffers& buffers, std::string_view text, Slot root,
                  std::span<const JsonConverterBase* const> converters) {
    buffers.padded.resize(text.size() + simdjson::SIMDJSON_PADDING);
    if (!text.empty()) std::memcpy(buffers.padded.data(), text.data(), text.size());
    std::memset(buffers.padded.data() + text.size(), 0, simdjson::SIMDJSON_PADDING);

    // The parse checks the whole text (syntax, UTF-8, one value) before anything is read.
    simdjson::dom::element document;
    if (buffers.parser.parse(buffers.padded.data(), text.size(), false).get(document) != simdjson::SUCCESS) return false;
    // A document that is not an object is a mismatch for every record; the streaming pass says so.
    if (document.type() != simdjson::dom::element_type::OBJECT) return false;
    DirectReader reader(converters, text.size());
    DirectValue value(document);
    return root.handler->Read(reader, value, root.target);
}

}  // namespace

bool RunDirect(std::string_view text, Slot root, std::span<const JsonConverterBase* const> converters) {
    thread_local DirectBuffers kept;
    // A converter that reads another text while this one is walked gets buffers of its own, so
    // that the tree being walked stays as it is.
    if (kept.inUse) {
        DirectBuffers own;
        return ReadDocument(own, text, root, converters);
    }
    kept.inUse = true;
    struct Release {
        bool& inUse;
        ~Release() { inUse = false; }
    } release{kept.inUse};
    return ReadDocument(kept, text, root, converters);
}

}  // namespace Talvex::Data::detail
