/*
 * Lets Java call into C++ through Java::Proxy objects that stand in for a Java interface, and
 * checks what arrives and what goes back. A test builds a proxy around a handler, often the
 * recording one from MakeGreeter, and hands it to the static methods of Users, which call it at
 * once or hold it for later calls. Arguments and results pass as Java::Value, fitted to the types
 * the interface declares. Failures are checked too: a throwing handler, a released proxy and
 * requests that yield no proxy at all.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "Engine/Log.h"
#include "Java/Jvm.h"
#include "support/JvmEnvironment.h"
#include "Java/Object.h"
#include "Java/Proxy.h"

namespace {

constexpr const char* kGreeter = "no.talvex.test.Greeter";

// The name is copied into a std::string because the handler gets only a string_view, which need
// not outlive the call.
struct Seen {
    std::string method;
    Java::Args args;
};

class JavaProxyTest : public ::testing::Test {
protected:
    void SetUp() override {
        users = Java::Class::Find("no.talvex.test.Greeter$Users");
        ASSERT_TRUE(users);
        log.Clear();
        warningsBefore = JavaTest::JniWarnings();
    }
    void TearDown() override {
        EXPECT_FALSE(Java::Env()->ExceptionCheck());
        EXPECT_EQ(JavaTest::JniWarnings(), warningsBefore) << "CheckJNI complained (see the VM output above)";
    }

    // A Greeter answering from C++ and recording every call it gets.
    Java::Proxy MakeGreeter() {
        // The handler captures the fixture, so the proxy must be gone before the fixture is. Tests
        // keep it as a local, which ends with the test body, even though Java may hold its own
        // object longer.
        return Java::Proxy::Create(kGreeter, [this](std::string_view method, const Java::Args& args) -> Java::Value {
            seen.push_back({std::string(method), args});
            if (method == "greet") {
                std::string out;
                // For "ana" and 2 this adds "ana", then " ana": the separator is skipped at i = 0.
                // The dereferences rely on the arguments arriving as a string and an int.
                for (std::int32_t i = 0; i < *args.at(1).AsInt(); ++i) out += (i ? " " : "") + *args.at(0).AsString();
                return out;
            }
            if (method == "count") return 3;
            if (method == "ready") return true;
            if (method == "scale") return *args.at(0).AsFloat() * 2.0f;
            if (method == "big") return std::int64_t{1} << 40;
            return nullptr;
        });
    }
    std::size_t Errors() const { return log.Count(Engine::LogLevel::Error); }

    Engine::LogCapture log;
    std::size_t warningsBefore = 0;
    Java::Class users;
    std::vector<Seen> seen;
};

TEST_F(JavaProxyTest, JavaCallsReachTheCallbackAndGetItsResult) {
    auto greeter = MakeGreeter();
    ASSERT_TRUE(greeter);
    EXPECT_EQ(users.CallStatic<std::string>("greetTwice", greeter, "ana"), "ana ana");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "greet");
    EXPECT_EQ(seen[0].args, (Java::Args{"ana", 2}));
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(JavaProxyTest, ResultsAreFittedToTheDeclaredReturnTypes) {
    auto greeter = MakeGreeter();
    users.CallStatic("hold", greeter);
    EXPECT_EQ(users.CallStatic<std::int32_t>("countHeld"), 3);
    EXPECT_TRUE(users.CallStatic<bool>("readyHeld"));
    EXPECT_EQ(users.CallStatic<float>("scaleHeld", 1.25f), 2.5f);
    EXPECT_EQ(users.CallStatic<std::int64_t>("bigHeld"), std::int64_t{1} << 40);
    users.CallStatic("notifyHeld", "opened");
    // count, ready, scale, big and notify each made one call, in that order, so index 2 is scale
    // and index 4 is notify.
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[2].args, (Java::Args{1.25f}));
    EXPECT_EQ(seen[4].method, "notify");
    EXPECT_EQ(seen[4].args, (Java::Args{"opened"}));
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(JavaProxyTest, NullForAPrimitiveResultReadsAsZero) {
    auto silent = Java::Proxy::Create(kGreeter, [](std::string_view, const Java::Args&) { return Java::Value(); });
    users.CallStatic("hold", silent);
    EXPECT_EQ(users.CallStatic<std::int32_t>("countHeld"), 0);
    EXPECT_FALSE(users.CallStatic<bool>("readyHeld"));
    EXPECT_EQ(users.CallStatic<std::string>("greetHeld", "x"), "");
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(JavaProxyTest, ObjectMethodsAreAnsweredInJava) {
    auto greeter = MakeGreeter();
    users.CallStatic("hold", greeter);
    EXPECT_EQ(users.CallStatic<std::string>("describeHeld"), "NativeProxy[no.talvex.test.Greeter]|true|true");
    // The handler records every call, so the empty list below proves that describeHeld got its
    // answers without it.
    EXPECT_TRUE(seen.empty());
}

TEST_F(JavaProxyTest, CallbackMayCallBackIntoJava) {
    auto calls = Java::Class::Find("no.talvex.test.Calls");
    // The handler enters Java while the Java caller is still waiting for it. It captures calls by
    // reference, which holds because calls is declared first and so destroyed after the proxy.
    auto greeter = Java::Proxy::Create(kGreeter, [&](std::string_view, const Java::Args& args) -> Java::Value {
        return calls.CallStatic<std::string>("greet", *args.at(0).AsString());
    });
    EXPECT_EQ(users.CallStatic<std::string>("greetTwice", greeter, "bo"), "hello bo");
}

TEST_F(JavaProxyTest, ThrowingCallbackLogsOneLineAndJavaGetsNull) {
    auto broken = Java::Proxy::Create(kGreeter, [](std::string_view, const Java::Args&) -> Java::Value {
        // A C++ exception must not unwind through the JVM's frames, so it has to be caught at the
        // boundary and turned into a log line and a null.
        throw std::runtime_error("bad state");
    });
    users.CallStatic("hold", broken);
    EXPECT_EQ(users.CallStatic<std::string>("greetHeld", "x"), "");
    EXPECT_EQ(Errors(), 1u);
    EXPECT_TRUE(log.Contains("Java proxy handler for greet failed: bad state"));
}

TEST_F(JavaProxyTest, CallsAfterTheProxyIsGoneLogAndReturnNull) {
    {
        // The inner scope destroys the proxy while Java still holds its object. Each of the two
        // later calls must find the handler gone, log its own error and return null, read as ""
        // and 0.
        auto greeter = MakeGreeter();
        users.CallStatic("hold", greeter);
    }
    EXPECT_EQ(users.CallStatic<std::string>("greetHeld", "x"), "");
    EXPECT_EQ(users.CallStatic<std::int32_t>("countHeld"), 0);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(Errors(), 2u);
    EXPECT_TRUE(log.Contains("Java proxy call greet after its native handler was released"));
}

TEST_F(JavaProxyTest, MovedProxyKeepsItsCallback) {
    auto first = MakeGreeter();
    Java::Proxy moved = std::move(first);
    EXPECT_FALSE(first);  // NOLINT(bugprone-use-after-move): moved-from is empty by contract
    EXPECT_EQ(users.CallStatic<std::string>("greetTwice", moved, "k"), "k k");
    EXPECT_EQ(moved.InterfaceName(), kGreeter);
}

struct BadProxy {
    const char* label;
    const char* interfaceName;
    bool withHandler;
    const char* logged;
};

class BadProxyTest : public JavaProxyTest, public ::testing::WithParamInterface<BadProxy> {};

TEST_P(BadProxyTest, LogsOneLineAndYieldsNoProxy) {
    const auto& c = GetParam();
    Java::Proxy::Handler handler;
    // Without this assignment the handler stays empty, which is the fault in the no_handler row.
    if (c.withHandler) handler = [](std::string_view, const Java::Args&) { return Java::Value(); };
    auto proxy = Java::Proxy::Create(c.interfaceName, handler);
    EXPECT_FALSE(proxy);
    // Exactly one line, so a failed interface lookup must not add a second error of its own.
    EXPECT_EQ(Errors(), 1u);
    EXPECT_TRUE(log.Contains(c.logged));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadProxyTest,
    ::testing::Values(BadProxy{"missing_interface", "no.talvex.test.Nope", true, "no such interface"},
                      BadProxy{"class_not_interface", "no.talvex.test.Calls", true,
                               "no.talvex.test.Calls is not an interface"},
                      BadProxy{"no_handler", kGreeter, false, "no handler"}),
    [](const auto& info) { return std::string(info.param.label); });

// The shape a host transport has: a singleton interface class fetched once,
// calls by name with texts and a boxed int, and a proxy for its nested
// interface through which the host calls back.
TEST_F(JavaProxyTest, HostInterfaceRoundTrip) {
    auto hostClass = Java::Class::Find("no.talvex.test.host.HostInterface");
    auto host = hostClass.CallStatic<Java::Object>("getInstance");
    ASSERT_TRUE(host);

    std::vector<std::string> inbound;
    auto proxy = Java::Proxy::Create("no.talvex.test.host.HostInterface$IProxy",
                                     [&](std::string_view method, const Java::Args& args) -> Java::Value {
                                         // Describe puts text in quotes without escaping quotes
                                         // inside it, and prints numbers bare; a call without
                                         // arguments is recorded by name alone.
                                         inbound.push_back(std::string(method) + (args.empty() ? "" : " " + args[0].Describe()));
                                         if (method == "GetVersion") return "0.1.2";
                                         return nullptr;
                                     });
    ASSERT_TRUE(proxy);
    host.Call("registerOrbixProxy", Java::Args{proxy});
    EXPECT_EQ(host.Call<std::string>("lastCall"), "registerOrbixProxy");

    host.Call("onOrbixStart");
    EXPECT_EQ(host.Call<std::string>("lastCall"), "onOrbixStart()");
    host.Call("onToggleNativeMenu", Java::Args{Java::Value(std::int32_t{1})});
    EXPECT_EQ(host.Call<std::string>("lastCall"), "onToggleNativeMenu(1)");
    host.Call("onTrack", Java::Args{"Navigation", "Step Change", "Trim T1", ""});
    EXPECT_EQ(host.Call<std::string>("lastCall"), "onTrack(Navigation,Step Change,Trim T1,)");

    // drive calls back three times before it returns, and its result is what the handler gave for
    // GetVersion.
    EXPECT_EQ(host.Call<std::string>("drive", "{\"a\":1}", 499.5f), "0.1.2");
    EXPECT_EQ(inbound, (std::vector<std::string>{"initData \"{\"a\":1}\"", "setMonthlyPrice 499.5", "GetVersion"}));
    EXPECT_EQ(hostClass.CallStatic<std::int32_t>("instancesMade"), 1);
    EXPECT_EQ(Errors(), 0u);
}

}  // namespace
