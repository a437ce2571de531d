/*
 * Calls Java classes in a live JVM through Java::Class and Java::Object and checks both the
 * results and the log. The JavaCallTest fixture looks up the shared Calls class, then clears the
 * log and notes the JNI warning count, which TearDown compares at the end. Further fixtures build
 * on it for tables of names, good calls and bad calls. A call that fails gives an empty or zero
 * result plus an error line, so tests check the error count beside the value. Thread attachment
 * and reference ownership come last.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>

#include "Engine/Log.h"
#include "Java/Jvm.h"
#include "support/JvmEnvironment.h"
#include "Java/Object.h"

namespace {

constexpr const char* kCalls = "no.talvex.test.Calls";

class JavaCallTest : public ::testing::Test {
protected:
    // The order matters: the lookup comes first, so anything it logs or provokes is dropped by
    // Clear and left out of the warning baseline. If the lookup fails, the fatal assertion makes
    // gtest skip the test body, while TearDown still runs.
    void SetUp() override {
        calls = Java::Class::Find(kCalls);
        ASSERT_TRUE(calls);
        log.Clear();
        warningsBefore = JavaTest::JniWarnings();
    }
    void TearDown() override {
        // No failure may leave a Java exception pending for the next JNI call.
        EXPECT_FALSE(Java::Env()->ExceptionCheck());
        EXPECT_EQ(JavaTest::JniWarnings(), warningsBefore) << "CheckJNI complained (see the VM output above)";
    }
    std::size_t Errors() const { return log.Count(Engine::LogLevel::Error); }

    Engine::LogCapture log;
    std::size_t warningsBefore = 0;
    Java::Class calls;
};

// ---- class lookup ----

class ClassLookupTest : public JavaCallTest, public ::testing::WithParamInterface<std::pair<const char*, const char*>> {};

TEST_P(ClassLookupTest, FindsDottedSlashedAndNestedNames) {
    auto [name, binaryName] = GetParam();
    auto cls = Java::Class::Find(name);
    ASSERT_TRUE(cls) << name;
    // Ask the JVM itself which class it is.
    EXPECT_EQ(Java::Object::FromJobject(cls.Get()).Call<std::string>("getName"), binaryName);
    EXPECT_EQ(cls.Name(), binaryName);
    EXPECT_EQ(Errors(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Names, ClassLookupTest,
                         ::testing::Values(std::pair{"no.talvex.test.Calls", "no.talvex.test.Calls"},
                                           std::pair{"no/talvex/test/Calls", "no.talvex.test.Calls"},
                                           std::pair{"no.talvex.test.Greeter$Users", "no.talvex.test.Greeter$Users"},
                                           std::pair{"no/talvex/test/Greeter$Users", "no.talvex.test.Greeter$Users"},
                                           std::pair{"java.lang.String", "java.lang.String"}));

TEST_F(JavaCallTest, MissingClassLogsOneLineAndCallsOnItDoNothing) {
    // The failed lookup yields an empty Class that still accepts calls. After Clear, CallStatic
    // and New add one error each, which makes the two counted below.
    auto missing = Java::Class::Find("no.talvex.test.Missing");
    EXPECT_FALSE(missing);
    EXPECT_EQ(Errors(), 1u);
    EXPECT_TRUE(log.Contains("Java class not found: no.talvex.test.Missing"));

    log.Clear();
    EXPECT_EQ(missing.CallStatic<std::string>("getInstance"), "");
    EXPECT_FALSE(missing.New());
    EXPECT_EQ(Errors(), 2u);
}

TEST_F(JavaCallTest, LookupGoesThroughTheApplicationClassLoader) {
    // This miss must not stick: the same name is found below once the loader that knows it is in
    // use.
    EXPECT_FALSE(Java::Class::Find("no.talvex.extra.Hidden"));
    auto loader = calls.CallStatic<Java::Object>("loaderFor", TALVEX_JAVA_HIDDEN_JAR);
    ASSERT_TRUE(loader);
    const Java::Ref previous(Java::ClassLoader());
    Java::UseClassLoader(loader.Get());
    auto hidden = Java::Class::Find("no.talvex.extra.Hidden");
    // The class path and system classes stay reachable through it.
    const bool others = Java::Class::Find(kCalls) && Java::Class::Find("java.util.ArrayList");
    // Put back before the assertions, because a failing ASSERT_TRUE returns at once and would
    // leave the loader set for later tests.
    Java::UseClassLoader(previous.Get());
    ASSERT_TRUE(hidden);
    EXPECT_EQ(hidden.CallStatic<std::string>("where"), "hidden");
    EXPECT_TRUE(others);
    EXPECT_EQ(Errors(), 1u);  // the first lookup only
}

// ---- static calls: overloads and argument kinds ----

struct StaticCase {
    const char* method;
    Java::Args args;
    Java::Value expected;
};

class StaticCallTest : public JavaCallTest, public ::testing::WithParamInterface<StaticCase> {};

TEST_P(StaticCallTest, PicksTheFittingMethodAndConvertsTheResult) {
    const auto& c = GetParam();
    const Java::Value result = calls.CallStatic<Java::Value>(c.method, c.args);
    EXPECT_EQ(result, c.expected) << c.method << " returned " << result.Describe();
    EXPECT_EQ(Errors(), 0u);
}

// The pick rows show how the C++ type steers the choice: 7 takes the int overload, 7.0f the float
// one, and 7.0, a double, ends at the one answering "object". In the widen row an int32 1 and a
// double 2.0 give an int64 3. The nothing row expects an empty Value and still no error.
INSTANTIATE_TEST_SUITE_P(
    Cases, StaticCallTest,
    ::testing::Values(StaticCase{"greet", {"bob"}, "hello bob"},
                      StaticCase{"add", {2, 40}, 42},
                      StaticCase{"addBoxed", {2, 3}, 5},                                    // int into Integer
                      StaticCase{"widen", {std::int32_t{1}, 2.0}, std::int64_t{3}},        // int into long
                      StaticCase{"describe", {5}, "Integer:5"},                             // boxed for Object
                      StaticCase{"describe", {1.5f}, "Float:1.5"},
                      StaticCase{"describe", {true}, "Boolean:true"},
                      StaticCase{"describe", {nullptr}, "null"},
                      StaticCase{"pick", {"s"}, "string"},
                      StaticCase{"pick", {7}, "int"},
                      StaticCase{"pick", {7.0f}, "float"},
                      StaticCase{"pick", {7.0}, "object"},                                  // no narrowing to float
                      StaticCase{"isTrue", {true}, true},
                      StaticCase{"boxedSeven", {}, 7},                                      // Integer result unboxed
                      StaticCase{"nothing", {}, Java::Value()}));

TEST_F(JavaCallTest, TypedResults) {
    EXPECT_EQ(calls.CallStatic<std::string>("greet", "ana"), "hello ana");
    EXPECT_EQ(calls.CallStatic<std::int32_t>("add", 1, 2), 3);
    EXPECT_EQ(calls.CallStatic<std::int64_t>("add", 1, 2), 3);
    EXPECT_EQ(calls.CallStatic<std::string>("nothing"), "");
    // A string asked for as an object stays a java.lang.String.
    auto s = calls.CallStatic<Java::Object>("greet", "x");
    EXPECT_EQ(s.Call<std::int32_t>("length"), 7);
    auto list = calls.CallStatic<Java::Object>("list", "a", "b");
    EXPECT_EQ(list.Call<std::int32_t>("size"), 2);
    // List.get is declared to return Object, so reading a string here rests on the class of the
    // element itself. Index 1 is the second element.
    EXPECT_EQ(list.Call<std::string>("get", 1), "b");
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(JavaCallTest, ObjectArgumentsAreMatchedByTheirClass) {
    auto list = calls.CallStatic<Java::Object>("list", "a", "b");
    EXPECT_EQ(calls.CallStatic<std::string>("describe", list), "ArrayList:[a, b]");
    EXPECT_EQ(calls.CallStatic<std::string>("pick", list), "object");
    // The argument is held as a plain Java::Object, yet the string overload is chosen: the class
    // of the Java object decides, not the C++ type. The list above fits no closer overload and
    // ends at "object".
    EXPECT_EQ(calls.CallStatic<std::string>("pick", calls.CallStatic<Java::Object>("greet", "x")), "string");
}

// ---- instances ----

TEST_F(JavaCallTest, ConstructsAndCallsInstanceMethods) {
    auto c = calls.New("pre:");
    ASSERT_TRUE(c);
    EXPECT_EQ(c.Call<std::string>("prefixed", "x"), "pre:x");
    // Without a type argument the result is dropped, and the next call does the same with an
    // explicit void and a ready-made argument list. Both reach the same object, so the count is 2
    // + 3 = 5.
    c.Call("bump", 2);
    c.Call<void>("bump", Java::Args{3});
    EXPECT_EQ(c.Call<std::int32_t>("getCount"), 5);

    // copy returns a separate Java object, not another reference to c: after 10 more, c stands at
    // 15 and the copy stays at 5.
    auto copy = c.Call<Java::Object>("copy");
    c.Call("bump", 10);
    EXPECT_EQ(copy.Call<std::int32_t>("getCount"), 5);
    EXPECT_EQ(c.Call<std::int32_t>("getCount"), 15);

    EXPECT_EQ(calls.New().Call<std::string>("prefixed", "y"), "y");
    EXPECT_EQ(calls.CallStatic<Java::Object>("create", "p").Call<std::string>("prefixed", "q"), "pq");
    EXPECT_EQ(Errors(), 0u);
}

// ---- failures: each is one log line and the default result ----

TEST_F(JavaCallTest, JavaExceptionIsLoggedAsOneLineAndCleared) {
    calls.CallStatic("fail", "boom");
    ASSERT_EQ(Errors(), 1u);
    EXPECT_TRUE(log.Contains("Java exception in no.talvex.test.Calls.fail: java.lang.IllegalStateException: boom"));

    log.Clear();
    EXPECT_EQ(calls.CallStatic<std::int32_t>("failQuietly"), 0);
    ASSERT_EQ(Errors(), 1u);
    EXPECT_TRUE(log.Contains("java.lang.UnsupportedOperationException"));

    log.Clear();
    EXPECT_FALSE(calls.New(13));  // the constructor throws
    EXPECT_TRUE(log.Contains("java.lang.IllegalArgumentException: no calls for 13"));

    // The VM is fine afterwards.
    EXPECT_EQ(calls.CallStatic<std::string>("greet", "after"), "hello after");
}

// One call that must fail. label becomes the end of the test name, so it keeps to letters, digits
// and underscores; logged is a fragment of the expected line and need not be the whole.
struct BadCall {
    const char* label;
    const char* method;
    Java::Args args;
    const char* logged;
};

class BadCallTest : public JavaCallTest, public ::testing::WithParamInterface<BadCall> {};

TEST_P(BadCallTest, LogsOneLineAndReturnsTheDefault) {
    const auto& c = GetParam();
    EXPECT_EQ(calls.CallStatic<std::int32_t>(c.method, c.args), 0);
    EXPECT_EQ(Errors(), 1u);
    EXPECT_TRUE(log.Contains(c.logged)) << log.Entries().front().message;
}

// The logged signature is built from the arguments passed, not from the Java declaration: an int64
// and an int give add(long, int). In the last row a fitting method is found, and the failure comes
// only when its string result is wanted as an int.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadCallTest,
    ::testing::Values(
        BadCall{"unknown_name", "ad", {1, 2}, "Java static method not found: no.talvex.test.Calls.ad(int, int)"},
        BadCall{"too_few_arguments", "add", {1}, "Java static method not found: no.talvex.test.Calls.add(int)"},
        BadCall{"wrong_kinds", "add", {"1", "2"}, "no.talvex.test.Calls.add(string, string)"},
        BadCall{"no_narrowing", "add", {std::int64_t{1}, 2}, "no.talvex.test.Calls.add(long, int)"},
        BadCall{"instance_method_called_static", "getCount", {}, "no.talvex.test.Calls.getCount()"},
        BadCall{"result_of_another_type", "greet", {"x"},
                "Java method no.talvex.test.Calls.greet returned string, not int"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(JavaCallTest, InstanceCallFailures) {
    auto c = calls.New("p");
    EXPECT_EQ(c.Call<std::string>("prefix", "x"), "");
    EXPECT_TRUE(log.Contains("Java method not found: no.talvex.test.Calls.prefix(string)"));
    EXPECT_EQ(Java::Object().Call<std::string>("prefixed", "x"), "");
    EXPECT_TRUE(log.Contains("Java call prefixed on a null object"));
    EXPECT_EQ(Errors(), 2u);
    // A cached miss still reports.
    c.Call("prefix", "x");
    EXPECT_EQ(Errors(), 3u);
}

// ---- threads ----

TEST_F(JavaCallTest, NativeThreadsAreAttachedAndDetachedAgain) {
    // Written by the worker threads and read here only after join, which orders the accesses, so
    // no lock is needed.
    std::string explicitName, autoName;
    bool explicitDaemon = false, autoDaemon = false;
    int whileRunning = 0;
    std::thread named([&] {
        // A failing ASSERT_TRUE returns from the lambda alone; the name then stays empty and the
        // checks after the join fail too.
        ASSERT_TRUE(Java::AttachCurrentThread("talvex-worker"));
        explicitName = calls.CallStatic<std::string>("threadName");
        explicitDaemon = calls.CallStatic<bool>("isDaemonThread");
        whileRunning = calls.CallStatic<std::int32_t>("threadsNamed", "talvex-worker");
    });
    named.join();
    // Attached on first use, without asking.
    std::thread plain([&] {
        autoName = calls.CallStatic<std::string>("threadName");
        autoDaemon = calls.CallStatic<bool>("isDaemonThread");
    });
    plain.join();

    EXPECT_EQ(explicitName, "talvex-worker");
    EXPECT_EQ(whileRunning, 1);
    EXPECT_TRUE(explicitDaemon);
    EXPECT_TRUE(autoDaemon);
    ASSERT_FALSE(autoName.empty());
    // Both threads left the VM when they ended.
    EXPECT_EQ(calls.CallStatic<std::int32_t>("threadsNamed", "talvex-worker"), 0);
    EXPECT_EQ(calls.CallStatic<std::int32_t>("threadsNamed", autoName), 0);
    EXPECT_EQ(Errors(), 0u);
}

// ---- references ----

TEST_F(JavaCallTest, RefCopiesAreIndependentGlobalReferences) {
    JNIEnv* env = Java::Env();
    auto original = calls.New("r:");
    Java::Ref copy = original.GetRef();
    // Each global reference is its own handle, even for the same object, so comparing handles says
    // nothing about identity; SameObject does.
    EXPECT_NE(copy.Get(), original.Get());
    EXPECT_TRUE(copy.SameObject(original.GetRef()));
    EXPECT_EQ(env->GetObjectRefType(copy.Get()), JNIGlobalRefType);

    original = Java::Object();
    EXPECT_EQ(Java::Object(copy).Call<std::string>("prefixed", "x"), "r:x");

    Java::Ref moved = std::move(copy);
    EXPECT_FALSE(copy);  // NOLINT(bugprone-use-after-move): moved-from is empty by contract
    EXPECT_TRUE(moved);

    // NewStringUTF returns a local reference, tied to this thread and to the current native frame.
    // The adopted Ref must hold a global one, which can outlive both.
    jobject local = env->NewStringUTF("adopted");
    Java::Ref adopted = Java::Ref::Adopt(env, local);
    EXPECT_EQ(env->GetObjectRefType(adopted.Get()), JNIGlobalRefType);
    EXPECT_EQ(Java::Object(adopted).Call<std::int32_t>("length"), 7);
}

}  // namespace
