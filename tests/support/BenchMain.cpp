// The main of every benchmark of the module: the subsystems register their types first.
#include <benchmark/benchmark.h>

#include "app/TalvexModule.h"

int main(int argc, char** argv) {
    Talvex::App::RegisterModule();
    ::benchmark::Initialize(&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
