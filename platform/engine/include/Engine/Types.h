#pragma once
// Type registry: a serializable type registers its name, its base type, a
// factory and its fields once. The fields come from one visitor function
//
//   template <class V> void Visit(V& v) { Base::Visit(v); v("UID", UID); }
//
// whose names are the code's field names; the same visitor drives reading,
// writing (and so cloning) and inspection.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

namespace Engine {

class Object;
class JsonReader;
class JsonWriter;
struct MemberNames;
class TypeInfo;

// Base of every value that can be created by type name ("$type" in content).
class Serializable {
public:
    virtual ~Serializable() = default;
    // The registered type of the dynamic type, or null.
    const TypeInfo* GetType() const;
    template <class V>
    void Visit(V&) {}
};

class TypeInfo {
public:
    std::string name;
    std::type_index type = typeid(void);
    const std::type_info* typeInfo = nullptr;  // the one `type` was made from, when known
    std::type_index baseType = typeid(void);  // typeid(void): no registered base
    std::function<std::unique_ptr<Serializable>()> create;  // null for abstract types
    std::function<void(Serializable&, JsonReader&)> read;
    std::function<void(const Serializable&, JsonWriter&)> write;
    std::function<void(Serializable&, MemberNames&)> members;  // the names its Visit gives its fields
    const TypeInfo* base = nullptr;  // set by the registry, from baseType

    // Registration order across source files is unspecified: the registry links a type to its
    // base when the later of the two is added.
    const TypeInfo* Base() const { return base; }
    bool IsA(const TypeInfo* other) const {
        for (const TypeInfo* t = this; t; t = t->Base())
            if (t == other) return true;
        return false;
    }
};

// The readable, unqualified name of a C++ type ("RoutineRunner").
std::string DemangledName(const std::type_info& type);
template <class T>
std::string TypeName() {
    return DemangledName(typeid(T));
}

namespace Types {
const TypeInfo* Find(std::string_view name);
const TypeInfo* Find(std::type_index type);
// The same, found first by the address of the type's type_info (no name hashed).
const TypeInfo* Find(const std::type_info& type);
template <class T>
const TypeInfo* Of() {
    return Find(typeid(T));
}
// Registers T (derived from Base, which is registered first or is Serializable).
// The name is T's unqualified name unless given.
TypeInfo& Add(TypeInfo info);
std::string UnqualifiedName(std::string_view qualified);
}  // namespace Types

}  // namespace Engine
