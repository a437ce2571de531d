#pragma once
// JSON reading and writing driven by each type's Visit function.
//
// Field kinds: booleans, integers, floats, strings, enums (by name through
// ENGINE_ENUM_NAMES, or by number), GLM vectors, quaternions and colours, lists
// and arrays, string-keyed maps, optionals, nested records (anything with a
// Visit), asset references {"$ref": "path"}, references to objects and
// components of the same scene or template {"$obj": 7} or
// {"$obj": 7, "component": "TypeName"}, polymorphic values {"$type": "Name", ...}
// and bound call lists.
//
// A content error never throws: it logs one line naming the file, the JSON
// path and what was expected, and the field keeps its default. A member that
// no field of the type names (a misspelt field) is one such line, naming the
// nearest field the type has; members whose names start with '$' are the
// format's own ("$type", "$ref", "$obj", ...) and never reported.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "Engine/Asset.h"
#include "Engine/CallList.h"
#include "Engine/JsonDocument.h"
#include "Engine/Object.h"
#include "Engine/Types.h"

namespace Engine {

class GameObject;
class Component;

// Declares the names of an enum's values, in the enum's own namespace:
//   ENGINE_ENUM_NAMES(Status, {"AVAILABLE", Status::AVAILABLE}, {"HIDDEN", Status::HIDDEN})
#define ENGINE_ENUM_NAMES(E, ...)                                                       \
    inline const std::vector<std::pair<std::string_view, E>>& EnumEntries(E) {          \
        static const std::vector<std::pair<std::string_view, E>> entries = {__VA_ARGS__}; \
        return entries;                                                                  \
    }

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) { EnumEntries(e); };

template <class E>
std::string_view EnumName(E value) {
    if constexpr (NamedEnum<E>) {
        for (auto& [n, v] : EnumEntries(E{}))
            if (v == value) return n;
    }
    return {};
}

namespace Detail {
// The kind of a value as error lines name it ("an integer", "a list").
const char* JsonKind(JsonNode j);
// Resolves an asset path through the resources of the current runtime.
Object* LoadAssetObject(std::string_view path);
// True while the asset at path is being read and not yet loadable (a model refers to itself).
bool AssetBeingRead(std::string_view path);
std::string AssetPathOf(const Object* o);
Component* FindComponentByTypeName(GameObject& g, std::string_view typeName);
Object* OwnerGameObject(Object* o);
template <class T>
struct IsHandle : std::false_type {};
template <class T>
struct IsHandle<Handle<T>> : std::true_type {
    using Target = T;
};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
    using Element = T;
};
template <class T>
struct IsArray : std::false_type {};
template <class T, std::size_t N>
struct IsArray<std::array<T, N>> : std::true_type {
    using Element = T;
    static constexpr std::size_t size = N;
};
template <class T>
struct IsMap : std::false_type {};
template <class T>
struct IsMap<std::map<std::string, T>> : std::true_type {
    using Element = T;
};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {
    using Element = T;
};
template <class T>
struct IsOwner : std::false_type {};
template <class T>
struct IsOwner<std::unique_ptr<T>> : std::true_type {
    using Element = T;
};
template <class T>
struct IsOwner<std::shared_ptr<T>> : std::true_type {
    using Element = T;
};
template <class T>
struct IsGlmVec : std::false_type {};
template <glm::length_t L, class T, glm::qualifier Q>
struct IsGlmVec<glm::vec<L, T, Q>> : std::true_type {
    static constexpr int length = L;
};
}  // namespace Detail

// A place in a JSON document as error lines name it ("$.shapes[2].size"): a chain of views held
// on the reader's stack, spelled out only when a line is written, so that reading a field costs
// no text. A root given as a std::string must outlive the reads under it.
class JsonPath {
public:
    JsonPath(const char* root) : text_(root) {}
    JsonPath(const std::string& root) : text_(root) {}
    JsonPath Field(std::string_view name) const { return JsonPath(this, name, kField); }
    JsonPath Index(std::size_t index) const { return JsonPath(this, {}, index); }
    std::string Text() const;

private:
    static constexpr std::size_t kField = static_cast<std::size_t>(-1);
    JsonPath(const JsonPath* parent, std::string_view name, std::size_t index)
        : parent_(parent), text_(name), index_(index) {}
    const JsonPath* parent_ = nullptr;
    std::string_view text_;
    std::size_t index_ = kField;
};

// What a read of one file shares: ids for "$obj", pending reference fix-ups,
// externals for clones, and the error count.
struct ReadContext {
    std::string file;
    std::unordered_map<long long, Object*> ids;
    struct Fixup {
        long long id;
        std::string component;
        std::string path;
        std::function<bool(Object*)> assign;
    };
    std::vector<Fixup> fixups;
    const std::vector<Handle<Object>>* externals = nullptr;
    int errors = 0;

    void Error(std::string_view path, std::string_view message);
    // Assigns every pending "$obj" reference; a missing or mistyped target is an error.
    void ResolveFixups();
};

// The names a type's Visit gives its fields, collected by running it with this visitor: what a
// line about an unknown member compares the member with.
struct MemberNames {
    std::string owner;  // the type, as lines name it
    std::vector<std::string_view> names;
    template <class T>
    void operator()(const char* name, T&) {
        names.emplace_back(name);
    }
};

struct WriteContext {
    std::unordered_map<const Object*, long long> ids;
    std::vector<Handle<Object>>* externals = nullptr;
};

// Reads fields from a node of a document; the document outlives the reader.
class JsonReader {
public:
    static constexpr bool IsReading = true;
    static constexpr bool IsWriting = false;

    JsonReader(JsonNode node, ReadContext& ctx, const JsonPath& path) : node_(node), ctx_(ctx), path_(path) {}
    JsonReader(JsonNode node, ReadContext& ctx, const char* path) : node_(node), ctx_(ctx), path_(path) {}
    // Over an nlohmann tree (tests, values written and read back), which must outlive the reader.
    JsonReader(const Json& tree, ReadContext& ctx, const char* path)
        : owned_(std::make_unique<JsonDocument>(JsonDocument::View(tree))), node_(owned_->Root()), ctx_(ctx), path_(path) {}

    template <class T>
    void operator()(const char* name, T& field) {
        if (const JsonNode member = Member(name)) Read(member, field, ctx_, path_.Field(name));
    }
    // The member `name` of the node, counted as read; none when absent.
    JsonNode Member(std::string_view name) {
        std::size_t index = 0;
        const JsonNode member = node_.Find(name, index);
        if (member && !WasRead(index)) MarkRead(index);
        return member;
    }
    // Once the fields are read: each member of the node that was not read and that the names
    // `describe` gives (it fills a MemberNames) do not hold is one content error naming the
    // nearest of them. `describe` runs only when some member was not read, which content that
    // is as it should be never makes it do.
    template <class Describe>
    void CheckMembers(Describe&& describe) {
        if (!node_ || !node_.IsObject() || readCount_ == node_.Size()) return;
        MemberNames known;
        describe(known);
        ReportUnknownMembers(known);
    }

    JsonNode Node() const { return node_; }
    ReadContext& Context() { return ctx_; }
    std::string Path() const { return path_.Text(); }

    template <class T>
    static void Read(JsonNode j, T& out, ReadContext& ctx, const JsonPath& path);
    template <class T>
    static void Read(const Json& tree, T& out, ReadContext& ctx, const JsonPath& path) {
        const JsonDocument doc = JsonDocument::View(tree);
        Read(doc.Root(), out, ctx, path);
    }

private:
    bool WasRead(std::size_t index) const {
        if (index < 64) return read_ & (std::uint64_t{1} << index);
        const std::size_t word = index / 64 - 1;
        return word < readMore_.size() && (readMore_[word] & (std::uint64_t{1} << index % 64));
    }
    void MarkRead(std::size_t index) {
        ++readCount_;
        if (index < 64) {
            read_ |= std::uint64_t{1} << index;
            return;
        }
        const std::size_t word = index / 64 - 1;
        if (word >= readMore_.size()) readMore_.resize(word + 1);
        readMore_[word] |= std::uint64_t{1} << index % 64;
    }
    void ReportUnknownMembers(const MemberNames& known);
    std::unique_ptr<JsonDocument> owned_;
    JsonNode node_;
    ReadContext& ctx_;
    JsonPath path_;
    // Members read, by position: the first 64 in a word, the rest (rare) beside it.
    std::uint64_t read_ = 0;
    std::vector<std::uint64_t> readMore_;
    std::size_t readCount_ = 0;
};

class JsonWriter {
public:
    static constexpr bool IsReading = false;
    static constexpr bool IsWriting = true;

    JsonWriter(Json& node, WriteContext& ctx) : node_(node), ctx_(ctx) {}

    template <class T>
    void operator()(const char* name, const T& field) {
        node_[name] = Write(field, ctx_);
    }
    template <class T>
    static Json Write(const T& value, WriteContext& ctx);

private:
    Json& node_;
    WriteContext& ctx_;
};

template <class T>
concept Visitable = requires(T& t, JsonReader& r) { t.Visit(r); };

// Reads a registered polymorphic value from {"$type": ...}; null on error. `alsoKnown` names
// members the caller reads itself (a component's "enabled"), which are not the type's unknown ones.
std::unique_ptr<Serializable> ReadPolymorphic(JsonNode j, const TypeInfo* expected, ReadContext& ctx,
                                              const JsonPath& path, std::initializer_list<std::string_view> alsoKnown = {});
std::unique_ptr<Serializable> ReadPolymorphic(const Json& tree, const TypeInfo* expected, ReadContext& ctx,
                                              const JsonPath& path);
Json WritePolymorphic(const Serializable& value, WriteContext& ctx);
void ReadCallList(JsonNode j, CallList& out, ReadContext& ctx, const JsonPath& path);
Json WriteCallList(const CallList& list, WriteContext& ctx);
bool ReadColor(JsonNode j, glm::vec4& out);

template <class T>
void JsonReader::Read(JsonNode j, T& out, ReadContext& ctx, const JsonPath& path) {
    auto expect = [&](const char* what) {
        ctx.Error(path.Text(), std::string("expected ") + what + ", got " + Detail::JsonKind(j));
    };
    if constexpr (std::is_same_v<T, bool>) {
        if (j.IsBoolean()) out = j.Boolean();
        else expect("a boolean");
    } else if constexpr (std::is_integral_v<T>) {
        if (j.IsInteger()) {
            auto v = j.Number<long long>();
            if (v < static_cast<long long>(std::numeric_limits<T>::min()) ||
                (v > 0 && static_cast<unsigned long long>(v) > static_cast<unsigned long long>(std::numeric_limits<T>::max())))
                expect("an integer in range");
            else out = static_cast<T>(v);
        } else expect("an integer");
    } else if constexpr (std::is_floating_point_v<T>) {
        if (j.IsNumber()) out = j.Number<T>();
        else expect("a number");
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (j.IsString()) out = j.String();
        else expect("a string");
    } else if constexpr (std::is_enum_v<T>) {
        if (j.IsInteger()) {
            out = static_cast<T>(j.Number<long long>());
        } else if (j.IsString()) {
            bool found = false;
            if constexpr (NamedEnum<T>) {
                const std::string_view s = j.String();
                for (auto& [n, v] : EnumEntries(T{}))
                    if (n == s) {
                        out = v;
                        found = true;
                        break;
                    }
            }
            if (!found) expect("an enum value name");
        } else expect("an enum name or number");
    } else if constexpr (std::is_same_v<T, glm::vec4>) {
        if (!ReadColor(j, out)) expect("a vector or colour");
    } else if constexpr (Detail::IsGlmVec<T>::value) {
        constexpr int n = Detail::IsGlmVec<T>::length;
        static const char* keys[] = {"x", "y", "z", "w"};
        if (j.IsArray() && j.Size() == static_cast<std::size_t>(n)) {
            for (JsonNode e : j)
                if (!e.IsNumber()) return expect("numbers");
            int i = 0;
            for (JsonNode e : j) out[i++] = e.Number<typename T::value_type>();
        } else if (j.IsObject()) {
            for (int i = 0; i < n; ++i)
                if (const JsonNode c = j.Find(keys[i])) {
                    if (!c.IsNumber()) return expect("numbers");
                    out[i] = c.Number<typename T::value_type>();
                }
        } else expect("a vector");
    } else if constexpr (std::is_same_v<T, glm::quat>) {
        // [x, y, z, w] or Euler angles in degrees [x, y, z].
        if (j.IsArray() && (j.Size() == 3 || j.Size() == 4)) {
            float c[4] = {};
            int i = 0;
            for (JsonNode e : j) {
                if (!e.IsNumber()) return expect("numbers");
                c[i++] = e.Number<float>();
            }
            if (j.Size() == 4) out = glm::quat(c[3], c[0], c[1], c[2]);
            else out = glm::quat(glm::radians(glm::vec3(c[0], c[1], c[2])));
        } else expect("a rotation ([x,y,z,w] or Euler degrees [x,y,z])");
    } else if constexpr (Detail::IsVector<T>::value) {
        if (!j.IsArray()) return expect("a list");
        T result;
        result.resize(j.Size());
        std::size_t i = 0;
        for (JsonNode e : j) {
            Read(e, result[i], ctx, path.Index(i));
            ++i;
        }
        out = std::move(result);  // a vector move keeps the buffer, so queued fix-ups stay valid
    } else if constexpr (Detail::IsArray<T>::value) {
        if (!j.IsArray()) return expect("an array");
        std::size_t i = 0;
        for (JsonNode e : j) {
            if (i == Detail::IsArray<T>::size) break;
            Read(e, out[i], ctx, path.Index(i));
            ++i;
        }
    } else if constexpr (Detail::IsMap<T>::value) {
        if (!j.IsObject()) return expect("an object");
        for (JsonNode m : j.SortedMembers()) Read(m, out[std::string(m.Key())], ctx, path.Field(m.Key()));
    } else if constexpr (Detail::IsOptional<T>::value) {
        // Read in place: a queued "$obj" fix-up keeps the field's address.
        if (j.IsNull()) out.reset();
        else Read(j, out.emplace(), ctx, path);
    } else if constexpr (Detail::IsHandle<T>::value) {
        using Target = typename Detail::IsHandle<T>::Target;
        if (j.IsNull()) {
            out.Reset();
        } else if (const JsonNode ref = j.Find("$ref")) {
            if (!ref.IsString()) return expect("a path in $ref");
            const std::string_view target = ref.String();
            if (Detail::AssetBeingRead(target)) {
                out.Reset();
                return ctx.Error(path.Text(), "reference back to '" + std::string(target) + "', which is still being read");
            }
            Object* o = Detail::LoadAssetObject(target);
            auto* t = dynamic_cast<Target*>(o);
            if (!o) ctx.Error(path.Text(), "missing asset '" + std::string(target) + "'");
            else if (!t) ctx.Error(path.Text(), "asset '" + std::string(target) + "' is not of the expected type");
            else out = t;
        } else if (const JsonNode id = j.Find("$obj")) {
            if (!id.IsInteger()) return expect("an object id in $obj");
            const JsonNode component = j.Find("component");
            std::string comp = component && component.IsString() ? std::string(component.String()) : "";
            ctx.fixups.push_back({id.Number<long long>(), std::move(comp), path.Text(), [&out](Object* o) {
                                      auto* t = dynamic_cast<Target*>(o);
                                      if (t) out = t;
                                      return t != nullptr;
                                  }});
        } else if (const JsonNode ext = j.Find("$ext"); ext && ctx.externals) {
            const auto idx = ext.IsInteger() ? ext.Number<std::size_t>() : ctx.externals->size();
            if (idx < ctx.externals->size()) out = dynamic_cast<Target*>((*ctx.externals)[idx].Get());
        } else expect("a reference ({\"$ref\": path} or {\"$obj\": id})");
    } else if constexpr (Detail::IsOwner<T>::value) {
        using Element = typename Detail::IsOwner<T>::Element;
        if (j.IsNull()) {
            out.reset();
        } else {
            auto value = ReadPolymorphic(j, Types::Of<Element>(), ctx, path);
            if (auto* e = dynamic_cast<Element*>(value.get())) {
                value.release();
                out = T(e);
            }
        }
    } else if constexpr (std::is_same_v<T, CallList>) {
        ReadCallList(j, out, ctx, path);
    } else if constexpr (std::is_same_v<T, Json>) {
        out = ToJson(j);
    } else if constexpr (Visitable<T>) {
        if (!j.IsObject()) return expect("an object");
        JsonReader sub(j, ctx, path);
        out.Visit(sub);
        sub.CheckMembers([&](MemberNames& known) {
            known.owner = TypeName<T>();
            out.Visit(known);
        });
    } else {
        static_assert(sizeof(T) == 0, "field type not supported by the JSON reader");
    }
}

template <class T>
Json JsonWriter::Write(const T& v, WriteContext& ctx) {
    if constexpr (std::is_same_v<T, bool> || std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
        return Json(v);
    } else if constexpr (std::is_enum_v<T>) {
        auto name = EnumName(v);
        if (!name.empty()) return Json(std::string(name));
        return Json(static_cast<long long>(v));
    } else if constexpr (Detail::IsGlmVec<T>::value) {
        Json a = Json::array();
        for (int i = 0; i < Detail::IsGlmVec<T>::length; ++i) a.push_back(v[i]);
        return a;
    } else if constexpr (std::is_same_v<T, glm::quat>) {
        return Json::array({v.x, v.y, v.z, v.w});
    } else if constexpr (Detail::IsVector<T>::value || Detail::IsArray<T>::value) {
        Json a = Json::array();
        for (auto& e : v) a.push_back(Write(e, ctx));
        return a;
    } else if constexpr (Detail::IsMap<T>::value) {
        Json o = Json::object();
        for (auto& [k, e] : v) o[k] = Write(e, ctx);
        return o;
    } else if constexpr (Detail::IsOptional<T>::value) {
        return v ? Write(*v, ctx) : Json(nullptr);
    } else if constexpr (Detail::IsHandle<T>::value) {
        const Object* o = v.Get();
        if (!o) return Json(nullptr);
        if (auto it = ctx.ids.find(o); it != ctx.ids.end()) return Json{{"$obj", it->second}};
        if (auto p = Detail::AssetPathOf(o); !p.empty()) return Json{{"$ref", p}};
        if (ctx.externals) {
            ctx.externals->push_back(Handle<Object>(const_cast<Object*>(o)));
            return Json{{"$ext", ctx.externals->size() - 1}};
        }
        return Json(nullptr);
    } else if constexpr (Detail::IsOwner<T>::value) {
        return v ? WritePolymorphic(*v, ctx) : Json(nullptr);
    } else if constexpr (std::is_same_v<T, CallList>) {
        return WriteCallList(v, ctx);
    } else if constexpr (std::is_same_v<T, Json>) {
        return v;
    } else if constexpr (Visitable<T>) {
        Json o = Json::object();
        JsonWriter w(o, ctx);
        const_cast<T&>(v).Visit(w);
        return o;
    } else {
        static_assert(sizeof(T) == 0, "field type not supported by the JSON writer");
    }
}

namespace Types {
// T's record with base Base, not yet registered. Abstract types get no factory.
template <class T, class Base>
TypeInfo Describe(std::string name = {}) {
    TypeInfo info;
    info.name = name.empty() ? TypeName<T>() : std::move(name);
    info.baseType = std::is_same_v<Base, Serializable> ? std::type_index(typeid(void)) : std::type_index(typeid(Base));
    info.type = std::type_index(typeid(T));
    info.typeInfo = &typeid(T);
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
        info.create = [] { return std::unique_ptr<Serializable>(std::make_unique<T>()); };
    info.read = [](Serializable& s, JsonReader& r) { dynamic_cast<T&>(s).Visit(r); };
    info.write = [](const Serializable& s, JsonWriter& w) { const_cast<T&>(dynamic_cast<const T&>(s)).Visit(w); };
    info.members = [](Serializable& s, MemberNames& names) { dynamic_cast<T&>(s).Visit(names); };
    return info;
}
// Registers T with base Base. Each module registers its types from one registration function
// (Anim::RegisterTypes, CamRig::RegisterTypes, ...) that the host's start-up calls.
template <class T, class Base>
const TypeInfo& Register(std::string name = {}) {
    return Add(Describe<T, Base>(std::move(name)));
}
}  // namespace Types

#define ENGINE_CONCAT_INNER(a, b) a##b
#define ENGINE_CONCAT(a, b) ENGINE_CONCAT_INNER(a, b)
// Registers a type from a source file when it is linked: ENGINE_TYPE(Fixture::Shape, Engine::Serializable).
// For a test's own fixture types only; a library's unreferenced file may be dropped by the linker,
// so modules register theirs explicitly.
#define ENGINE_TYPE(T, Base)                                                      \
    static const ::Engine::TypeInfo& ENGINE_CONCAT(engine_type_registration_, __LINE__) = \
        ::Engine::Types::Register<T, Base>(::Engine::Types::UnqualifiedName(#T))

}  // namespace Engine
