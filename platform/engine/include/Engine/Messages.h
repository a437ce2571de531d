#pragma once
// Message-by-name: a host addresses a scene object by name and a method by
// name, with at most one text or number argument. Sending is allowed from any
// thread; delivery happens on the main thread in the first phase of the next
// frame. Component types declare the methods they accept with Register.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace Engine {
class Object;

using MessageArg = std::variant<std::monostate, std::string, int, float>;

namespace Messages {
void Send(std::string objectName, std::string method, MessageArg argument = {});
// Calls a registered method on one object at once (bound call lists use it).
// Returns false when no registration of that name accepts the object.
bool Invoke(Object& target, const std::string& method, const MessageArg& argument);

// Numbers arrive as text from some hosts: convert between the argument kinds
// the way the host sent them. Text that is not wholly a number (white space
// around it aside) logs one line naming `method` and the text, and gives none;
// ConvertArgument gives 0 then.
template <class A>
std::optional<A> TryConvertArgument(const MessageArg& arg, std::string_view method);
template <>
std::optional<std::string> TryConvertArgument<std::string>(const MessageArg& arg, std::string_view method);
template <>
std::optional<int> TryConvertArgument<int>(const MessageArg& arg, std::string_view method);
template <>
std::optional<float> TryConvertArgument<float>(const MessageArg& arg, std::string_view method);
template <class A>
A ConvertArgument(const MessageArg& arg, std::string_view method) {
    return TryConvertArgument<A>(arg, method).value_or(A{});
}
using Invoker = std::function<bool(Object&, const MessageArg&)>;
// Low-level registration: the invoker returns false when the component is not of its type.
void RegisterInvoker(const std::string& method, Invoker invoker);

template <class T>
void Register(const std::string& method, void (T::*fn)()) {
    RegisterInvoker(method, [fn](Object& c, const MessageArg&) {
        auto* t = dynamic_cast<T*>(&c);
        if (t) (t->*fn)();
        return t != nullptr;
    });
}
template <class T, class A>
    requires(std::is_same_v<A, std::string> || std::is_same_v<A, int> || std::is_same_v<A, float>)
void Register(const std::string& method, void (T::*fn)(A)) {
    RegisterInvoker(method, [fn, method](Object& c, const MessageArg& arg) {
        auto* t = dynamic_cast<T*>(&c);
        if (!t) return false;
        (t->*fn)(ConvertArgument<A>(arg, method));
        return true;
    });
}
template <class T, class A>
    requires(std::is_same_v<A, std::string>)
void Register(const std::string& method, void (T::*fn)(const A&)) {
    RegisterInvoker(method, [fn, method](Object& c, const MessageArg& arg) {
        auto* t = dynamic_cast<T*>(&c);
        if (!t) return false;
        (t->*fn)(ConvertArgument<std::string>(arg, method));
        return true;
    });
}

}  // namespace Messages
}  // namespace Engine
