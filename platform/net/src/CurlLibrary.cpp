/*
 * Opens libcurl with dlopen and fills a table of its functions, which callers then use through
 * pointers instead of linked symbols. Curl() runs Open once and keeps its answer, the table or
 * null, for the rest of the process, so a failed load is not retried.
 */
#include "CurlLibrary.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

#include "Engine/Log.h"

namespace Net {

namespace {

// The soname of libcurl 7.16 and later: the ABI the header describes.
constexpr const char* kSoname = "libcurl.so.4";

// F is deduced from the variable being filled, so the cast yields the type libcurl's header
// declares.
template <class F>
bool Resolve(void* library, const char* name, F& function, std::string& missing) {
    function = reinterpret_cast<F>(dlsym(library, name));
    if (function == nullptr) missing = name;
    return function != nullptr;
}

const CurlLibrary* Open() {
    // RTLD_NOW makes unresolved symbols fail here, where the failure can be logged, rather than at
    // a later call.
    void* library = dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* why = dlerror();
        Engine::Log::Error(std::string("HTTP: ") + kSoname + " could not be loaded (" + (why ? why : "unknown") +
                           "); downloads fail");
        return nullptr;
    }
    static CurlLibrary curl;
    std::string missing;
    decltype(&curl_global_init) globalInit = nullptr;
    // The chain stops at the first absent function, so missing holds that name: 7.67 has
    // curl_multi_poll but no curl_multi_wakeup, and the latter is reported.
    const bool complete =
        Resolve(library, "curl_global_init", globalInit, missing) && Resolve(library, "curl_easy_init", curl.easy_init, missing) &&
        Resolve(library, "curl_easy_cleanup", curl.easy_cleanup, missing) &&
        Resolve(library, "curl_easy_setopt", curl.easy_setopt, missing) &&
        Resolve(library, "curl_easy_getinfo", curl.easy_getinfo, missing) &&
        Resolve(library, "curl_easy_strerror", curl.easy_strerror, missing) &&
        Resolve(library, "curl_slist_append", curl.slist_append, missing) &&
        Resolve(library, "curl_slist_free_all", curl.slist_free_all, missing) &&
        Resolve(library, "curl_multi_init", curl.multi_init, missing) &&
        Resolve(library, "curl_multi_cleanup", curl.multi_cleanup, missing) &&
        Resolve(library, "curl_multi_add_handle", curl.multi_add_handle, missing) &&
        Resolve(library, "curl_multi_remove_handle", curl.multi_remove_handle, missing) &&
        Resolve(library, "curl_multi_perform", curl.multi_perform, missing) &&
        Resolve(library, "curl_multi_info_read", curl.multi_info_read, missing) &&
        Resolve(library, "curl_multi_poll", curl.multi_poll, missing) &&
        Resolve(library, "curl_multi_wakeup", curl.multi_wakeup, missing);
    if (!complete) {
        Engine::Log::Error(std::string("HTTP: ") + kSoname + " has no " + missing + " (older than 7.68?); downloads fail");
        // Pointers resolved so far dangle after this; returning null keeps the table out of use.
        dlclose(library);
        return nullptr;
    }
    // Stays open for the process: handles and TLS state of finished clients may outlive them.
    if (globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        Engine::Log::Error("HTTP: libcurl did not initialise; downloads fail");
        return nullptr;
    }
    return &curl;
}

}  // namespace

const CurlLibrary* Curl() {
    static std::once_flag once;
    static const CurlLibrary* curl = nullptr;
    // Threads arriving during the first call wait here until Open has finished, so none mistakes a
    // load in progress for a failed one.
    std::call_once(once, [] { curl = Open(); });
    return curl;
}

}  // namespace Net
