#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <cstring>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "Engine/ContentPack.h"
#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Resources.h"
#include "Engine/Runtime.h"
#include "Engine/Scene.h"
#include "Engine/Serialization.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace PackFixture {
struct PackNote : Asset {
    std::string text;
    int count = 0;
    Handle<PackNote> next;
    template <class V>
    void Visit(V& v) {
        v("text", text);
        v("count", count);
        v("next", next);
    }
};
}  // namespace PackFixture
ENGINE_TYPE(PackFixture::PackNote, Engine::Asset);

namespace {

using PackFixture::PackNote;

void WriteText(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}
std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A small content folder and its pack, both removed at the end of the test.
struct PackedFolder {
    fs::path root = fs::temp_directory_path() / ("talvex-pack-test-" + std::to_string(::getpid()));
    fs::path pack = fs::temp_directory_path() / ("talvex-pack-test-" + std::to_string(::getpid()) + ".pack");

    PackedFolder() {
        std::error_code ec;
        fs::remove_all(root, ec);
        WriteText(root / "Notes/a.json", R"({"$type": "PackNote", "text": "alpha", "count": 1, "next": {"$ref": "Notes/sub/b"}})");
        WriteText(root / "Notes/sub/b.json", R"({"$type": "PackNote", "text": "beta", "next": {"$ref": "Notes/a"}})");
        WriteText(root / "Notes/c.json", R"({"$type": "PackNote", "text": "gamma", "count": "three"})");
        WriteText(root / "Notes/readme.txt", "not an asset");
        WriteText(root / "Bad/Broken.json", R"({"$type": "PackNote", "text": )");
        WriteText(root / "Scenes/Main.json", R"({"objects": [{"name": "Root", "children": [{"name": "Leaf"}]}]})");
        // Stamped long ago, so that a change made within the same clock tick still shows.
        const timespec past[2] = {{0, UTIME_OMIT}, {1'000'000'000, 0}};
        for (const auto& entry : fs::recursive_directory_iterator(root)) ::utimensat(AT_FDCWD, entry.path().c_str(), past, 0);
        ::utimensat(AT_FDCWD, root.c_str(), past, 0);
        EXPECT_TRUE(ContentPack::Write(root, pack));
    }
    ~PackedFolder() {
        std::error_code ec;
        fs::remove_all(root, ec);
        fs::remove(pack, ec);
    }
    RuntimeOptions Options(bool packed) const {
        return RuntimeOptions{.contentRoot = root, .contentPack = packed ? pack : fs::path()};
    }
};

// The pack's count of files (after the magic and the count of folders), moved by `by`.
void ChangeFileCount(const fs::path& pack, int by) {
    std::string bytes = ReadText(pack);
    std::uint64_t files = 0;
    std::memcpy(&files, bytes.data() + 16, sizeof files);
    files += static_cast<std::uint64_t>(by);
    std::memcpy(bytes.data() + 16, &files, sizeof files);
    WriteText(pack, bytes);
}

// What a runtime reads of the fixture, as text: names, fields, references, errors and the scene.
std::string Observe() {
    std::ostringstream seen;
    LogCapture log;
    for (PackNote* note : Resources::LoadAll<PackNote>("Notes"))
        seen << note->Name() << '=' << note->text << ',' << note->count << "->" << (note->next ? note->next->Name() : "none")
             << ';';
    const PackNote* b = Resources::Load<PackNote>("Notes/sub/b");
    seen << (b && b->next.Get() == Resources::Load<PackNote>("Notes/a") ? "same" : "other") << ';';
    seen << (Resources::LoadObject("Bad/Broken") == nullptr ? "broken" : "loaded") << ';';
    seen << (Resources::LoadObject("Notes/none") == nullptr ? "missing" : "found") << ';';
    if (Scene* scene = SceneManager::LoadScene("Main"); scene && !scene->Roots().empty())
        if (GameObject* leaf = scene->Roots().front()->Find("Leaf")) seen << leaf->Name() << '<' << leaf->Parent()->Name();
    for (const LogEntry& entry : log.Entries()) seen << '|' << entry.message;
    return seen.str();
}

TEST(ContentPack, ReadsTheSameObjectsAsTheFolder) {
    PackedFolder folder;
    std::string fromFolder, fromPack;
    {
        Runtime rt(folder.Options(false));
        fromFolder = Observe();
    }
    {
        LogCapture log;
        Runtime rt(folder.Options(true));
        EXPECT_EQ(log.Count(LogLevel::Warning), 0u) << "a pack that matches its folder is used";
        fromPack = Observe();
    }
    EXPECT_EQ(fromPack, fromFolder);
    EXPECT_NE(fromFolder.find("a=alpha,1->b;c=gamma,0->none;b=beta,0->a;same;broken;missing;Leaf<Root"), std::string::npos)
        << fromFolder;
    EXPECT_NE(fromFolder.find("|Bad/Broken.json: malformed JSON"), std::string::npos) << fromFolder;
    EXPECT_NE(fromFolder.find("|Notes/c.json: $.count: expected an integer"), std::string::npos) << fromFolder;

    // Files come from the pack itself, as parsed when it was written: an edit to the folder's file
    // that keeps its stamps (size, time, inode) does not show through the pack.
    const fs::path a = folder.root / "Notes/a.json";
    std::string text = ReadText(a);
    text.replace(text.find("alpha"), 5, "ALPHA");
    WriteText(a, text);
    const timespec past[2] = {{0, UTIME_OMIT}, {1'000'000'000, 0}};
    ::utimensat(AT_FDCWD, a.c_str(), past, 0);
    LogCapture log;
    Runtime rt(folder.Options(true));
    EXPECT_EQ(Resources::Load<PackNote>("Notes/a")->text, "alpha");
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
}

TEST(ContentPack, AStaleOrDamagedPackIsNotUsedAndSaysSoOnce) {
    struct Case {
        const char* what;
        std::function<void(const PackedFolder&)> change;
        const char* logged;   // in the one warning
        const char* aText;    // Notes/a's text as then read
        std::size_t notes;    // assets under Notes
    };
    const Case cases[] = {
        {"an edit that changes the size",
         [](const PackedFolder& f) { WriteText(f.root / "Notes/a.json", R"({"$type": "PackNote", "text": "edited"})"); },
         "out of date: 'Notes/a.json' changed", "edited", 3},
        {"an edit that keeps the size",
         [](const PackedFolder& f) {
             std::string text = ReadText(f.root / "Notes/a.json");
             text.replace(text.find("alpha"), 5, "omega");
             WriteText(f.root / "Notes/a.json", text);
         },
         "out of date: 'Notes/a.json' changed", "omega", 3},
        {"a file added",
         [](const PackedFolder& f) { WriteText(f.root / "Notes/sub/d.json", R"({"$type": "PackNote", "text": "delta"})"); },
         "out of date: folder 'Notes/sub' changed", "alpha", 4},
        {"a file removed", [](const PackedFolder& f) { fs::remove(f.root / "Notes/c.json"); },
         "out of date: folder 'Notes' changed", "alpha", 2},
        {"a truncated pack", [](const PackedFolder& f) { fs::resize_file(f.pack, 64); }, "damaged", "alpha", 3},
        {"a damaged parsed form",
         [](const PackedFolder& f) {
             std::string bytes = ReadText(f.pack);
             bytes[bytes.find("TJD1")] = 'X';  // Notes/a's, the first (Bad/Broken is kept as its text)
             WriteText(f.pack, bytes);
         },
         "damaged: 'Notes/a.json' does not match its checksum", "alpha", 3},
        {"a changed byte in a stored file's strings, which keeps its parsed form consistent",
         [](const PackedFolder& f) {
             std::string bytes = ReadText(f.pack);
             bytes[bytes.find("textalpha") + 4] ^= 0x20;  // "Alpha"
             WriteText(f.pack, bytes);
         },
         "damaged: 'Notes/a.json' does not match its checksum", "alpha", 3},
        {"a stored file that did not parse, changed",
         [](const PackedFolder& f) {
             std::string bytes = ReadText(f.pack);
             bytes[bytes.find("\"text\": ")] = '[';  // Bad/Broken's text
             WriteText(f.pack, bytes);
         },
         "damaged: 'Bad/Broken.json' does not match its checksum", "alpha", 3},
        {"a changed byte in a folder's record",
         [](const PackedFolder& f) {
             std::string bytes = ReadText(f.pack);
             bytes[32] ^= 1;  // the first folder record's path offset
             WriteText(f.pack, bytes);
         },
         "damaged: its records do not match their checksum", "alpha", 3},
        {"a file count one too high", [](const PackedFolder& f) { ChangeFileCount(f.pack, +1); },
         "damaged", "alpha", 3},
        {"a file count one too low, which would leave the last file out",
         [](const PackedFolder& f) { ChangeFileCount(f.pack, -1); }, "damaged: its records do not match their checksum",
         "alpha", 3},
        {"not a pack", [](const PackedFolder& f) { WriteText(f.pack, std::string(256, 'x')); }, "not a pack", "alpha", 3},
        {"a pack of another version",
         [](const PackedFolder& f) {
             std::string bytes = ReadText(f.pack);
             bytes[7] = '1';
             WriteText(f.pack, bytes);
         },
         "written by another version", "alpha", 3},
        {"no pack", [](const PackedFolder& f) { fs::remove(f.pack); }, "is not used", "alpha", 3},
    };
    for (const Case& c : cases) {
        PackedFolder folder;
        c.change(folder);
        LogCapture log;
        Runtime rt(folder.Options(true));
        ASSERT_EQ(log.Count(LogLevel::Warning), 1u) << c.what;
        EXPECT_EQ(log.Count(c.logged), 1u) << c.what << ": " << log.Entries().front().message;
        EXPECT_EQ(log.Count("the content folder is read instead"), 1u) << c.what;
        ASSERT_NE(Resources::Load<PackNote>("Notes/a"), nullptr) << c.what;
        EXPECT_EQ(Resources::Load<PackNote>("Notes/a")->text, c.aText) << c.what;
        EXPECT_EQ(Resources::LoadAll<PackNote>("Notes").size(), c.notes) << c.what;
    }
}

// Whatever bits of a pack are damaged, a runtime reads what the folder holds: the pack is used
// only when every byte it reads is as written, else one warning says so and the folder is read.
TEST(ContentPack, APackWithFlippedBitsNeverChangesWhatIsRead) {
    PackedFolder folder;
    std::string fromFolder;
    {
        Runtime rt(folder.Options(false));
        fromFolder = Observe();
    }
    const std::string packed = ReadText(folder.pack);
    std::mt19937 random(20240501);
    std::uniform_int_distribution<std::size_t> bit(0, packed.size() * 8 - 1);
    std::uniform_int_distribution<int> flips(1, 4);
    int unused = 0;
    for (int copy = 0; copy < 400; ++copy) {
        std::string damaged = packed;
        std::string where;
        for (int n = flips(random); n > 0; --n) {
            const std::size_t at = bit(random);
            damaged[at / 8] = static_cast<char>(damaged[at / 8] ^ (1 << (at % 8)));
            where += " " + std::to_string(at / 8) + "." + std::to_string(at % 8);
        }
        WriteText(folder.pack, damaged);
        LogCapture log;
        Runtime rt(folder.Options(true));
        const std::size_t warnings = log.Count(LogLevel::Warning);
        ASSERT_LE(warnings, 1u) << "bits" << where;
        if (warnings == 1) {
            EXPECT_EQ(log.Count("the content folder is read instead"), 1u) << "bits" << where;
            ++unused;
        }
        ASSERT_EQ(Observe(), fromFolder) << "bits" << where << (warnings ? " (pack not used)" : " (pack used)");
    }
    // Only the few padding bytes between parsed forms are never read: nearly every copy is refused.
    EXPECT_GT(unused, 380);
}

// Large packs are checked by several threads, each over its own run of files: a change in the
// last run is seen as well as one in the first.
TEST(ContentPack, EveryPartOfALargePackIsChecked) {
    PackedFolder folder;
    constexpr int kNotes = 2100;  // two threads
    for (int i = 0; i < kNotes; ++i)
        WriteText(folder.root / "Many" / ("n" + std::to_string(10000 + i) + ".json"), R"({"$type": "PackNote", "text": "same"})");
    ASSERT_TRUE(ContentPack::Write(folder.root, folder.pack));
    for (const int changed : {-1, 0, kNotes - 1}) {
        if (changed >= 0) {
            // Same size, later time: only the file's own stamp tells.
            const fs::path file = folder.root / "Many" / ("n" + std::to_string(10000 + changed) + ".json");
            WriteText(file, R"({"$type": "PackNote", "text": "diff"})");
            const timespec later[2] = {{0, UTIME_OMIT}, {2'000'000'000, 0}};
            ::utimensat(AT_FDCWD, file.c_str(), later, 0);
        }
        LogCapture log;
        Runtime rt(folder.Options(true));
        EXPECT_EQ(log.Count(LogLevel::Warning), changed < 0 ? 0u : 1u) << "changed file " << changed;
        EXPECT_EQ(Resources::LoadAll<PackNote>("Many").size(), static_cast<std::size_t>(kNotes));
        if (changed >= 0) {
            EXPECT_EQ(Resources::Load<PackNote>("Many/n" + std::to_string(10000 + changed))->text, "diff");
            ASSERT_TRUE(ContentPack::Write(folder.root, folder.pack));  // the next case starts from a matching pack
        }
    }
    // Stored files are checked by the same threads: damage in the last run (Scenes/Main comes last
    // in path order) is seen, and of two damaged files the first is named.
    const std::string packed = ReadText(folder.pack);
    for (const bool first : {false, true}) {
        std::string damaged = packed;
        damaged[damaged.rfind("TJD1")] = 'X';
        if (first) damaged[damaged.find("TJD1")] = 'X';
        WriteText(folder.pack, damaged);
        LogCapture log;
        Runtime rt(folder.Options(true));
        EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
        EXPECT_EQ(log.Count(first ? "damaged: 'Many/n10000.json' does not match its checksum"
                                  : "damaged: 'Scenes/Main.json' does not match its checksum"),
                  1u);
        Scene* scene = SceneManager::LoadScene("Main");
        ASSERT_NE(scene, nullptr);
        ASSERT_FALSE(scene->Roots().empty());
        EXPECT_NE(scene->Roots().front()->Find("Leaf"), nullptr);
    }
}

// The pack replaces its file as a whole: a link left where a half-written pack once stood is
// passed over, not written through, and a link at the pack's own name is replaced.
TEST(ContentPack, WritingFollowsNoLinkBesideThePack) {
    PackedFolder folder;
    const fs::path victim = folder.pack.native() + ".victim";
    const fs::path part = folder.pack.native() + ".part";
    WriteText(victim, "someone else's file");
    fs::remove(folder.pack);
    fs::create_symlink(victim, part);
    fs::create_symlink(victim, folder.pack);
    EXPECT_TRUE(ContentPack::Write(folder.root, folder.pack));
    EXPECT_EQ(ReadText(victim), "someone else's file");
    EXPECT_TRUE(fs::is_symlink(part)) << "a name the writer does not own is left alone";
    EXPECT_FALSE(fs::is_symlink(folder.pack));
    {
        LogCapture log;
        Runtime rt(folder.Options(true));
        EXPECT_EQ(log.Count(LogLevel::Warning), 0u) << "the pack written is whole and used";
        EXPECT_EQ(Resources::Load<PackNote>("Notes/a")->text, "alpha");
    }
    std::error_code ec;
    fs::remove(part, ec);
    fs::remove(victim, ec);
}

// A pack written inside the folder it packs changes that folder as it is written, so it is out of
// date from the start: refused with one line, and nothing is written there.
TEST(ContentPack, APackInsideTheFolderItPacksIsRefused) {
    PackedFolder folder;
    const fs::path link = folder.root.native() + "-link";
    std::error_code ec;
    fs::remove(link, ec);
    fs::create_directory_symlink(folder.root, link);
    const fs::path places[] = {folder.root / "content.pack", folder.root / "Notes" / "sub" / "content.pack",
                               link / "content.pack", folder.root / "Notes" / ".." / "content.pack"};
    for (const fs::path& place : places) {
        LogCapture log;
        EXPECT_FALSE(ContentPack::Write(folder.root, place)) << place;
        EXPECT_EQ(log.Count(LogLevel::Error), 1u) << place;
        EXPECT_EQ(log.Count("inside the folder it packs"), 1u) << place;
        EXPECT_FALSE(fs::exists(place)) << place;
    }
    // The folder is as it was: its pack outside still matches it.
    LogCapture log;
    Runtime rt(folder.Options(true));
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
    fs::remove(link, ec);
    // A folder beside it whose name only starts the same is outside.
    EXPECT_TRUE(ContentPack::Write(folder.root, folder.root.native() + "-sibling.pack"));
    fs::remove(folder.root.native() + "-sibling.pack", ec);
}

}  // namespace

// Objects registered in code join a folder's files in path order, once each, whether the files
// are listed by the pack or by the folder; a destroyed one drops out; a neighbouring folder whose
// name starts the same stays out.
TEST(ContentPack, ObjectsRegisteredInCodeJoinTheFolderInPathOrder) {
    PackedFolder folder;
    for (const bool packed : {true, false}) {
        Runtime rt(folder.Options(packed));
        auto note = [](const char* name) {
            auto n = std::make_unique<PackNote>();
            n->SetName(name);
            return n;
        };
        Resources::Add("Notes/b0", note("b0"));
        Resources::Add("Notes/sub/z", note("z"));
        Resources::Add("Notesx/q", note("q"));
        Resources::Add("Notes/c", note("c-in-code"));  // replaces the file's asset before any read
        Object* gone = Resources::Add("Notes/sub/y", note("y"));
        auto names = [] {
            std::string out;
            for (PackNote* n : Resources::LoadAll<PackNote>("Notes")) out += n->Name() + ',';
            return out;
        };
        EXPECT_EQ(names(), "a,b0,c-in-code,b,y,z,") << (packed ? "pack" : "folder");
        DestroyImmediate(gone);
        EXPECT_EQ(names(), "a,b0,c-in-code,b,z,") << (packed ? "pack" : "folder");
        EXPECT_EQ(names(), "a,b0,c-in-code,b,z,") << (packed ? "pack" : "folder") << ", asked again";

        // Released while nothing holds them: the files' assets come back, the others are gone.
        Handle<PackNote> held(Resources::Load<PackNote>("Notes/b0"));
        Resources::UnloadUnusedAssets();
        rt.Step(0.016f);
        EXPECT_EQ(names(), "a,b0,c,b,") << (packed ? "pack" : "folder") << ", after the release";
    }
}
