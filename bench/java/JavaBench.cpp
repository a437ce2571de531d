#include <benchmark/benchmark.h>
#include <jni.h>

#include <cstdint>
#include <string>

#include "Java/Jvm.h"
#include "Java/Object.h"
#include "Java/Proxy.h"

namespace {
// One VM per process, made on first use (not in a static initializer).
bool EnsureVm() {
    static const bool ok = [] {
        std::string classPath = "-Djava.class.path=" TALVEX_JAVA_TEST_CLASSPATH;
        JavaVMOption options[] = {{classPath.data(), nullptr}, {const_cast<char*>("-Xrs"), nullptr}};
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 2;
        args.options = options;
        JavaVM* vm = nullptr;
        JNIEnv* env = nullptr;
        if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) return false;
        Java::Initialize(vm);
        return true;
    }();
    return ok;
}

// An outbound host message: instance call with four texts, method already resolved.
void BM_InstanceCallFourStrings(benchmark::State& state) {
    if (!EnsureVm()) return state.SkipWithError("no JVM");
    auto host = Java::Class::Find("no.talvex.test.host.HostInterface").CallStatic<Java::Object>("getInstance");
    for (auto _ : state) host.Call("onTrack", "Navigation", "Step Change", "Trim T1", "");
}
BENCHMARK(BM_InstanceCallFourStrings);

void BM_StaticCallIntResult(benchmark::State& state) {
    if (!EnsureVm()) return state.SkipWithError("no JVM");
    auto calls = Java::Class::Find("no.talvex.test.Calls");
    for (auto _ : state) benchmark::DoNotOptimize(calls.CallStatic<std::int32_t>("add", 1, 2));
}
BENCHMARK(BM_StaticCallIntResult);

// First call on a fresh object: reflection over the class's methods.
void BM_FirstCallResolvesByReflection(benchmark::State& state) {
    if (!EnsureVm()) return state.SkipWithError("no JVM");
    auto calls = Java::Class::Find("no.talvex.test.Calls");
    for (auto _ : state) benchmark::DoNotOptimize(calls.New("p").Call<std::string>("prefixed", "x"));
}
BENCHMARK(BM_FirstCallResolvesByReflection);

// The host calling into C++ through a proxy and getting a text back.
void BM_ProxyRoundTrip(benchmark::State& state) {
    if (!EnsureVm()) return state.SkipWithError("no JVM");
    auto proxy = Java::Proxy::Create("no.talvex.test.Greeter",
                                     [](std::string_view, const Java::Args& args) -> Java::Value { return args[0]; });
    auto users = Java::Class::Find("no.talvex.test.Greeter$Users");
    users.CallStatic("hold", proxy);
    for (auto _ : state) benchmark::DoNotOptimize(users.CallStatic<std::string>("greetHeld", "ana"));
}
BENCHMARK(BM_ProxyRoundTrip);
}  // namespace
