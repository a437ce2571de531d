/*
 * Turns JSON into typed objects and back, and runs calls that were bound by name in content. A
 * registry maps type names and C++ types to records holding create, read and write functions;
 * ReadPolymorphic looks up "$type" there, creates the value, files its id in the ReadContext and
 * lets the record read the members. References to ids are settled afterwards by ResolveFixups, so
 * it has to run once the objects of the file have been read and while they are still alive.
 * Problems go through ReadContext::Error, which counts them and logs the JSON path, and reading
 * continues with what is left.
 */
#include "Engine/Serialization.h"

#include <cxxabi.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <mutex>
#include <unordered_map>

#include "Engine/Asset.h"
#include "Engine/Component.h"
#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Resources.h"

namespace Engine {

// ---- type registry ----
namespace {
// Asked for every polymorphic value read (by name, then up the bases): hashed, not ordered.
struct NameHash {
    using is_transparent = void;
    // With is_transparent and equal_to<>, a find by string_view needs no temporary std::string.
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};
// byName owns the records; the other maps hold plain pointers to them. Records sit on the heap and
// are not removed, so a pointer handed out stays good while the maps rehash.
struct Registry {
    std::unordered_map<std::string, std::unique_ptr<TypeInfo>, NameHash, std::equal_to<>> byName;
    std::unordered_map<std::type_index, TypeInfo*> byType;
    // A shortcut keyed by the address of the type_info. One type can have several type_info
    // objects when shared libraries are involved, so a miss here proves nothing and byType has the
    // final word.
    std::unordered_map<const std::type_info*, TypeInfo*> byAddress;
    std::unordered_multimap<std::type_index, TypeInfo*> waitingForBase;  // by the base type
};
// Expects a name that is not registered yet: emplace would keep the earlier record and destroy the
// new one while the other maps already point to it. Add checks this before calling.
TypeInfo& Insert(Registry& r, TypeInfo info) {
    auto owned = std::make_unique<TypeInfo>(std::move(info));
    TypeInfo* raw = owned.get();
    TypeInfo*& byType = r.byType[raw->type];
    // A type registered again under another name is, from now on, its derived types' base.
    if (TypeInfo* earlier = byType) {
        for (auto& [name, t] : r.byName)
            if (t->base == earlier) t->base = raw;
        // The address shortcut must follow as well, or a lookup by type_info would go on returning
        // the earlier record. That record stays reachable by its own name.
        for (auto& [address, t] : r.byAddress)
            if (t == earlier) t = raw;
    }
    byType = raw;
    if (raw->typeInfo) r.byAddress[raw->typeInfo] = raw;
    r.byName.emplace(raw->name, std::move(owned));
    // The new type's base, and the types registered before it that name it as theirs.
    if (raw->baseType != std::type_index(typeid(void))) {
        // Types may register in either order. A derived type that comes before its base has a null
        // base and waits under the base's type; when the base is inserted, the lines below link it
        // and remove it from the waiting list.
        if (auto base = r.byType.find(raw->baseType); base != r.byType.end()) raw->base = base->second;
        else r.waitingForBase.emplace(raw->baseType, raw);
    }
    const auto [first, last] = r.waitingForBase.equal_range(raw->type);
    for (auto it = first; it != last; ++it) it->second->base = raw;
    r.waitingForBase.erase(first, last);
    return *raw;
}
// A function-local static, built at the first call, so registration works from static initialisers
// whatever order they run in. The bases go through Insert and not Types::Add, because Add calls
// Reg() and would re-enter this initialisation.
Registry& Reg() {
    // The engine's own serializable bases are there from the first use.
    static Registry r = [] {
        Registry bases;
        Insert(bases, Types::Describe<Object, Serializable>("Object"));
        Insert(bases, Types::Describe<Asset, Object>("Asset"));
        Insert(bases, Types::Describe<Component, Object>("Component"));
        return bases;
    }();
    return r;
}
}  // namespace

// __cxa_demangle returns malloc'ed memory, hence std::free as the deleter. If demangling fails,
// the mangled name is used instead.
std::string DemangledName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return Types::UnqualifiedName(status == 0 && d ? d.get() : type.name());
}

// typeid(*this) gives the dynamic type, so a call through a base pointer finds the record of the
// derived class. Null when that class is not registered.
const TypeInfo* Serializable::GetType() const { return Types::Find(typeid(*this)); }

namespace Types {
const TypeInfo* Find(std::string_view name) {
    auto& r = Reg();
    auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : it->second.get();
}
const TypeInfo* Find(std::type_index type) {
    auto& r = Reg();
    auto it = r.byType.find(type);
    return it == r.byType.end() ? nullptr : it->second;
}
const TypeInfo* Find(const std::type_info& type) {
    auto& r = Reg();
    if (auto it = r.byAddress.find(&type); it != r.byAddress.end()) return it->second;
    return Find(std::type_index(type));
}
// Registering the same name again returns the existing record and drops the new info. It is logged
// as an error only when the C++ types differ.
TypeInfo& Add(TypeInfo info) {
    auto& r = Reg();
    if (auto it = r.byName.find(info.name); it != r.byName.end()) {
        if (it->second->type != info.type) Log::Error("Type name '" + info.name + "' registered twice");
        return *it->second;
    }
    return Insert(r, std::move(info));
}
std::string UnqualifiedName(std::string_view q) {
    auto pos = q.rfind("::");
    return std::string(pos == std::string_view::npos ? q : q.substr(pos + 2));
}
}  // namespace Types


// ---- reading ----
std::string JsonPath::Text() const {
    // The path is a chain of links to parents, turned into text recursively on request: field
    // "items", index 2, field "name" under a root "Main" give "Main.items[2].name".
    if (!parent_) return std::string(text_);
    std::string text = parent_->Text();
    if (index_ == kField) text.append(".").append(text_);
    else text.append("[").append(std::to_string(index_)).append("]");
    return text;
}

void ReadContext::Error(std::string_view path, std::string_view message) {
    ++errors;
    Log::Error(file + ": " + std::string(path.empty() ? "$" : path) + ": " + std::string(message));
}

// Works on a list taken out of the context, so each fix-up is tried once and one added during the
// loop would wait for the next call. A fix-up that fails is reported and does not stop the others.
void ReadContext::ResolveFixups() {
    auto pending = std::move(fixups);
    fixups.clear();
    for (auto& f : pending) {
        auto it = ids.find(f.id);
        if (it == ids.end()) {
            Error(f.path, "missing reference: no object with id " + std::to_string(f.id));
            continue;
        }
        Object* target = it->second;
        if (!f.component.empty()) {
            // The id may belong to the object or to one of its components; both lead to the object
            // on which the named component is searched.
            auto* g = dynamic_cast<GameObject*>(Detail::OwnerGameObject(target));
            Component* c = g ? Detail::FindComponentByTypeName(*g, f.component) : nullptr;
            if (!c) {
                Error(f.path, "missing reference: object " + std::to_string(f.id) + " has no component " + f.component);
                continue;
            }
            target = c;
        }
        if (f.assign(target)) continue;
        // A reference to an object where a component is expected (or the reverse) takes the
        // matching component of that object, or the component's object.
        bool done = false;
        if (auto* g = dynamic_cast<GameObject*>(target)) {
            // The first component that assign accepts wins, so component order decides when
            // several would fit.
            for (auto& c : g->Components())
                if ((done = f.assign(c.get()))) break;
        } else if (auto* c = dynamic_cast<Component*>(target)) {
            done = f.assign(c->GetGameObject());
        }
        if (!done) Error(f.path, "reference to object " + std::to_string(f.id) + " is not of the expected type");
    }
}

namespace {
// Edits (insertions, deletions, substitutions, swaps of neighbours) from one name to the other,
// letter case aside: "ViewComponentSetupSOs" is one from "ViewComponentSetupSO".
std::size_t EditDistance(std::string_view a, std::string_view b) {
    // tolower is undefined for negative values, which a plain char holding a non-ASCII byte can
    // have; hence the casts.
    auto same = [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    };
    // Three rows of the distance table are enough: current is row i, previous row i-1 and before
    // row i-2, which only the swap case needs. For "ab" against "ba", the last cell takes
    // before[0] + 1 = 1, where substitutions alone would give 2.
    std::vector<std::size_t> before(b.size() + 1), previous(b.size() + 1), current(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        current[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (same(a[i - 1], b[j - 1]) ? 0 : 1)});
            if (i > 1 && j > 1 && same(a[i - 1], b[j - 2]) && same(a[i - 2], b[j - 1]))
                current[j] = std::min(current[j], before[j - 2] + 1);
        }
        // Rotates the rows. The finished row ends up in previous, which is why the result is read
        // from there, and current gets an old row whose cells are overwritten next.
        std::swap(before, previous);
        std::swap(previous, current);
    }
    return previous[b.size()];
}
}  // namespace

// Lines about one object's unknown members before the rest are only counted: a file of thousands
// of stray members is a handful of lines, not thousands, and no quadratic search.
constexpr std::size_t kUnknownMembersTold = 8;
// Names are compared over this many characters at most: a huge key costs no more than a long one.
constexpr std::size_t kComparedLength = 128;

// Has to run after the fields have been read, since what counts as unknown is what WasRead does
// not report by position in the object. Both passes must therefore advance index for each member,
// skipped ones included.
void JsonReader::ReportUnknownMembers(const MemberNames& known) {
    // Members read by a field or by the caller ("id", "enabled"), and those already reported: an
    // earlier copy of a repeated key is neither unknown nor told twice.
    std::vector<std::string_view> done;
    std::size_t index = 0;
    for (const JsonNode member : node_)
        if (WasRead(index++)) done.push_back(member.Key());
    index = 0;
    std::size_t told = 0, untold = 0;
    for (const JsonNode member : node_) {
        const std::string_view key = member.Key();
        if (WasRead(index++)) continue;
        if (key.starts_with('$')) continue;  // the format's own: "$type", "$ref", "$obj", ...
        if (std::find(known.names.begin(), known.names.end(), key) != known.names.end()) continue;
        // The limit is tested before the search for repeats, so past it a member costs no edit
        // distances; repeated keys are then counted too. With ten different unknown members, eight
        // get their own line and one more line says "2 more unknown members".
        if (told == kUnknownMembersTold) {
            ++untold;
            continue;
        }
        if (std::find(done.begin(), done.end(), key) != done.end()) continue;  // repeated
        done.push_back(key);
        ++told;
        std::string message = "unknown member '" + std::string(key) + "' of " + known.owner + ", ignored; ";
        if (known.names.empty()) {
            message += known.owner + " has no members";
        } else {
            const std::string_view compared = key.substr(0, kComparedLength);
            std::string_view nearest = known.names.front();
            std::size_t best = EditDistance(compared, nearest);
            // The strict comparison keeps the earlier name on a tie.
            for (std::string_view name : known.names)
                if (const std::size_t d = EditDistance(compared, name); d < best) {
                    best = d;
                    nearest = name;
                }
            message += "the nearest known member is '" + std::string(nearest) + "'";
        }
        ctx_.Error(path_.Field(key).Text(), message);
    }
    if (untold > 0)
        ctx_.Error(path_.Text(), std::to_string(untold) + " more unknown member" + (untold == 1 ? "" : "s") + " of " +
                                     known.owner + ", ignored");
}

namespace Detail {
const char* JsonKind(JsonNode j) {
    switch (j.Type()) {
        case JsonType::Null: return "null";
        case JsonType::Object: return "an object";
        case JsonType::Array: return "a list";
        case JsonType::String: return "a string";
        case JsonType::Boolean: return "a boolean";
        case JsonType::Signed:
        case JsonType::Unsigned: return "an integer";
        case JsonType::Float: return "a number";
    }
    return "something else";
}
Object* LoadAssetObject(std::string_view path) { return Resources::LoadObject(path); }
std::string AssetPathOf(const Object* o) {
    if (auto* a = dynamic_cast<const Asset*>(o)) return a->Path();
    return Resources::PathOf(o);
}
// A registered name also matches components of derived types. The first match in component order
// is returned, or null when there is none.
Component* FindComponentByTypeName(GameObject& g, std::string_view typeName) {
    const TypeInfo* wanted = Types::Find(typeName);
    for (auto& c : g.Components()) {
        const TypeInfo* t = c->GetType();
        if (wanted ? (t && t->IsA(wanted)) : (t && t->name == typeName)) return c.get();
    }
    return nullptr;
}
// A component yields its object; anything else, null included, comes back unchanged.
Object* OwnerGameObject(Object* o) {
    if (auto* c = dynamic_cast<Component*>(o)) return c->GetGameObject();
    return o;
}
}  // namespace Detail

// Returns null after reporting an error when the node is not an object, "$type" is absent or not a
// string, the type is unknown or cannot be created, or it does not derive from expected. A null
// expected accepts any creatable type.
std::unique_ptr<Serializable> ReadPolymorphic(JsonNode j, const TypeInfo* expected, ReadContext& ctx,
                                              const JsonPath& path, std::initializer_list<std::string_view> alsoKnown) {
    if (!j.IsObject()) {
        ctx.Error(path.Text(), std::string("expected an object with \"$type\", got ") + Detail::JsonKind(j));
        return nullptr;
    }
    JsonReader r(j, ctx, path);
    const JsonNode typeName = r.Member("$type");
    if (!typeName || !typeName.IsString()) {
        ctx.Error(path.Text(), "expected a \"$type\" name");
        return nullptr;
    }
    const TypeInfo* t = Types::Find(typeName.String());
    if (!t || !t->create) {
        ctx.Error(path.Text(), "unknown type '" + std::string(typeName.String()) + "'");
        return nullptr;
    }
    if (expected && !t->IsA(expected)) {
        ctx.Error(path.Text(), "type '" + t->name + "' is not a " + expected->name);
        return nullptr;
    }
    auto value = t->create();
    // Filed before the members are read. The map holds a plain pointer, so the caller must keep
    // the returned value alive until ResolveFixups has run; if an id occurs twice, the later
    // object replaces the earlier one.
    if (const JsonNode id = r.Member("id"); id && id.IsInteger())
        if (auto* o = dynamic_cast<Object*>(value.get())) ctx.ids[id.Number<long long>()] = o;
    // The results are dropped on purpose: asking for a member marks it as read, which keeps
    // members handled by the caller out of the unknown-member report.
    for (const std::string_view name : alsoKnown) r.Member(name);
    t->read(*value, r);
    if (t->members)
        r.CheckMembers([&](MemberNames& known) {
            known.owner = t->name;
            t->members(*value, known);
        });
    return value;
}

std::unique_ptr<Serializable> ReadPolymorphic(const Json& tree, const TypeInfo* expected, ReadContext& ctx,
                                              const JsonPath& path) {
    const JsonDocument doc = JsonDocument::View(tree);
    return ReadPolymorphic(doc.Root(), expected, ctx, path);
}

// Writes the "$type" that ReadPolymorphic looks for, then the members. An unregistered type is
// logged and becomes a JSON null.
Json WritePolymorphic(const Serializable& value, WriteContext& ctx) {
    const TypeInfo* t = value.GetType();
    if (!t) {
        Log::Error(std::string("Cannot write a value of unregistered type ") + typeid(value).name());
        return Json(nullptr);
    }
    Json o = Json::object();
    o["$type"] = t->name;
    JsonWriter w(o, ctx);
    t->write(value, w);
    return o;
}

// Accepts a hex string, a list of three or four numbers, or an object with r/g/b/a or x/y/z/w.
// Returns false for other shapes; nothing is logged here, so reporting is up to the caller.
bool ReadColor(JsonNode j, glm::vec4& out) {
    if (j.IsString()) {
        // "#RRGGBB" or "#RRGGBBAA"
        const std::string_view s = j.String();
        if (s.size() != 7 && s.size() != 9) return false;
        if (s[0] != '#') return false;
        unsigned v[4] = {0, 0, 0, 255};
        // Takes two digits per channel, with alpha staying 255 if not given: "#FF8000" gives 255,
        // 128, 0, 255 and so about (1, 0.5, 0, 1).
        for (std::size_t i = 0; i < (s.size() - 1) / 2; ++i) {
            const std::string part(s.substr(1 + 2 * i, 2));
            char* end = nullptr;
            v[i] = static_cast<unsigned>(std::strtoul(part.c_str(), &end, 16));
            // strtoul stops at the first character it cannot use, so a pair such as "1G" ends
            // early and is refused.
            if (end != part.c_str() + 2) return false;
        }
        out = glm::vec4(v[0], v[1], v[2], v[3]) / 255.0f;
        return true;
    }
    if (j.IsArray() && (j.Size() == 3 || j.Size() == 4)) {
        // List values are taken as they are, without scaling or clamping; a list of three gets
        // alpha 1.
        float c[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        int i = 0;
        for (JsonNode e : j) {
            if (!e.IsNumber()) return false;
            c[i++] = e.Number<float>();
        }
        out = glm::vec4(c[0], c[1], c[2], c[3]);
        return true;
    }
    if (j.IsObject()) {
        static const char* rgba[] = {"r", "g", "b", "a"};
        static const char* xyzw[] = {"x", "y", "z", "w"};
        // Each channel is looked up by its colour letter first, then by its axis letter. Channels
        // not named keep what out already held, so {"a": 0.5} changes nothing but alpha.
        for (int i = 0; i < 4; ++i) {
            JsonNode c = j.Find(rgba[i]);
            if (!c) c = j.Find(xyzw[i]);
            if (!c) continue;
            if (!c.IsNumber()) return false;
            out[i] = c.Number<float>();
        }
        return true;
    }
    return false;
}

// Replaces the calls in out, unless the node is not a list, in which case out is left as it was. A
// malformed entry is reported and skipped, so the result can be shorter than the JSON list.
void ReadCallList(JsonNode j, CallList& out, ReadContext& ctx, const JsonPath& path) {
    if (!j.IsArray()) {
        ctx.Error(path.Text(), std::string("expected a list of calls, got ") + Detail::JsonKind(j));
        return;
    }
    out.calls.clear();
    out.calls.reserve(j.Size());  // fix-ups hold element addresses: no reallocation below
    std::size_t i = 0;
    for (JsonNode e : j) {
        const JsonPath p = path.Index(i++);
        JsonReader entry(e, ctx, p);
        const JsonNode method = entry.Member("method");
        const JsonNode target = entry.Member("target");
        const JsonNode a = entry.Member("argument");
        entry.CheckMembers([](MemberNames& known) {
            known.owner = "a bound call";
            known.names = {"target", "method", "argument"};
        });
        if (!method || !method.IsString() || !target) {
            ctx.Error(p.Text(), "expected {\"target\": reference, \"method\": name, \"argument\": optional}");
            continue;
        }
        // The call is placed in the list before its target is read, because the fix-up remembers
        // where the target lives. Reading into a local and moving it in afterwards would leave the
        // fix-up pointing at the local.
        out.calls.push_back(BoundCall{});
        BoundCall& call = out.calls.back();
        call.method = method.String();
        JsonReader::Read(target, call.target, ctx, p.Field("target"));
        if (a) {
            // Integers are tested before numbers in general, so 3 is stored as an int and 3.5 as a
            // float. True and false become 1 and 0, and null counts as no argument.
            if (a.IsString()) call.argument = std::string(a.String());
            else if (a.IsInteger()) call.argument = a.Number<int>();
            else if (a.IsNumber()) call.argument = a.Number<float>();
            else if (a.IsBoolean()) call.argument = a.Boolean() ? 1 : 0;
            else if (!a.IsNull()) ctx.Error(p.Field("argument").Text(), "expected a text or a number");
        }
    }
}

Json WriteCallList(const CallList& list, WriteContext& ctx) {
    Json a = Json::array();
    for (auto& c : list.calls) {
        Json e = {{"target", JsonWriter::Write(c.target, ctx)}, {"method", c.method}};
        // An argument holding none of these three types is left out, which ReadCallList accepts as
        // a call without one.
        if (auto* s = std::get_if<std::string>(&c.argument)) e["argument"] = *s;
        else if (auto* i = std::get_if<int>(&c.argument)) e["argument"] = *i;
        else if (auto* f = std::get_if<float>(&c.argument)) e["argument"] = *f;
        a.push_back(std::move(e));
    }
    return a;
}

// Calls run in list order; a missing target or method is logged and the remaining calls still run.
void CallList::Invoke() const {
    for (auto& c : calls) {
        Object* target = c.target.Get();
        if (!target) {
            Log::Error("Bound call '" + c.method + "': the target is missing");
            continue;
        }
        bool done = false;
        if (auto* g = dynamic_cast<GameObject*>(target)) {
            // Each component of the object gets the call, not just the first that knows the
            // method. Invoke stands left of || so that it still runs once done is true.
            for (Component* comp : g->GetComponents<Component>()) done = Messages::Invoke(*comp, c.method, c.argument) || done;
        } else {
            done = Messages::Invoke(*target, c.method, c.argument);
        }
        if (!done) Log::Error("Bound call: '" + target->Name() + "' has no method '" + c.method + "'");
    }
}

}  // namespace Engine
