// libcurl is opened by the first HTTP client, not when the program loads. A program of its own:
// any client made earlier in the same process would have opened it already.
#include <gtest/gtest.h>
#include <dlfcn.h>

#include "Engine/Runtime.h"
#include "Net/HttpClient.h"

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
