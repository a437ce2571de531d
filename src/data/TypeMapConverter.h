#pragma once
// Reads a polymorphic value by a discriminator member: the member named `_selector` picks the
// concrete record from `_typeMap` (exact, case-sensitive), which is then filled from the same object
// by the ordinary reader. A missing, non-text or unknown discriminator gives an empty T. Reading only.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "data/JsonReader.h"

namespace Talvex::Data {

template <class T>
class TypeMapConverter : public JsonConverter<T> {
public:
    // Creates and fills one concrete record; null after a failure reported through the context.
    using Factory = std::shared_ptr<T> (*)(const nlohmann::ordered_json& object, JsonReadContext& context);
    using TypeMap = std::map<std::string, Factory, std::less<>>;

    // An empty selector falls back to "type".
    TypeMapConverter(std::string_view selector, TypeMap typeMap)
        : _selector(selector.empty() ? std::string("type") : std::string(selector)), _typeMap(std::move(typeMap)) {}

    // The map entry for a concrete record R derived from T.
    template <class R>
        requires std::is_base_of_v<T, R>
    static Factory Entry() {
        return [](const nlohmann::ordered_json& object, JsonReadContext& context) -> std::shared_ptr<T> {
            auto record = std::make_shared<R>();
            if (!context.Fill(object, *record)) return nullptr;
            return record;
        };
    }

    // The converter applies to T and to every type derived from it.
    template <class U>
    static constexpr bool CanConvert() {
        return std::is_base_of_v<T, U>;
    }

    bool CanWrite() const override { return false; }

    std::shared_ptr<T> ReadJson(const nlohmann::ordered_json& object, JsonReadContext& context) const override {
        std::string_view discriminator;
        if (const auto member = object.find(_selector); member != object.end() && member->is_string()) {
            discriminator = member->template get_ref<const std::string&>();
        }
        if (!discriminator.empty()) {
            if (const auto entry = _typeMap.find(discriminator); entry != _typeMap.end()) {
                return entry->second(object, context);
            }
        }
        return std::make_shared<T>();
    }

    [[noreturn]] void WriteJson(nlohmann::ordered_json&, const T&) const override {
        throw NotImplementedError("TypeMapConverter only reads; writing is not implemented");
    }

    const std::string& Selector() const { return _selector; }
    const TypeMap& Map() const { return _typeMap; }

protected:
    std::string _selector;
    TypeMap _typeMap;
};

}  // namespace Talvex::Data
