// One JVM for the whole test process (JNI allows only one per process), created before the
// first test with the class path the test target gives in TALVEX_JVM_TEST_CLASSPATH. Tests
// that need a JVM add this file to their sources.
#include <gtest/gtest.h>
#include <jni.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "Java/Jvm.h"
#include "support/JvmEnvironment.h"

namespace {
std::atomic<std::size_t> g_jniWarnings{0};

// Every line the VM prints comes through here; CheckJNI's complaints are
// counted so that fixtures can fail the test that caused them.
jint JNICALL VmPrint(FILE* stream, const char* format, va_list args) {
    char buffer[1024];
    va_list copy;
    va_copy(copy, args);
    std::vsnprintf(buffer, sizeof buffer, format, copy);
    va_end(copy);
    if (std::strstr(buffer, "WARNING") != nullptr) ++g_jniWarnings;
    return std::vfprintf(stream, format, args);
}

class JvmEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        std::string classPath = "-Djava.class.path=" TALVEX_JVM_TEST_CLASSPATH;
        // -Xcheck:jni turns JNI misuse into loud failures; -Xrs leaves the
        // process's signals to the test runner.
        JavaVMOption options[] = {
            {classPath.data(), nullptr},
            {const_cast<char*>("-Xcheck:jni"), nullptr},
            {const_cast<char*>("-Xrs"), nullptr},
            {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&VmPrint)},
        };
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = static_cast<jint>(std::size(options));
        args.options = options;
        args.ignoreUnrecognized = JNI_FALSE;
        JavaVM* vm = nullptr;
        JNIEnv* env = nullptr;
        ASSERT_EQ(JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args), JNI_OK);
        Java::Initialize(vm);
    }
    // The VM stays until the process exits: JNI cannot create a second one,
    // and DestroyJavaVM from a test runner gains nothing.
};

}  // namespace

std::size_t JavaTest::JniWarnings() { return g_jniWarnings.load(); }

namespace {
[[maybe_unused]] ::testing::Environment* const g_jvm = ::testing::AddGlobalTestEnvironment(new JvmEnvironment);
}  // namespace

// The VM keeps its own allocations until the process exits: they are not ours
// to free, so LeakSanitizer builds leave them out of the report.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libjvm.so\nleak:libjava.so\nleak:libjli.so\nleak:libzip.so\nleak:libnio.so\nleak:libnet.so\n";
}
