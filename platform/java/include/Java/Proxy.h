#pragma once
// A Java object implementing a named Java interface whose every method call
// lands in a C++ callback: a java.lang.reflect.Proxy whose InvocationHandler
// (no.talvex.java.NativeInvocationHandler, in the talvex-java jar, which must
// be on the host's class path) calls back into native code.
//
// The callback gets the Java method name and the arguments; what it returns
// goes back to the Java caller (boxed; null becomes 0 or false for a primitive
// result). equals, hashCode and toString are answered on the Java side.
// Calls run synchronously on the thread the Java caller is on.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "Java/Object.h"
#include "Java/Value.h"

namespace Java {

class Proxy {
public:
    using Handler = std::function<Value(std::string_view method, const Args& args)>;

    Proxy() = default;
    // Logs one line and returns an empty Proxy when the interface is missing,
    // is not an interface, or the support jar is not on the class path.
    static Proxy Create(std::string_view interfaceName, Handler handler);

    Proxy(Proxy&& other) noexcept;
    Proxy& operator=(Proxy&& other) noexcept;
    Proxy(const Proxy&) = delete;
    Proxy& operator=(const Proxy&) = delete;
    // Lets go of the callback. Java may keep the proxy object; calls on it from
    // then on log one line and return null.
    ~Proxy();

    explicit operator bool() const { return static_cast<bool>(object_); }
    const Object& GetObject() const { return object_; }
    operator Value() const { return object_; }
    const std::string& InterfaceName() const { return interface_; }

private:
    void Release();
    std::int64_t id_ = 0;
    Object object_;
    std::string interface_;
};

}  // namespace Java
