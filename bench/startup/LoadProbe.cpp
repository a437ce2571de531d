// talvex_load_probe LIBRARY...: opens each LIBRARY in turn as the JVM's System.loadLibrary does
// (lazy binding) and prints the microseconds the opens took together and the number of objects
// then mapped.
#include <dlfcn.h>
#include <link.h>

#include <chrono>
#include <cstdio>

namespace {
int CountObject(dl_phdr_info*, std::size_t, void* count) {
    ++*static_cast<int*>(count);
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: talvex_load_probe LIBRARY...\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    for (int i = 1; i < argc; ++i) {
        if (dlopen(argv[i], RTLD_LAZY | RTLD_LOCAL) == nullptr) {
            std::fprintf(stderr, "%s\n", dlerror());
            return 1;
        }
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    int objects = 0;
    dl_iterate_phdr(&CountObject, &objects);
    std::printf("%lld %d\n", static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count()),
                objects);
    return 0;
}
