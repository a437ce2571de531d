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
    // The same for the direct pass, from the object where it lies; false when it cannot.
    using DirectFactory = bool (*)(detail::DirectReader& reader, detail::DirectValue& object, std::shared_ptr<T>& out);
    // A factory, and the direct one when there is one (Entry<R>() has both).
    struct Maker {
        Factory factory = nullptr;
        DirectFactory direct = nullptr;

        template <class F>
            requires std::is_convertible_v<F, Factory>
        Maker(F f) : factory(f) {}
        Maker(Factory f, DirectFactory d) : factory(f), direct(d) {}
        std::shared_ptr<T> operator()(const nlohmann::ordered_json& object, JsonReadContext& context) const {
            return factory(object, context);
        }
    };
    using TypeMap = std::map<std::string, Maker, std::less<>>;

    // An empty selector falls back to "type".
    TypeMapConverter(std::string_view selector, TypeMap typeMap)
        : _selector(selector.empty() ? std::string("type") : std::string(selector)), _typeMap(std::move(typeMap)) {}

    // The map entry for a concrete record R derived from T.
    template <class R>
        requires std::is_base_of_v<T, R>
    static Maker Entry() {
        // Filled records keep the document's texts: they are handed on apart from it.
        const Factory factory = [](const nlohmann::ordered_json& object, JsonReadContext& context) -> std::shared_ptr<T> {
            auto record = MakeKeepingTexts<R>(context.Texts());
            if (!context.Fill(object, *record)) return nullptr;
            return record;
        };
        const DirectFactory direct = [](detail::DirectReader& reader, detail::DirectValue& object, std::shared_ptr<T>& out) {
            auto record = MakeKeepingTexts<R>(detail::TextsOf(reader));
            if (!detail::HandlerFor<R>().Read(reader, object, record.get())) return false;
            out = std::move(record);
            return true;
        };
        return Maker(factory, direct);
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

    // As ReadJson, on the object where it lies. A collected object keeps one member per key,
    // so an object that repeats a key goes through ReadJson to read as it would.
    typename JsonConverter<T>::DirectResult ReadDirect(detail::DirectReader& reader, detail::DirectValue& object,
                                                       std::shared_ptr<T>& out) const override {
        using Result = typename JsonConverter<T>::DirectResult;
        if (detail::HasRepeatedKeys(object)) return Result::Unsupported;
        const std::string_view discriminator = detail::TextMember(object, _selector);
        if (!discriminator.empty()) {
            if (const auto entry = _typeMap.find(discriminator); entry != _typeMap.end()) {
                if (entry->second.direct == nullptr) return Result::Unsupported;
                return entry->second.direct(reader, object, out) ? Result::Read : Result::Failed;
            }
        }
        out = std::make_shared<T>();
        return Result::Read;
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
