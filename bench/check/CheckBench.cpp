// talvex-check on the sample car: the whole check with the four sample markets, and the
// configuration-space queries of one market alone.
#include <chrono>
#include <string>

#include <benchmark/benchmark.h>

#include "Checker.h"
#include "Content.h"
#include "Market.h"
#include "Reachability.h"
#include "Space.h"

namespace {

// "nb-NO" gives data-nb-NO.json in the samples folder.
std::string Sample(const char* locale) { return std::string(TALVEX_SAMPLES_DIR) + "/data-" + locale + ".json"; }

void BM_CheckSampleFourMarkets(benchmark::State& state) {
    Talvex::Check::CheckOptions options;
    options.content = TALVEX_CONTENT_DIR;
    for (const char* locale : {"nb-NO", "da-DK", "en-US", "sv-SE"}) options.documents.push_back(Sample(locale));
    for (auto _ : state) {
        // A new report for each run keeps findings from adding up, so the error test below speaks
        // of this run alone.
        Talvex::Check::Report report;
        std::string error;
        benchmark::DoNotOptimize(Talvex::Check::RunChecks(options, report, error));
        if (report.HasErrors()) state.SkipWithError("the sample content has findings");
    }
}
BENCHMARK(BM_CheckSampleFourMarkets)->Unit(benchmark::kMillisecond);

void BM_ReachabilityOneMarket(benchmark::State& state) {
    Talvex::Check::Report load;
    Talvex::Check::Content content;
    // The order matters: the market is checked against the loaded content, and the space is built
    // from both. All of it stays outside the loop, which times the reachability queries only.
    Talvex::Check::LoadContent(TALVEX_CONTENT_DIR, load, content);
    const Talvex::Check::Market market = Talvex::Check::CheckMarket(Sample("nb-NO"), content, load);
    const Talvex::Check::Space space = Talvex::Check::BuildSpace(content, &market);
    for (auto _ : state) {
        Talvex::Check::Report report;
        // Taken anew for each run, so the time point handed over stays an hour ahead however long
        // the benchmark lasts.
        const auto far = std::chrono::steady_clock::now() + std::chrono::hours(1);
        benchmark::DoNotOptimize(Talvex::Check::CheckReachability(space, report, far, {}));
    }
}
BENCHMARK(BM_ReachabilityOneMarket)->Unit(benchmark::kMillisecond);

}  // namespace
