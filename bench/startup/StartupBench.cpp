// The module's start-up, from "onOrbixStart" to "onOrbixReady" with the document answered in the
// frame it is asked for, on the sample car and on catalogs with 10 and 100 times its content
// files, read through a content pack (as a packaged host does) and from the folder alone; and
// the load of the module's JNI library in a fresh process, as the host's first step.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <system_error>

#include "Engine/ContentPack.h"
#include "Engine/Log.h"
#include "Engine/Runtime.h"
#include "support/GeneratedCatalog.h"
#include "support/ModuleWorld.h"

namespace {

using namespace Talvex;
namespace fs = std::filesystem;

struct Catalog {
    fs::path root;
    fs::path pack;
    std::string document;
    std::size_t files = 0;
};

// Generated once per factor and removed at exit.
const Catalog& CatalogOf(int factor) {
    static std::map<int, Catalog> catalogs;
    static struct Cleanup {
        ~Cleanup() {
            std::error_code ec;
            for (auto& [factor, catalog] : catalogs) {
                if (factor > 1) fs::remove_all(catalog.root, ec);
                fs::remove(catalog.pack, ec);
            }
        }
    } cleanup;
    auto [it, added] = catalogs.try_emplace(factor);
    if (added) {
        it->second.root = Testing::GenerateCatalog(factor, it->second.document);
        for (const auto& entry : fs::recursive_directory_iterator(it->second.root))
            if (entry.is_regular_file() && entry.path().extension() == ".json") ++it->second.files;
        it->second.pack = fs::temp_directory_path() /
                          ("talvex-pack-" + std::to_string(factor) + "-" + std::to_string(::getpid()) + ".pack");
        Engine::ContentPack::Write(it->second.root, it->second.pack);
    }
    return it->second;
}

void StartUp(benchmark::State& state, bool packed) {
    const Catalog& catalog = CatalogOf(static_cast<int>(state.range(0)));
    Engine::LogCapture log;
    std::unique_ptr<Testing::ModuleWorld> world;
    for (auto _ : state) {
        // The last start-up's teardown is not part of this one.
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
        world = std::make_unique<Testing::ModuleWorld>(catalog.root, packed ? catalog.pack : fs::path());
        if (!world->Start(catalog.document)) {
            state.SkipWithError("the configurator did not start");
            break;
        }
    }
    world.reset();
    state.counters["files"] = static_cast<double>(catalog.files);
    // Seconds of start-up per content file.
    state.counters["per_file"] = benchmark::Counter(static_cast<double>(catalog.files),
                                                    benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["errors"] = static_cast<double>(log.Count(Engine::LogLevel::Error));
    // A pack that was not used says so in a warning.
    state.counters["warnings"] = static_cast<double>(log.Count(Engine::LogLevel::Warning));
}
void BM_StartUp(benchmark::State& state) { StartUp(state, true); }
void BM_StartUpFromFolder(benchmark::State& state) { StartUp(state, false); }
BENCHMARK(BM_StartUp)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartUpFromFolder)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// The part of the start-up that opening the pack takes: every file's stamp and parsed form
// checked, before anything is read.
void BM_OpenPack(benchmark::State& state) {
    const Catalog& catalog = CatalogOf(static_cast<int>(state.range(0)));
    Engine::LogCapture log;
    for (auto _ : state) {
        Engine::Runtime rt(Engine::RuntimeOptions{.contentRoot = catalog.root, .contentPack = catalog.pack});
        benchmark::DoNotOptimize(&rt);
    }
    state.counters["warnings"] = static_cast<double>(log.Count(Engine::LogLevel::Warning));
}
BENCHMARK(BM_OpenPack)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);

#ifdef TALVEX_HOST_LIBRARY
void BM_LoadModuleLibrary(benchmark::State& state) {
    const std::string command = std::string(TALVEX_LOAD_PROBE) + " " + TALVEX_HOST_LIBRARY;
    int objects = 0;
    for (auto _ : state) {
        FILE* probe = popen(command.c_str(), "r");
        long long micros = -1;
        if (probe == nullptr || std::fscanf(probe, "%lld %d", &micros, &objects) != 2) micros = -1;
        if (probe != nullptr && pclose(probe) != 0) micros = -1;
        if (micros < 0) {
            state.SkipWithError("the probe could not load the module's library");
            break;
        }
        state.SetIterationTime(static_cast<double>(micros) * 1e-6);
    }
    state.counters["objects"] = objects;
}
BENCHMARK(BM_LoadModuleLibrary)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
