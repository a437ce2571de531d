#include <gtest/gtest.h>

#include <string>

// The host names come from the build; the '$' of the nested interface has to
// survive CMake and the shell on its way into the code.
TEST(JavaSettingsTest, ProxyInterfaceIsNestedInTheHostClass) {
    EXPECT_EQ(std::string(TALVEX_PROXY_INTERFACE_QNAME), std::string(TALVEX_JAVA_OBJECT_QNAME) + "$IOrbixJavaProxy");
    EXPECT_TRUE(std::string(TALVEX_JAVA_OBJECT_QNAME).ends_with(".OrbixNativeInterface"));
}
