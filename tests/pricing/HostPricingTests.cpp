// Black box: the Java host simulator restores saved configurations and plays a user's choice on
// the shipped content with the Norwegian sample document, and every "onUpdateConfig" it prints
// must carry the document's prices plus the registration tax.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The sum of the sample document's prices for `ids`: a feature's first price rule whose feature
// is in the configuration, otherwise its own price.
double DocumentSum(const json& document, const std::vector<std::string>& ids) {
    auto in = [&](const std::string& id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
    double sum = 0;
    for (const std::string& id : ids) {
        for (const json& entry : document["session"]["prices"]["featurePrices"]) {
            if (entry["uid"] != id) continue;
            double price = std::stod(entry["price"].get<std::string>());
            for (const json& rule : entry.value("rules", json::array())) {
                if (in(rule["uid"].get<std::string>())) {
                    price = std::stod(rule["price"].get<std::string>());
                    break;
                }
            }
            sum += price;
            break;
        }
    }
    return sum;
}

TEST(HostPricing, UpdateDocumentsCarryDocumentPricesPlusTax) {
    const fs::path dir = fs::temp_directory_path() / ("talvex-host-pricing-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "t4.json")
        << R"({"configuration":[{"id":"trim-t4"},{"id":"color-c04"},{"id":"wheels-w3"},)"
           R"({"id":"interior-eco-leather"},{"id":"package-winter"}],"plateName":"EL 12345","totalPrice":"1"})";
    std::ofstream(dir / "t4-tow.json")
        << R"({"configuration":[{"id":"trim-t4"},{"id":"color-c04"},{"id":"wheels-w3"},)"
           R"({"id":"interior-eco-leather"},{"id":"package-winter"},{"id":"acc-tow-eu"}],"plateName":"EL 12345"})";
    std::ofstream(dir / "script.txt") << "frames 120\nLoadConfiguration @t4.json\nframes 2\n"
                                         "LoadConfiguration @t4-tow.json\nframes 2\n"
                                         "select acc-tow-eu\nframes 2\n";
    const std::string cmd = std::string("'") + TALVEX_HOST_LAUNCHER + "' --full --content '" + TALVEX_CONTENT_DIR +
                            "' --data '" + TALVEX_SAMPLES_DIR + "/data-nb-NO.json' --script '" +
                            (dir / "script.txt").string() + "' </dev/null >'" + (dir / "out.txt").string() +
                            "' 2>'" + (dir / "err.txt").string() + "'";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(dir / "err.txt");

    std::vector<json> updates;
    std::istringstream out(ReadFile(dir / "out.txt"));
    for (std::string line; std::getline(out, line);) {
        const json j = json::parse(line, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << line;
        if (j.value("msg", "") == "onUpdateConfig") updates.push_back(json::parse(j["args"][0].get<std::string>()));
    }

    // Taxes worked out by hand: v = float(base - 503637.6), tax = ceil(float(12.5 * kg + 0.25 * v)).
    // 1. Default (trim-t1, wheels-w3: 2026.4 kg), base 594600: v = 90962.3984375,
    //    25330 + 22740.599609375 -> float 48070.6015625 -> 48071.
    // 2. trim-t4 (2026.4 kg), base 679600: v = float(175962.4) = 175962.40625,
    //    25330 + 43990.6015625 = 69320.6015625 -> 69321.
    // 3. plus acc-tow-eu (17.9 kg, 12900), base 692500: v = float(188862.4) = 188862.40625,
    //    25553.75 + 47215.6015625 = 72769.3515625 -> 72770.
    // 4. the user takes the tow bar off again (an accessory toggles): back to 2.
    const double taxes[] = {48071, 69321, 72770, 69321};
    const char* plates[] = {nullptr, "EL 12345", "EL 12345", "EL 12345"};
    ASSERT_EQ(updates.size(), 4u) << "one document per change: the default, each load and the selection";
    const json document = json::parse(ReadFile(fs::path(TALVEX_SAMPLES_DIR) / "data-nb-NO.json"));
    for (std::size_t i = 0; i < updates.size(); ++i) {
        std::vector<std::string> ids;
        for (const json& f : updates[i]["configuration"]) ids.push_back(f["id"]);
        ASSERT_TRUE(updates[i]["totalPrice"].is_string()) << updates[i];
        EXPECT_EQ(std::stod(updates[i]["totalPrice"].get<std::string>()), DocumentSum(document, ids) + taxes[i])
            << updates[i];
        if (plates[i]) EXPECT_EQ(updates[i]["plateName"], plates[i]);
        else EXPECT_TRUE(updates[i]["plateName"].is_null());
    }
    EXPECT_EQ(updates[2]["totalPrice"], "765270");
    EXPECT_EQ(updates[3]["totalPrice"], updates[1]["totalPrice"]);
    fs::remove_all(dir);
}

}  // namespace
