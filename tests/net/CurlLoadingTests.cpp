// libcurl is opened by the first HTTP client, not when the program loads. A program of its own:
// any client made earlier in the same process would have opened it already.
#include <gtest/gtest.h>
#include <dlfcn.h>

#include "Engine/Runtime.h"
#include "Net/HttpClient.h"

// This program links the network module and the engine only: the module hands back bytes and
// knows no images, so neither its headers nor its link bring the render module along.
#if __has_include("Render/Texture2D.h")
#error "the network module brings the render module's headers with it"
#endif

namespace {

bool CurlLoaded() {
    void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_NOLOAD);
    if (library != nullptr) dlclose(library);
    return library != nullptr;
}

TEST(CurlLoading, TheFirstClientOpensTheLibrary) {
    Engine::Runtime runtime;
    EXPECT_FALSE(CurlLoaded()) << "linked into the program, or opened before any client";
    Net::HttpClient client;
    EXPECT_TRUE(CurlLoaded());
}

}  // namespace
