/*
 * Gives Value, a variant over null, primitives, strings and Java object references, its text forms
 * and its equality.
 */
#include "Java/Value.h"

#include <sstream>
#include <type_traits>

namespace Java {

// A null Ref isn't stored, so the value keeps its default state instead of holding an empty object
// reference.
Value::Value(Ref v) {
    if (v) v_ = std::move(v);
}

const char* ToString(Value::Kind kind) {
    switch (kind) {
        case Value::Kind::Null: return "null";
        case Value::Kind::Bool: return "bool";
        case Value::Kind::Int: return "int";
        case Value::Kind::Long: return "long";
        case Value::Kind::Float: return "float";
        case Value::Kind::Double: return "double";
        case Value::Kind::String: return "string";
        case Value::Kind::Object: return "object";
    }
    return "?";
}

// Strings are quoted but not escaped, and objects print only the word "object" without a call into
// Java.
std::string Value::Describe() const {
    std::ostringstream out;
    switch (GetKind()) {
        case Kind::Null: out << "null"; break;
        case Kind::Bool: out << (*AsBool() ? "true" : "false"); break;
        case Kind::Int: out << *AsInt(); break;
        case Kind::Long: out << *AsLong(); break;
        case Kind::Float: out << *AsFloat(); break;
        case Kind::Double: out << *AsDouble(); break;
        case Kind::String: out << '"' << *AsString() << '"'; break;
        case Kind::Object: out << "object"; break;
    }
    return out.str();
}

bool operator==(const Value& a, const Value& b) {
    // No numeric conversion takes place: an int 1 and a long 1 are unequal. Equal kinds also let
    // std::get below succeed.
    if (a.GetKind() != b.GetKind()) return false;
    return std::visit(
        [&](const auto& x) -> bool {
            using T = std::decay_t<decltype(x)>;
            const T& y = std::get<T>(b.v_);
            if constexpr (std::is_same_v<T, Ref>) return x.SameObject(y);
            else if constexpr (std::is_same_v<T, std::monostate>) return true;
            else return x == y;
        },
        a.v_);
}

}  // namespace Java
