// Reading the host's data document: the nb-NO sample (~86 kB) and a generated 1 MB document
// built from it (more feature sets, prices, labels and content blocks of the same shape).
// Reading alone, and reading with the data manager's caches (InitData, as the host's document
// arrives). nlohmann's own DOM parse and a SAX pass that does nothing are measured beside it for
// scale.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Runtime.h"
#include "data/TalvexDataManager.h"
#include "data/TalvexDataReader.h"

namespace {

// Binary mode keeps the bytes as they are in the file. A file that cannot be opened gives an empty
// string, which the parse in Generated rejects with an exception.
std::string Sample() {
    std::ifstream in(std::string(TALVEX_SAMPLES_DIR) + "/data-nb-NO.json", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Grows the sample by whole copies until its text reaches minimumBytes, so the result can
// overshoot by up to one copy. A sample that is already long enough comes back without additions.
std::string Generated(std::size_t minimumBytes) {
    // ordered_json keeps the members in the order of the file; plain json would write them out
    // sorted by key.
    const auto sample = nlohmann::ordered_json::parse(Sample());
    auto doc = sample;
    // These references stay valid through the loop because only the arrays below them grow; no
    // member is added to the objects that hold them.
    auto& configurator = doc["content"]["configurator"];
    auto& prices = doc["session"]["prices"]["featurePrices"];
    // The whole document is written out before each pass just to measure it. That is slow, but
    // Document keeps the result, so it happens once.
    for (int copy = 1; doc.dump().size() < minimumBytes; ++copy) {
        const std::string suffix = "-x" + std::to_string(copy);
        // Copies come from the untouched sample, not from doc: each pass then adds the same
        // amount, and no array is extended while it is being walked.
        for (auto set : sample["content"]["configurator"]["configuration"]) {
            set["type"] = set["type"].get<std::string>() + suffix;
            for (auto& f : set["features"]) f["uid"] = f["uid"].get<std::string>() + suffix;
            configurator["configuration"].push_back(std::move(set));
        }
        for (auto price : sample["session"]["prices"]["featurePrices"]) {
            // The same suffix as on the features, so a price that matches a feature in the sample
            // still matches that feature's copy: "a" becomes "a-x2" for both in the second pass.
            price["uid"] = price["uid"].get<std::string>() + suffix;
            prices.push_back(std::move(price));
        }
        for (auto content : sample["content"]["configurator"]["contents"]) {
            content["contentId"] = content["contentId"].get<std::string>() + suffix;
            configurator["contents"].push_back(std::move(content));
        }
        for (auto label : sample["content"]["configurator"]["ui"]["ruleReasons"]) {
            label["id"] = label["id"].get<std::string>() + suffix;
            configurator["ui"]["ruleReasons"].push_back(std::move(label));
        }
    }
    return doc.dump();
}

// Both texts are built on the first call, whichever is asked for, and live until the program ends,
// so callers may keep the reference. Callers fetch it before their loop to keep the building out
// of the timing.
const std::string& Document(int which) {
    static const std::string sample = Sample();
    static const std::string large = Generated(1 << 20);
    return which == 0 ? sample : large;
}

void BM_ParseTalvexData(benchmark::State& state) {
    const std::string& text = Document(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto result = Talvex::Data::ParseTalvexData(text);
        if (!result.Ok()) state.SkipWithError(result.error.ToString().c_str());
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ParseTalvexData)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_InitData(benchmark::State& state) {
    const std::string& text = Document(static_cast<int>(state.range(0)));
    // Declared before the runtime, so it is still in place while the runtime is torn down.
    Engine::LogCapture log;
    Engine::Runtime rt{Engine::RuntimeOptions{std::filesystem::path(TALVEX_CONTENT_DIR)}};
    auto* manager = Engine::CreateGameObject("Managers")->AddComponent<Talvex::Data::TalvexDataManager>();
    for (auto _ : state) {
        // One manager takes the document again and again, so later runs start with whatever the
        // earlier call left in it.
        if (!manager->InitData(text)) state.SkipWithError("the document was rejected");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_InitData)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_NlohmannDom(benchmark::State& state) {
    const std::string& text = Document(static_cast<int>(state.range(0)));
    // The finished tree is a temporary, so freeing it is part of the measured time.
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_NlohmannDom)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// nlohmann's SAX parser needs no base class but finds these callbacks by name and signature, so
// neither may change. Returning true tells it to go on; the time left is that of reading the text
// and making the values handed over.
struct NullSax {
    using J = nlohmann::json;
    bool null() { return true; }
    bool boolean(bool) { return true; }
    bool number_integer(J::number_integer_t) { return true; }
    bool number_unsigned(J::number_unsigned_t) { return true; }
    bool number_float(J::number_float_t, const J::string_t&) { return true; }
    bool string(J::string_t&) { return true; }
    bool binary(J::binary_t&) { return true; }
    bool start_object(std::size_t) { return true; }
    bool key(J::string_t&) { return true; }
    bool end_object() { return true; }
    bool start_array(std::size_t) { return true; }
    bool end_array() { return true; }
    // False becomes the result of sax_parse, so a malformed text ends the pass without an
    // exception.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }
};

void BM_NlohmannSaxOnly(benchmark::State& state) {
    const std::string& text = Document(static_cast<int>(state.range(0)));
    NullSax sax;
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::sax_parse(text.data(), text.data() + text.size(), &sax));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_NlohmannSaxOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
