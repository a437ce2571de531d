#pragma once
// The test process's JVM (see JvmEnvironment.cpp).
#include <cstddef>

namespace JavaTest {
// CheckJNI warnings the VM has printed so far (JNI misuse that does not abort).
std::size_t JniWarnings();
}  // namespace JavaTest
