#pragma once
// One argument or result of a Java call, as C++ sees it. Texts travel as
// java.lang.String, numbers and booleans as the primitive or boxed type the
// Java side declares, objects as global references.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Java/Ref.h"

namespace Java {

class Value {
public:
    enum class Kind { Null, Bool, Int, Long, Float, Double, String, Object };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool v) : v_(v) {}
    Value(std::int32_t v) : v_(v) {}
    Value(std::int64_t v) : v_(v) {}
    Value(float v) : v_(v) {}
    Value(double v) : v_(v) {}
    Value(std::string v) : v_(std::move(v)) {}
    Value(std::string_view v) : v_(std::string(v)) {}
    Value(const char* v) : v_(std::string(v)) {}
    // A null reference reads as a null value.
    Value(Ref v);

    Kind GetKind() const { return static_cast<Kind>(v_.index()); }
    bool IsNull() const { return GetKind() == Kind::Null; }

    // Null when the value is of another kind.
    const bool* AsBool() const { return std::get_if<bool>(&v_); }
    const std::int32_t* AsInt() const { return std::get_if<std::int32_t>(&v_); }
    const std::int64_t* AsLong() const { return std::get_if<std::int64_t>(&v_); }
    const float* AsFloat() const { return std::get_if<float>(&v_); }
    const double* AsDouble() const { return std::get_if<double>(&v_); }
    const std::string* AsString() const { return std::get_if<std::string>(&v_); }
    const Ref* AsRef() const { return std::get_if<Ref>(&v_); }

    // Plain-text rendering for log lines and tests ("null", "42", "\"text\"", "object").
    std::string Describe() const;

    friend bool operator==(const Value& a, const Value& b);

private:
    std::variant<std::monostate, bool, std::int32_t, std::int64_t, float, double, std::string, Ref> v_;
};

using Args = std::vector<Value>;

const char* ToString(Value::Kind kind);

}  // namespace Java
