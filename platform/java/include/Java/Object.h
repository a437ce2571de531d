#pragma once
// Java classes and objects called by method name. Methods are found by
// reflection from the name and the arguments (count and kinds), the way Java
// itself would pick an overload: exact types first, then widening and boxing,
// then supertypes. Every failure (class or method missing, a Java exception,
// a result of another type than asked) writes one line to Engine::Log and
// yields the asked type's default; nothing is thrown and no Java exception is
// left pending.
//
//   auto host = Java::Class::Find("no.talvex.host.Host").CallStatic<Java::Object>("getInstance");
//   host.Call("onTrack", "Navigation", "Step Change", "Trim T1", "");
//   int n = host.Call<std::int32_t>("count");
#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "Java/Ref.h"
#include "Java/Value.h"

namespace Java {

class Object;
class Class;

namespace Detail {
struct MethodCache;
Class FindClass(JNIEnv* env, std::string_view name, std::string& failure);

enum class Want { Any, Object };
// Null when the call failed; the failure is already logged.
std::optional<Value> InvokeStatic(const Class& cls, std::string_view method, const Args& args, Want want);
std::optional<Value> InvokeInstance(const Object& obj, std::string_view method, const Args& args, Want want);

template <class R>
R Convert(std::optional<Value>&& result, const std::string& owner, std::string_view method);

template <class R>
constexpr Want WantFor() {
    return std::is_same_v<R, Object> ? Want::Object : Want::Any;
}

template <class... A>
concept ValueArgs = sizeof...(A) > 0 && (std::convertible_to<A, Value> && ...);
}  // namespace Detail

class Class {
public:
    Class() = default;
    // "a.b.C", "a/b/C" and nested "a.b.C$D" all work. Logs one line and returns
    // an empty Class when there is no such class.
    static Class Find(std::string_view name);
    // Wraps a class reference (any kind); empty for null.
    static Class FromJclass(jclass cls);

    explicit operator bool() const { return static_cast<bool>(ref_); }
    jclass Get() const { return static_cast<jclass>(ref_.Get()); }
    const Ref& GetRef() const { return ref_; }
    // Dotted binary name ("a.b.C$D"); empty for an empty Class.
    const std::string& Name() const { return name_; }

    // R: void, Value, std::string, std::int32_t, std::int64_t, bool, float, double or Object.
    template <class R = void>
    R CallStatic(std::string_view method, const Args& args = {}) const {
        return Detail::Convert<R>(Detail::InvokeStatic(*this, method, args, Detail::WantFor<R>()), name_, method);
    }
    template <class R = void, class... A>
        requires Detail::ValueArgs<A...>
    R CallStatic(std::string_view method, A&&... args) const {
        return CallStatic<R>(method, Args{Value(std::forward<A>(args))...});
    }

    // Runs the public constructor that fits `args`; an empty Object on failure (logged).
    Object New(const Args& args = {}) const;
    template <class... A>
        requires Detail::ValueArgs<A...>
    Object New(A&&... args) const;

private:
    friend struct Detail::MethodCache;
    friend Class Detail::FindClass(JNIEnv*, std::string_view, std::string&);
    friend std::optional<Value> Detail::InvokeStatic(const Class&, std::string_view, const Args&, Detail::Want);
    friend std::optional<Value> Detail::InvokeInstance(const Object&, std::string_view, const Args&, Detail::Want);
    Ref ref_;
    std::string name_;
    std::shared_ptr<Detail::MethodCache> cache_;
};

class Object {
public:
    Object() = default;
    Object(std::nullptr_t) {}
    explicit Object(Ref ref);
    // Takes a global reference to `object` (any kind); the caller's reference is untouched.
    static Object FromJobject(jobject object) { return Object(Ref(object)); }

    explicit operator bool() const { return static_cast<bool>(ref_); }
    jobject Get() const { return ref_.Get(); }
    const Ref& GetRef() const { return ref_; }
    operator Value() const { return Value(ref_); }

    // The object's runtime class; empty for a null Object.
    Class GetClass() const;

    template <class R = void>
    R Call(std::string_view method, const Args& args = {}) const {
        return Detail::Convert<R>(Detail::InvokeInstance(*this, method, args, Detail::WantFor<R>()), OwnerName(), method);
    }
    template <class R = void, class... A>
        requires Detail::ValueArgs<A...>
    R Call(std::string_view method, A&&... args) const {
        return Call<R>(method, Args{Value(std::forward<A>(args))...});
    }

private:
    friend std::optional<Value> Detail::InvokeInstance(const Object&, std::string_view, const Args&, Detail::Want);
    std::string OwnerName() const;
    Ref ref_;
    // The runtime class and its resolved methods, looked up on the first call
    // and shared by copies, so repeated calls skip reflection.
    struct State;
    std::shared_ptr<State> state_;
};

template <class... A>
    requires Detail::ValueArgs<A...>
Object Class::New(A&&... args) const {
    return New(Args{Value(std::forward<A>(args))...});
}

namespace Detail {
// Logs that `result` is not of the asked type.
void LogMismatch(const Value& result, const char* asked, const std::string& owner, std::string_view method);

template <class R>
R Convert(std::optional<Value>&& result, const std::string& owner, std::string_view method) {
    if constexpr (std::is_void_v<R>) {
        return;
    } else if constexpr (std::is_same_v<R, Value>) {
        return result ? std::move(*result) : Value();
    } else {
        if (!result) return R{};
        const Value& v = *result;
        if constexpr (std::is_same_v<R, Object>) {
            if (v.IsNull()) return Object();
            if (auto* r = v.AsRef()) return Object(*r);
            LogMismatch(v, "object", owner, method);
        } else if constexpr (std::is_same_v<R, std::string>) {
            if (v.IsNull()) return std::string();  // Java null text
            if (auto* s = v.AsString()) return *s;
            LogMismatch(v, "string", owner, method);
        } else if constexpr (std::is_same_v<R, bool>) {
            if (auto* b = v.AsBool()) return *b;
            LogMismatch(v, "bool", owner, method);
        } else if constexpr (std::is_same_v<R, std::int32_t>) {
            if (auto* i = v.AsInt()) return *i;
            LogMismatch(v, "int", owner, method);
        } else if constexpr (std::is_same_v<R, std::int64_t>) {
            if (auto* i = v.AsInt()) return *i;
            if (auto* l = v.AsLong()) return *l;
            LogMismatch(v, "long", owner, method);
        } else if constexpr (std::is_same_v<R, float>) {
            if (auto* f = v.AsFloat()) return *f;
            LogMismatch(v, "float", owner, method);
        } else if constexpr (std::is_same_v<R, double>) {
            if (auto* f = v.AsFloat()) return *f;
            if (auto* d = v.AsDouble()) return *d;
            LogMismatch(v, "double", owner, method);
        } else {
            static_assert(std::is_void_v<R>, "unsupported Java result type");
        }
        return R{};
    }
}
}  // namespace Detail

}  // namespace Java
