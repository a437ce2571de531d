// The committed glTF files are what the generator writes, and it writes the same bytes
// every run. Needs python3; skipped where there is none.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "GltfFixture.h"

namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class Generator : public testing::Test {
protected:
    void SetUp() override {
        if (std::string(TALVEX_PYTHON3).empty()) GTEST_SKIP() << "python3 not found when configuring";
        std::string tmpl = (fs::temp_directory_path() / "talvex-model-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        if (!dir.empty()) fs::remove_all(dir);
    }
    // Runs the generator into dir/name; true when it exits 0.
    bool Run(const std::string& name) {
        std::string cmd = std::string("'") + TALVEX_PYTHON3 + "' '" + TALVEX_GENERATOR + "' --out '" +
                          (dir / name).string() + "' > '" + (dir / (name + ".log")).string() + "' 2>&1";
        return std::system(cmd.c_str()) == 0;
    }
    fs::path dir;
};

TEST_F(Generator, WritesTheCommittedFilesByteForByteOnEveryRun) {
    ASSERT_TRUE(Run("a")) << Bytes(dir / "a.log");
    ASSERT_TRUE(Run("b")) << Bytes(dir / "b.log");
    for (const char* rel : {"Models/TalvexE.glb", "Environments/Studio.glb", "Environments/River.glb",
                            "Environments/Nature.glb"}) {
        SCOPED_TRACE(rel);
        std::string first = Bytes(dir / "a" / rel);
        ASSERT_FALSE(first.empty());
        EXPECT_TRUE(first == Bytes(dir / "b" / rel)) << "two runs differ";
        EXPECT_TRUE(first == Bytes(ModelTest::ContentPath(rel))) << "the committed file is not the generator's output";
    }
}

// The skies behind the environments' lighting, likewise; the KTX files cmgen makes of them are
// checked by the environment content test.
TEST_F(Generator, WritesTheCommittedSkiesByteForByte) {
    const fs::path out = dir / "skies";
    const std::string cmd = std::string("'") + TALVEX_PYTHON3 + "' '" + TALVEX_SKIES + "' --cmgen '' --out '" +
                            out.string() + "' > '" + (dir / "skies.log").string() + "' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << Bytes(dir / "skies.log");
    int skies = 0;
    for (const auto& entry : fs::directory_iterator(out)) {
        SCOPED_TRACE(entry.path().filename().string());
        EXPECT_TRUE(Bytes(entry.path()) == Bytes(ModelTest::ContentPath("Environments/Lighting/" +
                                                                         entry.path().filename().string())));
        ++skies;
    }
    EXPECT_EQ(skies, 6) << "three environments by day and by night";
}

}  // namespace
