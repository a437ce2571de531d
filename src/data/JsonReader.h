#pragma once
// Maps JSON text onto plain record structs by field name, the way the host's documents are read.
//
// A record lists its fields once:
//
//     struct Data_Label {
//         std::string id;
//         std::string value;
//         static constexpr auto Fields() { return std::tuple{Field("id", &Data_Label::id), Field("value", &Data_Label::value)}; }
//     };
//
// Reading rules: a key matches the field of the same name; when no name matches exactly, a name
// that differs only in ASCII letter case matches. Keys that match nothing are skipped. A field whose
// key is absent keeps its default. JSON null reads as the default for texts, lists, records and
// dates (an absent date is DateTimeMinValue); booleans and numbers need a real value. A text field
// also takes a JSON number, as its text. Any other kind mismatch, a syntax error or trailing text
// fails the whole read with the JSON pointer of the offending value. List elements that are null
// read as default records (a list never holds a null element).
//
// Supported field types: std::string, Text, bool, double, DateTime, records, std::optional<T> (absent
// stays empty, null empties it), std::vector<T>, and std::shared_ptr<T> for polymorphic values, which
// a JsonConverter<T> passed to the read creates (without one, a plain T is read). Text fields are
// kept in the TextStore of the record above them that owns texts (OwnsTexts, the document's root);
// shared values read with texts keep that store alive.
//
// Two passes share the record tables. The direct pass parses the text with simdjson (which checks
// all of it first) and walks the parsed tree into the records; it gives up on anything it would
// have to report (a syntax error, a kind mismatch, deep nesting, a converter's failure) and on
// the few values whose reading it cannot tell apart (a fractional number read as a text, which
// takes its text as written; a negative zero). Then the streaming pass reads the text again from the start through nlohmann's SAX
// parser, which is what words the error (its syntax messages carry line and column) and names
// its place. Both fill a record the same way, so a document reads the same by either. Values
// handed to a converter are first collected as a small JSON tree. Nesting is capped at
// kMaxJsonDepth.
//
// No exception leaves ReadJson: every failure, including one thrown by a converter, comes back in
// the result's error.
#include <concepts>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/DateTime.h"
#include "data/Text.h"

namespace Talvex::Data {

inline constexpr std::size_t kMaxJsonDepth = 64;

// Raised by operations that a type declares but deliberately does not support.
class NotImplementedError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

struct ReadError {
    std::string path;     // JSON pointer of the failing value; empty for the document itself
    std::string message;  // what was wrong there

    // One line: "at /session/user/doShowTutorial: expected a boolean, found a text "yes"".
    std::string ToString() const;
};

template <class T>
struct ReadResult {
    std::optional<T> value;
    ReadError error;  // set only when value is empty

    bool Ok() const { return value.has_value(); }
    explicit operator bool() const { return Ok(); }
};

template <class C, class M>
struct FieldDef {
    std::string_view name;
    M C::*member;
};

template <class C, class M>
constexpr FieldDef<C, M> Field(std::string_view name, M C::*member) {
    return {name, member};
}

template <class T>
concept JsonRecord = requires { T::Fields(); };

// A record that keeps the texts of everything read into it (the document's root): reading it
// gives it a store, which every Text field below it is read into.
template <class T>
concept OwnsTexts = requires(T& record) {
    { record.texts } -> std::same_as<std::shared_ptr<TextStore>&>;
};

// True when the two names are equal ignoring ASCII letter case.
bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b);

class JsonReadContext;

namespace detail {
// The direct pass's state and values (simdjson's types stay in JsonReader.cpp).
class DirectReader;
class DirectValue;
}  // namespace detail

class JsonConverterBase {
public:
    virtual ~JsonConverterBase() = default;
    virtual bool CanRead() const { return true; }
    virtual bool CanWrite() const { return true; }
};

// Creates the value of a field declared as std::shared_ptr<T> from its whole JSON object.
template <class T>
class JsonConverter : public JsonConverterBase {
public:
    // Returning null stands for "none". A failure reported through the context fails the read.
    virtual std::shared_ptr<T> ReadJson(const nlohmann::ordered_json& object, JsonReadContext& context) const = 0;
    virtual void WriteJson(nlohmann::ordered_json& out, const T& value) const = 0;

    // The direct pass may let a converter read the object where it lies, without collecting it:
    // Read when `out` holds the value (null for "none"), Failed to hand the document to the
    // streaming pass, Unsupported (the default) to go through ReadJson on the collected object.
    enum class DirectResult : unsigned char { Read, Failed, Unsupported };
    virtual DirectResult ReadDirect(detail::DirectReader&, detail::DirectValue&, std::shared_ptr<T>&) const {
        return DirectResult::Unsupported;
    }
};

namespace detail {

class Machine;
class ValueHandler;

struct Slot {
    void* target = nullptr;
    const ValueHandler* handler = nullptr;
};

struct JsonNumber {
    enum class Kind : unsigned char { Integer, Unsigned, Float } kind;
    long long integer = 0;
    unsigned long long unsignedInteger = 0;
    double floating = 0;
    const std::string* text = nullptr;  // as written, for floats

    double Value() const;
    std::string Text() const;
};

struct FieldEntry {
    std::string_view name;
    void* (*resolve)(void* record);
    const ValueHandler* handler;
};

// A key matches the field of its exact name, else the first field whose name differs only in
// ASCII letter case.
struct RecordTable {
    std::vector<FieldEntry> fields;
    const FieldEntry* FindExact(std::string_view key) const;
    const FieldEntry* FindFolded(std::string_view key) const;
};

// How one C++ type takes JSON events. Defaults report a kind mismatch.
class ValueHandler {
public:
    explicit ValueHandler(std::string_view expected) : expected_(expected) {}
    virtual ~ValueHandler() = default;
    std::string_view Expected() const { return expected_; }

    virtual bool Null(Machine& m, void* target) const;
    virtual bool Bool(Machine& m, void* target, bool value) const;
    virtual bool Number(Machine& m, void* target, const JsonNumber& value) const;
    virtual bool String(Machine& m, void* target, const std::string& value) const;
    virtual bool StartObject(Machine& m, void* target) const;
    virtual bool StartArray(Machine& m, void* target) const;
    // Lists: adds an element and returns where it is read into.
    virtual Slot Append(void* list) const;
    // Polymorphic values: the collected object is complete.
    virtual bool FinishCapture(Machine& m, void* target, nlohmann::ordered_json& object) const;
    // The direct pass: reads the value into target as the events above would, or returns false
    // (the default) for the streaming pass to take over.
    virtual bool Read(DirectReader& r, DirectValue& v, void* target) const;

private:
    std::string_view expected_;
};

template <class T>
const JsonConverter<T>* FindConverterIn(std::span<const JsonConverterBase* const> converters) {
    for (const JsonConverterBase* c : converters) {
        if (auto* typed = dynamic_cast<const JsonConverter<T>*>(c); typed != nullptr && typed->CanRead()) return typed;
    }
    return nullptr;
}

// What the direct pass found at a value, before reading it.
enum class DirectKind : unsigned char { Null, Boolean, Number, Text, Object, List, Invalid };
DirectKind KindOf(DirectReader& r, DirectValue& v);
std::span<const JsonConverterBase* const> ConvertersOf(const DirectReader& r);
bool ReadDirectRecord(DirectReader& r, DirectValue& v, void* record, const RecordTable& table);
// Clears nothing: the list handler has done that.
bool ReadDirectList(DirectReader& r, DirectValue& v, void* list, const ValueHandler& handler);
// Collects the object and hands it to handler.FinishCapture.
bool ReadDirectCaptured(DirectReader& r, DirectValue& v, void* target, const ValueHandler& handler);
// The number of elements of a list value.
std::size_t ListSize(DirectValue& v);
// Whether an object, at any depth, repeats a key exactly (which a collected object would merge).
bool HasRepeatedKeys(DirectValue& v);
// The text of the object's member named exactly `key`; empty when it is absent or not a text.
std::string_view TextMember(DirectValue& v, std::string_view key);
// Where Text fields are kept from here on; the size of the text being read, as a first estimate.
void UseTexts(DirectReader& r, std::shared_ptr<TextStore> texts);
const std::shared_ptr<TextStore>& TextsOf(const DirectReader& r);
std::size_t DocumentSize(const DirectReader& r);

// Drives the handlers from nlohmann's SAX events. Follows nlohmann's SAX interface by name.
class Machine {
public:
    using number_integer_t = nlohmann::json::number_integer_t;
    using number_unsigned_t = nlohmann::json::number_unsigned_t;
    using number_float_t = nlohmann::json::number_float_t;
    using string_t = nlohmann::json::string_t;
    using binary_t = nlohmann::json::binary_t;

    // A machine replaying a collected value for `parent` continues the parent's path and depth.
    Machine(Slot root, std::span<const JsonConverterBase* const> converters, const Machine* parent = nullptr);

    bool null();
    bool boolean(bool value);
    bool number_integer(number_integer_t value);
    bool number_unsigned(number_unsigned_t value);
    bool number_float(number_float_t value, const string_t& text);
    bool string(string_t& value);
    bool binary(binary_t& value);
    bool start_object(std::size_t elements);
    bool key(string_t& value);
    bool end_object();
    bool start_array(std::size_t elements);
    bool end_array();
    bool parse_error(std::size_t position, const std::string& lastToken, const nlohmann::detail::exception& ex);

    // Feeds a collected JSON value through the same handlers.
    bool Replay(const nlohmann::ordered_json& value);

    // For handlers.
    bool Mismatch(const ValueHandler& handler, std::string_view found);
    bool Fail(std::string message);
    void SetError(ReadError error);
    void PushRecord(void* target, const RecordTable& table);
    void PushList(void* target, const ValueHandler& list);
    void PushSkip(bool isArray);
    void PushCapture(void* target, const ValueHandler& handler);
    template <class T>
    const JsonConverter<T>* FindConverter() const {
        return FindConverterIn<T>(converters_);
    }
    std::span<const JsonConverterBase* const> Converters() const { return converters_; }
    std::string CurrentPath() const;
    std::size_t Depth() const;
    bool Failed() const { return failed_; }
    const ReadError& Error() const { return error_; }
    bool RootRead() const { return rootTaken_ && frames_.empty(); }
    // Where Text fields are kept; null until a record that owns texts is read.
    const std::shared_ptr<TextStore>& Texts() const { return texts_; }
    void UseTexts(std::shared_ptr<TextStore> texts) { texts_ = std::move(texts); }
    std::size_t DocumentSize() const { return documentSize_; }
    void SetDocumentSize(std::size_t size) { documentSize_ = size; }

private:
    enum class Kind : unsigned char { Record, List, Skip, Capture };
    struct Frame {
        Frame(Kind kind, bool isArray, void* target, const ValueHandler* handler, const RecordTable* table)
            : kind(kind), isArray(isArray), target(target), handler(handler), table(table) {}

        Kind kind = Kind::Record;
        bool isArray = false;
        bool hasKey = false;
        void* target = nullptr;
        const ValueHandler* handler = nullptr;
        const RecordTable* table = nullptr;
        Slot next;
        // The current key: the field whose exact name it is, or else a copy of the text (copied
        // only then, since the path is built only for an error).
        const FieldEntry* keyField = nullptr;
        std::string key;
        long long index = -1;
    };

    bool Text(const std::string& value);
    bool Key(std::string_view value);
    bool TakeSlot(Slot& slot);
    bool CheckDepth();
    bool CaptureValue(nlohmann::ordered_json value, bool container);
    bool CaptureEnd();

    Slot root_;
    bool rootTaken_ = false;
    std::span<const JsonConverterBase* const> converters_;
    const Machine* parent_;
    std::size_t baseDepth_;
    std::vector<Frame> frames_;
    nlohmann::ordered_json captureRoot_;
    std::vector<nlohmann::ordered_json*> captureStack_;
    std::string captureKey_;
    bool failed_ = false;
    ReadError error_;
    std::shared_ptr<TextStore> texts_;
    std::size_t documentSize_ = 0;
};

template <class T>
const ValueHandler& HandlerFor();

class StringHandler final : public ValueHandler {
public:
    StringHandler() : ValueHandler("a text") {}
    bool Null(Machine&, void* t) const override;
    bool Number(Machine&, void* t, const JsonNumber& v) const override;
    bool String(Machine&, void* t, const std::string& v) const override;
    bool Read(DirectReader& r, DirectValue& v, void* t) const override;
};

// A Text is kept in the store of the record that owns the texts; without one the read fails.
class TextHandler final : public ValueHandler {
public:
    TextHandler() : ValueHandler("a text") {}
    bool Null(Machine&, void* t) const override;
    bool Number(Machine&, void* t, const JsonNumber& v) const override;
    bool String(Machine&, void* t, const std::string& v) const override;
    bool Read(DirectReader& r, DirectValue& v, void* t) const override;
};

class BoolHandler final : public ValueHandler {
public:
    BoolHandler() : ValueHandler("a boolean") {}
    bool Bool(Machine&, void* t, bool v) const override;
    bool Read(DirectReader& r, DirectValue& v, void* t) const override;
};

class DoubleHandler final : public ValueHandler {
public:
    DoubleHandler() : ValueHandler("a number") {}
    bool Number(Machine&, void* t, const JsonNumber& v) const override;
    bool Read(DirectReader& r, DirectValue& v, void* t) const override;
};

class DateTimeHandler final : public ValueHandler {
public:
    DateTimeHandler() : ValueHandler("an ISO 8601 date and time") {}
    bool Null(Machine&, void* t) const override;
    bool String(Machine& m, void* t, const std::string& v) const override;
    bool Read(DirectReader& r, DirectValue& v, void* t) const override;
};

class SkipHandler final : public ValueHandler {
public:
    SkipHandler() : ValueHandler("any value") {}
    bool Null(Machine&, void*) const override { return true; }
    bool Bool(Machine&, void*, bool) const override { return true; }
    bool Number(Machine&, void*, const JsonNumber&) const override { return true; }
    bool String(Machine&, void*, const std::string&) const override { return true; }
    bool StartObject(Machine& m, void*) const override;
    bool StartArray(Machine& m, void*) const override;
    // Validates the value as the streaming pass would, whatever it holds.
    bool Read(DirectReader& r, DirectValue& v, void* t) const override;
};

const SkipHandler& Skip();

template <JsonRecord R>
class RecordHandler final : public ValueHandler {
public:
    RecordHandler() : ValueHandler("an object") { Build(std::make_index_sequence<FieldCount>{}); }
    bool Null(Machine&, void* t) const override {
        *static_cast<R*>(t) = R{};
        return true;
    }
    bool StartObject(Machine& m, void* t) const override {
        if constexpr (OwnsTexts<R>) m.UseTexts(NewTexts(t, m.DocumentSize()));
        m.PushRecord(t, table_);
        return true;
    }
    bool Read(DirectReader& r, DirectValue& v, void* t) const override {
        switch (KindOf(r, v)) {
            case DirectKind::Null: *static_cast<R*>(t) = R{}; return true;
            case DirectKind::Object:
                if constexpr (OwnsTexts<R>) UseTexts(r, NewTexts(t, DocumentSize(r)));
                return ReadDirectRecord(r, v, t, table_);
            default: return false;
        }
    }

private:
    static constexpr std::size_t FieldCount = std::tuple_size_v<decltype(R::Fields())>;

    static const std::shared_ptr<TextStore>& NewTexts(void* record, std::size_t expected) {
        auto& texts = static_cast<R*>(record)->texts;
        texts = std::make_shared<TextStore>(expected);
        return texts;
    }

    template <std::size_t I>
    static void* Resolve(void* record) {
        constexpr auto field = std::get<I>(R::Fields());
        return &(static_cast<R*>(record)->*(field.member));
    }
    template <std::size_t I>
    void Add() {
        constexpr auto field = std::get<I>(R::Fields());
        using Member = std::remove_cvref_t<decltype(std::declval<R&>().*(field.member))>;
        table_.fields.push_back(FieldEntry{field.name, &Resolve<I>, &HandlerFor<Member>()});
    }
    template <std::size_t... I>
    void Build(std::index_sequence<I...>) {
        table_.fields.reserve(FieldCount);
        (Add<I>(), ...);
    }

    RecordTable table_;
};

template <class T>
class OptionalHandler final : public ValueHandler {
public:
    OptionalHandler() : ValueHandler(HandlerFor<T>().Expected()) {}
    bool Null(Machine&, void* t) const override {
        Self(t).reset();
        return true;
    }
    bool Bool(Machine& m, void* t, bool v) const override { return Inner().Bool(m, Fill(t), v); }
    bool Number(Machine& m, void* t, const JsonNumber& v) const override { return Inner().Number(m, Fill(t), v); }
    bool String(Machine& m, void* t, const std::string& v) const override { return Inner().String(m, Fill(t), v); }
    bool StartObject(Machine& m, void* t) const override { return Inner().StartObject(m, Fill(t)); }
    bool StartArray(Machine& m, void* t) const override { return Inner().StartArray(m, Fill(t)); }
    bool Read(DirectReader& r, DirectValue& v, void* t) const override {
        switch (KindOf(r, v)) {
            case DirectKind::Null: Self(t).reset(); return true;
            case DirectKind::Invalid: return false;
            default: return Inner().Read(r, v, Fill(t));
        }
    }

private:
    static std::optional<T>& Self(void* t) { return *static_cast<std::optional<T>*>(t); }
    static void* Fill(void* t) { return &Self(t).emplace(); }
    static const ValueHandler& Inner() { return HandlerFor<T>(); }
};

template <class T>
class VectorHandler final : public ValueHandler {
public:
    VectorHandler() : ValueHandler("a list") {}
    bool Null(Machine&, void* t) const override {
        Self(t).clear();
        return true;
    }
    bool StartArray(Machine& m, void* t) const override {
        Self(t).clear();
        m.PushList(t, *this);
        return true;
    }
    bool Read(DirectReader& r, DirectValue& v, void* t) const override {
        switch (KindOf(r, v)) {
            case DirectKind::Null: Self(t).clear(); return true;
            case DirectKind::List:
                Self(t).clear();
                Self(t).reserve(ListSize(v));
                return ReadDirectList(r, v, t, *this);
            default: return false;
        }
    }
    Slot Append(void* list) const override {
        std::vector<T>& self = Self(list);
        // Lists in documents are mostly short: start at a few elements rather than growing 1, 2, 4.
        if (self.size() == self.capacity()) self.reserve(self.empty() ? kFirstCapacity : self.capacity() * 2);
        return Slot{&self.emplace_back(), &HandlerFor<T>()};
    }

private:
    static constexpr std::size_t kFirstCapacity = 4;
    static std::vector<T>& Self(void* t) { return *static_cast<std::vector<T>*>(t); }
};

template <class T>
class SharedHandler final : public ValueHandler {
public:
    SharedHandler() : ValueHandler("an object") {}
    // A null polymorphic value reads as an empty T, so that lists never hold null.
    bool Null(Machine&, void* t) const override {
        Self(t) = std::make_shared<T>();
        return true;
    }
    bool StartObject(Machine& m, void* t) const override {
        if (m.FindConverter<T>() != nullptr) {
            m.PushCapture(t, *this);
            return true;
        }
        auto value = MakeKeepingTexts<T>(m.Texts());
        T* raw = value.get();
        Self(t) = std::move(value);
        return HandlerFor<T>().StartObject(m, raw);
    }
    bool FinishCapture(Machine& m, void* t, nlohmann::ordered_json& object) const override;
    bool Read(DirectReader& r, DirectValue& v, void* t) const override {
        switch (KindOf(r, v)) {
            case DirectKind::Null: Self(t) = std::make_shared<T>(); return true;
            case DirectKind::Object: break;
            default: return false;
        }
        if (const JsonConverter<T>* converter = FindConverterIn<T>(ConvertersOf(r))) {
            switch (converter->ReadDirect(r, v, Self(t))) {
                case JsonConverter<T>::DirectResult::Read:
                    if (!Self(t)) Self(t) = std::make_shared<T>();
                    return true;
                case JsonConverter<T>::DirectResult::Failed: return false;
                case JsonConverter<T>::DirectResult::Unsupported: break;
            }
            return ReadDirectCaptured(r, v, t, *this);
        }
        auto value = MakeKeepingTexts<T>(TextsOf(r));
        T* raw = value.get();
        Self(t) = std::move(value);
        return HandlerFor<T>().Read(r, v, raw);
    }

private:
    static std::shared_ptr<T>& Self(void* t) { return *static_cast<std::shared_ptr<T>*>(t); }
};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};
template <class T>
struct IsShared : std::false_type {};
template <class T>
struct IsShared<std::shared_ptr<T>> : std::true_type {};

template <class T>
const ValueHandler& HandlerFor() {
    if constexpr (std::is_same_v<T, std::string>) {
        static const StringHandler handler;
        return handler;
    } else if constexpr (std::is_same_v<T, Text>) {
        static const TextHandler handler;
        return handler;
    } else if constexpr (std::is_same_v<T, bool>) {
        static const BoolHandler handler;
        return handler;
    } else if constexpr (std::is_same_v<T, double>) {
        static const DoubleHandler handler;
        return handler;
    } else if constexpr (std::is_same_v<T, DateTime>) {
        static const DateTimeHandler handler;
        return handler;
    } else if constexpr (IsOptional<T>::value) {
        static const OptionalHandler<typename T::value_type> handler;
        return handler;
    } else if constexpr (IsVector<T>::value) {
        static const VectorHandler<typename T::value_type> handler;
        return handler;
    } else if constexpr (IsShared<T>::value) {
        static const SharedHandler<typename T::element_type> handler;
        return handler;
    } else {
        static_assert(JsonRecord<T>, "field type has no JSON reading (add Fields() to the record)");
        static const RecordHandler<T> handler;
        return handler;
    }
}

// The streaming pass: fills root and returns true, or sets error.
bool Run(std::string_view text, Slot root, std::span<const JsonConverterBase* const> converters, ReadError& error);
// The direct pass: true when root holds the whole document as the streaming pass would read it;
// false leaves root partly filled. Converters' exceptions pass through.
bool RunDirect(std::string_view text, Slot root, std::span<const JsonConverterBase* const> converters);
bool RunReplay(Machine& parent, const nlohmann::ordered_json& value, Slot root);

}  // namespace detail

// What a converter gets besides the JSON object: filling records with the ordinary reader, and
// failing the read at the object's place in the document.
class JsonReadContext {
public:
    explicit JsonReadContext(detail::Machine& machine) : machine_(machine) {}

    template <class R>
    bool Fill(const nlohmann::ordered_json& object, R& record) {
        return detail::RunReplay(machine_, object, detail::Slot{&record, &detail::HandlerFor<R>()});
    }
    void Fail(std::string message) { machine_.Fail(std::move(message)); }
    bool Failed() const { return machine_.Failed(); }
    // The texts of the document being read (none outside one); see MakeKeepingTexts.
    const std::shared_ptr<TextStore>& Texts() const { return machine_.Texts(); }
    std::string Path() const { return machine_.CurrentPath(); }

private:
    detail::Machine& machine_;
};

template <class T>
bool detail::SharedHandler<T>::FinishCapture(Machine& m, void* t, nlohmann::ordered_json& object) const {
    const JsonConverter<T>* converter = m.FindConverter<T>();
    JsonReadContext context(m);
    std::shared_ptr<T> value = converter->ReadJson(object, context);
    if (m.Failed()) return false;
    Self(t) = value ? std::move(value) : std::make_shared<T>();
    return true;
}

// Reads `text` as a T. Converters are used for fields declared as std::shared_ptr<X> when one of
// them is a JsonConverter<X>.
template <class T>
ReadResult<T> ReadJson(std::string_view text, std::span<const JsonConverterBase* const> converters = {}) {
    ReadResult<T> result;
    try {
        T value{};
        if (detail::RunDirect(text, detail::Slot{&value, &detail::HandlerFor<T>()}, converters)) {
            result.value = std::move(value);
            return result;
        }
    } catch (...) {
        // The streaming pass meets the same exception and reports it.
    }
    try {
        T value{};
        if (detail::Run(text, detail::Slot{&value, &detail::HandlerFor<T>()}, converters, result.error)) {
            result.value = std::move(value);
        }
    } catch (const std::exception& e) {
        result.value.reset();
        result.error = ReadError{{}, std::string("reading stopped: ") + e.what()};
    } catch (...) {
        result.value.reset();
        result.error = ReadError{{}, "reading stopped by an unknown error"};
    }
    return result;
}

template <class T>
ReadResult<T> ReadJson(std::string_view text, std::initializer_list<const JsonConverterBase*> converters) {
    return ReadJson<T>(text, std::span<const JsonConverterBase* const>(converters.begin(), converters.size()));
}

}  // namespace Talvex::Data
