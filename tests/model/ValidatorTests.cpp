// The Khronos glTF validator on the generated models, when node and the validator are there
// (scripts/setup installs the validator into tools/gltf-validate); tinygltf's own checks in
// the other model tests run everywhere.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

bool ValidatorThere() {
    return std::string(TALVEX_NODE).size() > 0 &&
           fs::exists(fs::path(TALVEX_VALIDATOR).parent_path() / "node_modules" / "gltf-validator");
}

// The validator's report on one file: its JSON line, and the exit status.
nlohmann::json Validate(const fs::path& file, int& status) {
    const std::string cmd = std::string("'") + TALVEX_NODE + "' '" + TALVEX_VALIDATOR + "' '" + file.string() + "' 2>&1";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        const int rc = pclose(p);
        status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    auto report = nlohmann::json::parse(out, nullptr, false);
    if (report.is_discarded()) ADD_FAILURE() << "the validator printed no report: " << out;
    return report;
}

class KhronosValidator : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        if (!ValidatorThere()) GTEST_SKIP() << "node or the glTF validator is not installed (scripts/setup)";
    }
};

TEST_P(KhronosValidator, FindsNoErrorOrWarning) {
    int status = -1;
    const auto report = Validate(fs::path(TALVEX_CONTENT_DIR) / GetParam(), status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(report.value("errors", -1), 0) << report.dump(1);
    EXPECT_EQ(report.value("warnings", -1), 0) << report.dump(1);
}

INSTANTIATE_TEST_SUITE_P(Content, KhronosValidator,
                         testing::Values("Models/TalvexE.glb", "Environments/Studio.glb", "Environments/River.glb",
                                         "Environments/Nature.glb"));

// The check can fail: an accessor of no elements is an error.
TEST_F(KhronosValidator, ReportsABrokenFile) {
    const fs::path file = fs::temp_directory_path() / ("talvex-broken-" + std::to_string(getpid()) + ".gltf");
    std::ofstream(file) << R"({"asset": {"version": "2.0"}, "accessors": [{"componentType": 5126, "count": 0, "type": "VEC3"}]})";
    int status = -1;
    const auto report = Validate(file, status);
    fs::remove(file);
    EXPECT_EQ(status, 1);
    EXPECT_GE(report.value("errors", 0), 1);
}

}  // namespace
