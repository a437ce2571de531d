// Price texts are formatted on every configuration change and every frame of a
// price count-up animation; parsing happens once per count-up.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Culture/CultureInfo.h"

namespace {

using Culture::CultureInfo;

// Indexed by the benchmark argument, so the DenseRange(0, 2) registrations below must stay within
// this array.
const char* const Names[] = {"nb-NO", "da-DK", "en-US"};

void BM_FormatC0(benchmark::State& state) {
    const CultureInfo& culture = CultureInfo::Get(Names[state.range(0)]);
    double price = 499900.6;
    for (auto _ : state) {
        benchmark::DoNotOptimize(culture.Format(price, "C0"));
        // The step gives each iteration a new value to format: 499900.6, then 499901.85, and so
        // on.
        price += 1.25;
    }
    // The argument shows up in the results only as an index; the label adds the culture's name.
    state.SetLabel(culture.Name());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatC0)->DenseRange(0, 2);

void BM_FormatN0(benchmark::State& state) {
    const CultureInfo& culture = CultureInfo::Get("nb-NO");
    double price = 1234.4;
    for (auto _ : state) {
        benchmark::DoNotOptimize(culture.FormatNumber(price, 0));
        price += 1.25;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatN0);

void BM_FormatGeneral(benchmark::State& state) {
    const CultureInfo& culture = CultureInfo::Get("nb-NO");
    double price = 503637.6;
    for (auto _ : state) {
        benchmark::DoNotOptimize(culture.FormatGeneral(price));
        // 0.1 has no exact binary form, so the running sum drifts off round tenths.
        price += 0.1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatGeneral);

void BM_ParseCurrency(benchmark::State& state) {
    const CultureInfo& culture = CultureInfo::Get(Names[state.range(0)]);
    std::vector<std::string> texts;
    // The texts are made before the loop so that only parsing is timed. They run from 400000 up to
    // 477773.5, each in the culture that will parse it.
    for (int i = 0; i < 64; ++i) texts.push_back(culture.Format(400000.0 + i * 1234.5, "C0"));
    std::size_t i = 0;
    for (auto _ : state) {
        double value = 0;
        // The mask wraps the index, 64 back to 0, and works only while the number of texts is a
        // power of two that matches it.
        benchmark::DoNotOptimize(culture.TryParse(texts[i++ & 63], Culture::NumberStyles::Currency, value));
        benchmark::DoNotOptimize(value);
    }
    state.SetLabel(culture.Name());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseCurrency)->DenseRange(0, 2);

void BM_GetCachedCulture(benchmark::State& state) {
    // Taking the address times the lookup without copying the culture.
    for (auto _ : state) benchmark::DoNotOptimize(&CultureInfo::Get("nb-NO"));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetCachedCulture);

}  // namespace
