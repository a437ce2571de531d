#include "Engine/Serialization.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <mutex>

#include "Engine/Asset.h"
#include "Engine/Component.h"
#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Resources.h"

namespace Engine {

// ---- type registry ----
namespace {
struct Registry {
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName;
    std::map<std::type_index, TypeInfo*> byType;
};
TypeInfo& Insert(Registry& r, TypeInfo info) {
    auto owned = std::make_unique<TypeInfo>(std::move(info));
    TypeInfo* raw = owned.get();
    r.byType[raw->type] = raw;
    r.byName.emplace(raw->name, std::move(owned));
    return *raw;
}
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

std::string DemangledName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return Types::UnqualifiedName(status == 0 && d ? d.get() : type.name());
}

const TypeInfo* Serializable::GetType() const { return Types::Find(std::type_index(typeid(*this))); }

const TypeInfo* TypeInfo::Base() const {
    return baseType == std::type_index(typeid(void)) ? nullptr : Types::Find(baseType);
}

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
            for (auto& c : g->Components())
                if ((done = f.assign(c.get()))) break;
        } else if (auto* c = dynamic_cast<Component*>(target)) {
            done = f.assign(c->GetGameObject());
        }
        if (!done) Error(f.path, "reference to object " + std::to_string(f.id) + " is not of the expected type");
    }
}

namespace Detail {
const char* JsonKind(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::object: return "an object";
        case Json::value_t::array: return "a list";
        case Json::value_t::string: return "a string";
        case Json::value_t::boolean: return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "an integer";
        case Json::value_t::number_float: return "a number";
        default: return "something else";
    }
}
Object* LoadAssetObject(std::string_view path) { return Resources::LoadObject(path); }
std::string AssetPathOf(const Object* o) {
    if (auto* a = dynamic_cast<const Asset*>(o)) return a->Path();
    return Resources::PathOf(o);
}
Component* FindComponentByTypeName(GameObject& g, std::string_view typeName) {
    const TypeInfo* wanted = Types::Find(typeName);
    for (auto& c : g.Components()) {
        const TypeInfo* t = c->GetType();
        if (wanted ? (t && t->IsA(wanted)) : (t && t->name == typeName)) return c.get();
    }
    return nullptr;
}
Object* OwnerGameObject(Object* o) {
    if (auto* c = dynamic_cast<Component*>(o)) return c->GetGameObject();
    return o;
}
}  // namespace Detail

std::unique_ptr<Serializable> ReadPolymorphic(const Json& j, const TypeInfo* expected, ReadContext& ctx,
                                              const JsonPath& path) {
    if (!j.is_object()) {
        ctx.Error(path.Text(), std::string("expected an object with \"$type\", got ") + Detail::JsonKind(j));
        return nullptr;
    }
    auto it = j.find("$type");
    if (it == j.end() || !it->is_string()) {
        ctx.Error(path.Text(), "expected a \"$type\" name");
        return nullptr;
    }
    const TypeInfo* t = Types::Find(it->get<std::string>());
    if (!t || !t->create) {
        ctx.Error(path.Text(), "unknown type '" + it->get<std::string>() + "'");
        return nullptr;
    }
    if (expected && !t->IsA(expected)) {
        ctx.Error(path.Text(), "type '" + t->name + "' is not a " + expected->name);
        return nullptr;
    }
    auto value = t->create();
    if (j.contains("id") && j["id"].is_number_integer())
        if (auto* o = dynamic_cast<Object*>(value.get())) ctx.ids[j["id"].get<long long>()] = o;
    JsonReader r(j, ctx, path);
    t->read(*value, r);
    return value;
}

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

bool ReadColor(const Json& j, glm::vec4& out) {
    if (j.is_string()) {
        // "#RRGGBB" or "#RRGGBBAA"
        auto s = j.get<std::string>();
        if (s.size() != 7 && s.size() != 9) return false;
        if (s[0] != '#') return false;
        unsigned v[4] = {0, 0, 0, 255};
        for (std::size_t i = 0; i < (s.size() - 1) / 2; ++i) {
            auto part = s.substr(1 + 2 * i, 2);
            char* end = nullptr;
            v[i] = static_cast<unsigned>(std::strtoul(part.c_str(), &end, 16));
            if (end != part.c_str() + 2) return false;
        }
        out = glm::vec4(v[0], v[1], v[2], v[3]) / 255.0f;
        return true;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        for (auto& e : j)
            if (!e.is_number()) return false;
        out = glm::vec4(j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.0f);
        return true;
    }
    if (j.is_object()) {
        static const char* rgba[] = {"r", "g", "b", "a"};
        static const char* xyzw[] = {"x", "y", "z", "w"};
        for (int i = 0; i < 4; ++i) {
            auto it = j.find(rgba[i]);
            if (it == j.end()) it = j.find(xyzw[i]);
            if (it == j.end()) continue;
            if (!it->is_number()) return false;
            out[i] = it->get<float>();
        }
        return true;
    }
    return false;
}

void ReadCallList(const Json& j, CallList& out, ReadContext& ctx, const JsonPath& path) {
    if (!j.is_array()) {
        ctx.Error(path.Text(), std::string("expected a list of calls, got ") + Detail::JsonKind(j));
        return;
    }
    out.calls.clear();
    out.calls.reserve(j.size());  // fix-ups hold element addresses: no reallocation below
    for (std::size_t i = 0; i < j.size(); ++i) {
        const Json& e = j[i];
        const JsonPath p = path.Index(i);
        if (!e.is_object() || !e.contains("method") || !e["method"].is_string() || !e.contains("target")) {
            ctx.Error(p.Text(), "expected {\"target\": reference, \"method\": name, \"argument\": optional}");
            continue;
        }
        out.calls.push_back(BoundCall{});
        BoundCall& call = out.calls.back();
        call.method = e["method"].get<std::string>();
        JsonReader::Read(e["target"], call.target, ctx, p.Field("target"));
        if (auto a = e.find("argument"); a != e.end()) {
            if (a->is_string()) call.argument = a->get<std::string>();
            else if (a->is_number_integer()) call.argument = a->get<int>();
            else if (a->is_number()) call.argument = a->get<float>();
            else if (a->is_boolean()) call.argument = a->get<bool>() ? 1 : 0;
            else if (!a->is_null()) ctx.Error(p.Field("argument").Text(), "expected a text or a number");
        }
    }
}

Json WriteCallList(const CallList& list, WriteContext& ctx) {
    Json a = Json::array();
    for (auto& c : list.calls) {
        Json e = {{"target", JsonWriter::Write(c.target, ctx)}, {"method", c.method}};
        if (auto* s = std::get_if<std::string>(&c.argument)) e["argument"] = *s;
        else if (auto* i = std::get_if<int>(&c.argument)) e["argument"] = *i;
        else if (auto* f = std::get_if<float>(&c.argument)) e["argument"] = *f;
        a.push_back(std::move(e));
    }
    return a;
}

void CallList::Invoke() const {
    for (auto& c : calls) {
        Object* target = c.target.Get();
        if (!target) {
            Log::Error("Bound call '" + c.method + "': the target is missing");
            continue;
        }
        bool done = false;
        if (auto* g = dynamic_cast<GameObject*>(target)) {
            for (Component* comp : g->GetComponents<Component>()) done = Messages::Invoke(*comp, c.method, c.argument) || done;
        } else {
            done = Messages::Invoke(*target, c.method, c.argument);
        }
        if (!done) Log::Error("Bound call: '" + target->Name() + "' has no method '" + c.method + "'");
    }
}

}  // namespace Engine
