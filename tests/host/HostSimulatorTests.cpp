// Black-box tests of the Java host simulator: each runs the launcher in its own
// JVM with a script and reads back the JSON lines it prints.
#include <gtest/gtest.h>

#include <cmath>

#include <array>
#include <dlfcn.h>
#include <link.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// A file that cannot be opened reads as an empty string, not as an error, so a run that left no
// output shows up as missing lines in the checks that follow.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Makes one word for the shell that std::system starts. Inside single quotes only the quote itself
// is special: it becomes a closing quote, an escaped quote and a new opening one, so it's turns
// into 'it'\''s'.
std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// What one finished run left behind. The raw texts stay beside the parsed lines so that a failing
// check can print them, and the helpers below filter the lines without changing them. The exit
// code stays -1 when the shell did not end by a normal exit.
struct Session {
    int exitCode = -1;
    std::vector<json> lines;  // standard output, one JSON object a line
    std::string stdoutText;
    std::string stderrText;

    // Index of the first line at or after `from` that matches, or nullopt.
    template <class Pred>
    std::optional<std::size_t> Find(Pred pred, std::size_t from = 0) const {
        // Returning an index lets a test chain searches: starting the next one at the last hit
        // plus one proves the order of two lines as well as their presence. A start past the end
        // finds nothing.
        for (std::size_t i = from; i < lines.size(); ++i)
            if (pred(lines[i])) return i;
        return std::nullopt;
    }
    // Lines without a msg field compare as the empty string and are not counted. The lookup needs
    // each line to be a JSON object; value() throws on an array or a bare number.
    std::size_t CountMsg(const std::string& name) const {
        return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](const json& l) {
            return l.value("msg", "") == name;
        }));
    }
    // The simulator's own error lines (a bad command or argument).
    std::vector<json> Errors() const {
        // Error lines that come from the module carry a from field as well, so its absence marks
        // the simulator's own. An error line therefore lands here or in ModuleErrorLines, not in
        // both.
        std::vector<json> out;
        for (const auto& l : lines)
            if (l.contains("error") && !l.contains("from")) out.push_back(l);
        return out;
    }
    // The error lines the module logged.
    std::vector<json> ModuleErrorLines() const {
        std::vector<json> out;
        for (const auto& l : lines)
            if (l.contains("error") && l.value("from", "") == "module") out.push_back(l);
        return out;
    }
    // Copies only the state member. The camera, pointer and animation values stand next to it on
    // the same output line, so tests that need those go through lines themselves.
    std::vector<json> States() const {
        std::vector<json> out;
        for (const auto& l : lines)
            if (l.contains("state")) out.push_back(l["state"]);
        return out;
    }
    // Reads standard error, where ModuleErrorLines reads standard output; some tests compare the
    // two. Only a line that begins with [error] counts, since rfind from position 0 can match
    // nowhere else, and each match adds 1.
    std::size_t ModuleErrors() const {
        std::size_t n = 0;
        std::istringstream in(stderrText);
        for (std::string line; std::getline(in, line);) n += line.rfind("[error]", 0) == 0;
        return n;
    }
};

// Makes a predicate for Session::Find. The name is captured by value because the lambda outlives
// the call, and the argument is usually a temporary string.
auto Msg(const std::string& name) {
    return [name](const json& l) { return l.value("msg", "") == name; };
}
// The via field tells which road a call took: entry, proxy or message. Both fields must match, so
// the same command sent by another road is passed over.
auto Host(const std::string& name, const std::string& via) {
    return [name, via](const json& l) { return l.value("host", "") == name && l.value("via", "") == via; };
}

// Gives each test its own directory for scripts and captured output. Simulate is the one way to
// run the launcher here: it writes the script, runs the process to its end and only then reads the
// results.
class HostSimulatorTest : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test name and process id keep tests that run side by side in separate processes from
        // overwriting each other's script and output. Whatever an earlier process with the same id
        // left there is removed before use.
        dir = fs::temp_directory_path() / ("talvex-host-" + std::string(info->name()) + "-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        // A failed test leaves its script, out.txt and err.txt in place, where they can be read or
        // the run repeated by hand.
        if (!HasFailure()) fs::remove_all(dir);
    }

    // The temporary stream is destroyed at the end of its statement, which flushes and closes the
    // file before the path is returned, so the launcher sees the full text. Files written here lie
    // beside script.txt, and scripts name them without a directory.
    fs::path Write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
        return dir / name;
    }

    // Runs the simulator on the shipped content with `script` (none: empty standard input).
    // Every line of its output must then be a JSON object, unless `jsonLines` is false (--help).
    Session Simulate(const std::string& script, const std::vector<std::string>& options = {}, bool jsonLines = true) {
        // The content directory is the same one SettingsVersion reads, so the expected version and
        // the reported one have a single source.
        std::string cmd = Quote(TALVEX_HOST_LAUNCHER) + " --content " + Quote(TALVEX_CONTENT_DIR);
        // Each option is quoted as one word, so an option with a value takes two elements, as in
        // {"--script", path}.
        for (const auto& o : options) cmd += " " + Quote(o);
        if (!script.empty()) cmd += " --script " + Quote(Write("script.txt", script).string());
        // The file names are fixed, so a second call in the same test overwrites the first one's
        // script and output. The Session returned earlier holds its own copies and stays valid.
        cmd += " </dev/null >" + Quote((dir / "out.txt").string()) + " 2>" + Quote((dir / "err.txt").string());
        Session run;
        const int status = std::system(cmd.c_str());
        // std::system returns a wait status, not the exit code: an exit with 1 typically arrives
        // as 256. The macros unpack it, and a shell ended by a signal gives -1, which no check for
        // 0, 1 or 2 accepts.
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.stdoutText = ReadFile(dir / "out.txt");
        run.stderrText = ReadFile(dir / "err.txt");
        std::istringstream in(run.stdoutText);
        // With jsonLines false the loop ends before its first read: lines stays empty and only
        // stdoutText can be checked.
        for (std::string line; jsonLines && std::getline(in, line);) {
            // The last argument makes a parse failure a discarded value instead of an exception. A
            // bad line fails the test but does not stop the collection of the lines after it.
            auto j = json::parse(line, nullptr, false);
            EXPECT_FALSE(j.is_discarded()) << "not a JSON line: " << line;
            if (!j.is_discarded()) run.lines.push_back(std::move(j));
        }
        return run;
    }
};

// Takes the expected version from the content, so a new version there needs no change in the
// tests. A missing file, broken JSON or an absent Debug.Version each lead to the default below;
// the checks on contains keep the lookups from throwing.
std::string SettingsVersion() {
    auto constants = json::parse(ReadFile(fs::path(TALVEX_CONTENT_DIR) / "Data" / "Constants.json"), nullptr, false);
    if (constants.is_object() && constants.contains("Debug") && constants["Debug"].contains("Version"))
        return constants["Debug"]["Version"].get<std::string>();
    return "v2022-08-05_release";  // the settings' default
}

// Two questions in one session: whether start-up follows its fixed order, and which commands
// change the platform flags. Each of the four state commands follows a setting and one frame, so
// states[0] to states[3] belong to the four settings in script order.
TEST_F(HostSimulatorTest, LifeCycleVersionsAndPlatformFlags) {
    const Session run = Simulate(
        "frames 1\n"
        "GetVersion\n"
        "proxy GetVersion\n"
        "SetIsMobileWebgl 1\n"
        "frames 1\n"
        "state\n"
        "SetIsMobileWebgl 2\n"
        "frames 1\n"
        "state\n"
        "SetOrientation 0\n"
        "frames 1\n"
        "state\n"
        "SetOrientation 1\n"
        "frames 1\n"
        "state\n");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;

    // The start-up conversation, in order.
    auto start = run.Find(Msg("onOrbixStart"));
    ASSERT_TRUE(start) << run.stdoutText;
    // Each search starts one line after the previous hit, so the chain passes only if the four
    // steps occur in this order. A step printed too early is not found.
    auto request = run.Find(Msg("onRequestData"), *start + 1);
    ASSERT_TRUE(request) << run.stdoutText;
    auto answer = run.Find(Host("initData", "proxy"), *request + 1);
    ASSERT_TRUE(answer) << run.stdoutText;
    auto ready = run.Find(Msg("onOrbixReady"), *answer + 1);
    ASSERT_TRUE(ready) << run.stdoutText << run.stderrText;
    EXPECT_EQ(run.CountMsg("onOrbixStart"), 1u);
    EXPECT_EQ(run.CountMsg("onOrbixReady"), 1u);
    EXPECT_EQ(run.CountMsg("getInstance"), 1u) << "the host object is fetched once";
    EXPECT_EQ(run.CountMsg("registerOrbixProxy"), 1u);

    auto bridgeVersion = run.Find(Host("GetVersion", "entry"));
    auto proxyVersion = run.Find(Host("GetVersion", "proxy"));
    ASSERT_TRUE(bridgeVersion && proxyVersion);
    EXPECT_EQ(run.lines[*bridgeVersion]["result"], SettingsVersion());
    EXPECT_EQ(run.lines[*proxyVersion]["result"], SettingsVersion()) << "one version, whichever way the host asks";

    const auto states = run.States();
    ASSERT_EQ(states.size(), 4u);
    EXPECT_EQ(states[0]["IsMobileWebgl"], true);
    EXPECT_EQ(states[1]["IsMobileWebgl"], false) << "only exactly 1 sets the flag";
    // Whole objects are compared, so this also holds the other fields still. A value inside state
    // that moved on with every frame would break the comparison.
    EXPECT_EQ(states[2], states[1]) << "SetOrientation changes nothing";
    EXPECT_EQ(states[3], states[1]);
    EXPECT_EQ(states[1]["ForceMobile"], true) << "the native transport reports a mobile platform";
    EXPECT_TRUE(run.Errors().empty()) << run.stdoutText;
    EXPECT_EQ(run.ModuleErrors(), 0u) << run.stderrText;
}

TEST_F(HostSimulatorTest, AMalformedDocumentIsOneErrorLineThenTheValidOneStartsTheConfigurator) {
    // The text stops after the locale string with three objects still open, so it fails as JSON,
    // not merely as a document with fields missing.
    Write("broken.json", R"({"session": {"user": {"locale": "nb-NO")");
    const Session run = Simulate(
        "seconds 1\n"
        "InitData @broken.json\n"
        "frames 2\n"
        "state\n"
        "InitData @" + (fs::path(TALVEX_SAMPLES_DIR) / "data-nb-NO.json").string() + "\n",
        {"--no-answer-data"});
    // With --no-answer-data the simulator leaves onRequestData unanswered, so the two InitData
    // commands of the script are the only documents the module gets. The state taken between them
    // shows the effect of the broken one alone.
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.ModuleErrors(), 1u) << run.stderrText;
    const auto states = run.States();
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0]["dataLoaded"], false) << "the broken document changed nothing";

    auto request = run.Find(Msg("onRequestData"));
    ASSERT_TRUE(request) << run.stdoutText;
    auto bad = run.Find(Host("InitData", "message"), *request + 1);
    ASSERT_TRUE(bad);
    // The same predicate finds the second InitData because the search starts after the first.
    // Without the offset it would return the broken document's line again.
    auto good = run.Find(Host("InitData", "message"), *bad + 1);
    ASSERT_TRUE(good);
    // If the ready message is missing, value_or puts it past the last line, so this check fails
    // only on one that came too early. That it comes at all is the next check's task.
    EXPECT_FALSE(run.Find(Msg("onOrbixReady"), 0).value_or(run.lines.size()) < *good)
        << "not ready on the broken document";
    EXPECT_TRUE(run.Find(Msg("onOrbixReady"), *good + 1)) << run.stdoutText << run.stderrText;
    EXPECT_FALSE(run.Find(Host("initData", "proxy"))) << "--no-answer-data leaves the answer to the script";
}

TEST_F(HostSimulatorTest, BadCommandsAndArgumentsPrintAnErrorAndTheSessionGoesOn) {
    // The order of the script matters to the checks below. The first ten lines are wrong, each in
    // its own way, followed by a comment and a blank line, and then two messages the simulator
    // passes on but the module cannot deliver.
    const Session run = Simulate(
        "flyTo trim-t1\n"
        "frames many\n"
        "seconds -2\n"
        "SetMonthlyPrice cheap\n"
        "SetIsMobileWebgl 1.5\n"
        "InitData @no-such-file.json\n"
        "InitData\n"
        "proxy setPrice 1\n"
        "GetVersion now\n"
        "DoUnload please\n"
        "# a comment, then a blank line\n"
        "\n"
        "send NoSuchObject SetIsMobileWebgl 1\n"
        "send TalvexBridge NoSuchMethod\n"
        "SetIsMobileWebgl 1\n"
        "frames 1\n"
        "state\n",
        {"--no-answer-data"});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const auto errors = run.Errors();
    ASSERT_EQ(errors.size(), 10u) << run.stdoutText;
    for (std::size_t i = 0; i < errors.size(); ++i) EXPECT_EQ(errors[i]["line"], i + 1) << errors[i];
    EXPECT_EQ(run.ModuleErrors(), 2u) << "one line each for the unknown object and method\n" << run.stderrText;
    const auto moduleErrors = run.ModuleErrorLines();
    ASSERT_EQ(moduleErrors.size(), 2u) << "and each is an error line on standard output too\n" << run.stdoutText;
    EXPECT_EQ(moduleErrors[0]["line"], 13) << "the message's line";
    EXPECT_EQ(moduleErrors[1]["line"], 14);
    const auto states = run.States();
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0]["IsMobileWebgl"], true);
}

TEST_F(HostSimulatorTest, QuitStopsAtOnceAndHelpListsTheCommandsAndTheFormula) {
    // Anything after quit must not run, so a state line in the output would show that the script
    // was read on.
    const Session quit = Simulate("quit\nSetIsMobileWebgl 1\nstate\n");
    EXPECT_EQ(quit.exitCode, 0);
    EXPECT_TRUE(quit.States().empty());
    // Commands wait for the module to be ready; quit then steps no frame more.
    const auto ready = quit.Find(Msg("onOrbixReady"));
    ASSERT_TRUE(ready) << quit.stdoutText;
    // The last line printed carries the same frame number as the ready message, so no frame was
    // stepped between becoming ready and quitting.
    EXPECT_EQ(quit.lines.back()["frame"], quit.lines[*ready]["frame"]) << quit.stdoutText;

    // The help is plain text, so the check that each line is JSON is switched off for this run, as
    // it is for the two runs below.
    const Session help = Simulate("", {"--help"}, false);
    EXPECT_EQ(help.exitCode, 0);
    for (const char* word : {"InitData", "InitNewLocale", "LoadConfiguration", "SetMonthlyPrice", "SetCDNURL",
                             "SetIsMobileWebgl", "SetPixelRatio", "SetOrientation", "DoLoad", "DoUnload",
                             "GetVersion", "proxy", "send", "select", "list", "frames", "seconds", "state", "quit",
                             "--data", "--script", "--version", "onOrbixReady", "36", "4.9 %", "35 %"})
        EXPECT_NE(help.stdoutText.find(word), std::string::npos) << word;

    const Session bad = Simulate("", {"--frobnicate"}, false);
    // An unknown option ends with 2, which keeps it apart from the 1 that --strict gives for a
    // rejected command.
    EXPECT_EQ(bad.exitCode, 2);

    const Session version = Simulate("", {"--version"}, false);
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.stdoutText, "talvex-host " + SettingsVersion() + "\n");
}

TEST_F(HostSimulatorTest, ScriptedCommandsWaitForTheModuleToBeReady) {
    // The script has no frames or seconds command, so the simulator itself must step the module
    // until it is ready. --full keeps the configuration whole for the search below; without it a
    // text over 200 characters is cut after its first 80.
    const Session run = Simulate("select trim-t2\n", {"--full"});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_TRUE(run.Errors().empty()) << run.stdoutText;
    const auto ready = run.Find(Msg("onOrbixReady"));
    ASSERT_TRUE(ready) << run.stdoutText;
    const auto select = run.Find(Host("select", "entry"), *ready + 1);
    ASSERT_TRUE(select) << "the pick comes after the start-up\n" << run.stdoutText;
    const auto update = run.Find(Msg("onUpdateConfig"), *select + 1);
    ASSERT_TRUE(update) << run.stdoutText;
    // The argument is itself JSON held in a string. The search is for exact text, so it depends on
    // the module writing the object without spaces.
    EXPECT_NE(run.lines[*update]["args"][0].get<std::string>().find(R"({"id":"trim-t2"})"), std::string::npos);

    // Without the data answered the module never gets ready: commands run at once, and those
    // that need a ready configurator say so.
    const Session early = Simulate("select trim-t2\nlist\n", {"--no-answer-data"});
    ASSERT_EQ(early.exitCode, 0) << early.stderrText;
    const auto errors = early.Errors();
    ASSERT_EQ(errors.size(), 2u) << early.stdoutText;
    for (const auto& e : errors) EXPECT_NE(e["error"].get<std::string>().find("not ready"), std::string::npos) << e;
}

// The panel's pick honours availability: what the rules forbid or hide is refused with an error
// line and changes nothing. A feature that needs another (the roof box, the cross bars) brings
// it along; taking the cross bars away takes the roof box with them.
TEST_F(HostSimulatorTest, SelectRefusesWhatThePanelWouldNotPickAndBringsWhatAPickNeeds) {
    // Of the six commands two are refused, wheels-w4 and the unknown name, which leaves four that
    // change the configuration. Selecting acc-crossbar while it is on takes it off, and the last
    // roof box pick has to bring it back.
    const Session run = Simulate(
        "select trim-t2\n"
        "select wheels-w4\n"
        "select acc-roofbox\n"
        "select acc-crossbar\n"
        "select acc-roofbox\n"
        "select no-such-feature\n",
        {"--full"});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const auto errors = run.Errors();
    ASSERT_EQ(errors.size(), 2u) << run.stdoutText;
    const std::string notAvailable = errors[0]["error"], unknown = errors[1]["error"];
    EXPECT_EQ(errors[0]["line"], 2) << errors[0];
    EXPECT_NE(notAvailable.find("NOT_AVAILABLE"), std::string::npos) << notAvailable;
    EXPECT_NE(notAvailable.find("rule-reason-trim-t4-only"), std::string::npos) << notAvailable;
    EXPECT_EQ(errors[1]["line"], 6) << errors[1];
    EXPECT_NE(unknown.find("no feature 'no-such-feature'"), std::string::npos) << unknown;

    const auto ready = run.Find(Msg("onOrbixReady"));
    ASSERT_TRUE(ready);
    std::vector<std::string> updates;
    // Counting starts at the ready message, so an update sent during start-up would not shift the
    // indices used below.
    for (std::size_t i = *ready; i < run.lines.size(); ++i)
        if (run.lines[i].value("msg", "") == "onUpdateConfig") updates.push_back(run.lines[i]["args"][0]);
    ASSERT_EQ(updates.size(), 4u) << "trim-t2, the roof box with its bars, the bars off, the roof box again\n"
                                  << run.stdoutText;
    EXPECT_NE(updates[1].find("acc-crossbar"), std::string::npos) << updates[1];
    EXPECT_EQ(updates[2].find("acc-roofbox"), std::string::npos) << updates[2];
    EXPECT_EQ(updates[2].find("acc-crossbar"), std::string::npos) << updates[2];
    // The last configuration is checked for the refused wheels, so a refused pick that was kept
    // and applied later would be noticed.
    EXPECT_EQ(updates[3].find("wheels-w4"), std::string::npos) << updates[3];
    EXPECT_NE(updates[3].find("acc-roofbox"), std::string::npos) << updates[3];
    EXPECT_NE(updates[3].find("acc-crossbar"), std::string::npos) << updates[3];
}

TEST_F(HostSimulatorTest, CommandsTheModuleRejectsAreErrorLinesOnStandardOutput) {
    // Here the bad values have to reach the module. SetMonthlyPrice cheap typed as a command is
    // stopped by the simulator's own argument check, while send passes the text on unread and
    // leaves the refusal to the module.
    const Session run = Simulate(
        "InitData {not json\n"
        "LoadConfiguration [1,\n"
        "send NoSuchObject SetIsMobileWebgl 1\n"
        "send TalvexBridge SetMonthlyPrice cheap\n"
        "frames 1\n");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const auto errors = run.ModuleErrorLines();
    ASSERT_EQ(errors.size(), 4u) << run.stdoutText;
    EXPECT_NE(errors[0]["error"].get<std::string>().find("InitData"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1]["error"].get<std::string>().find("LoadConfiguration"), std::string::npos) << errors[1];
    EXPECT_NE(errors[2]["error"].get<std::string>().find("NoSuchObject"), std::string::npos) << errors[2];
    EXPECT_NE(errors[3]["error"].get<std::string>().find("'cheap'"), std::string::npos) << errors[3];
    // The same four refusals are counted on the other stream, so a message that reached only one
    // of the two would fail here or at the count above.
    EXPECT_EQ(run.ModuleErrors(), 4u) << "still on standard error as well\n" << run.stderrText;
}

// Each rejected command is one line with its script line and the frame it ran in, whether the
// simulator refused it, the module refused what it called at once, or the module refused a
// message it was delivered in the next frame; --strict then makes the exit status 1.
TEST_F(HostSimulatorTest, EachRejectedCommandIsOneLineOnTheFrameOfTheCommand) {
    const std::string script =
        "view view-nosuch\n"
        "LoadConfiguration {\"configuration\":[{\"id\":\"wheels-nosuch\"},{\"id\":\"color-nosuch\"}]}\n"
        "frames 3\n"
        "LoadConfiguration [1,\n"
        "select trim-t2\n"
        "help\n"
        "frames 1\n";
    const Session run = Simulate(script);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    std::vector<json> rejected;
    // Takes error lines from both sources, since the rule of one line per rejected command covers
    // the simulator and the module together.
    for (const auto& l : run.lines)
        if (l.contains("error")) rejected.push_back(l);
    ASSERT_EQ(rejected.size(), 3u) << run.stdoutText;
    std::map<int, json> byLine;
    // Two reports for the same line would fall on one key and shrink the map. Three entries from
    // three lines therefore prove that no command was reported twice. A report without a line
    // number would go under 0.
    for (const auto& r : rejected) byLine[r.value("line", 0)] = r;
    ASSERT_EQ(byLine.size(), 3u) << "one line per rejected command\n" << run.stdoutText;
    // The frame each command ran in is the frame of its own host line.
    const auto frameOf = [&](const std::string& host, std::size_t nth) {
        // Counts from zero: nth 1 is the second line of that host command. The counter moves only
        // on a matching name, because && skips the increment otherwise. A command that is not
        // found gives -1.
        std::size_t seen = 0;
        for (const auto& l : run.lines)
            if (l.value("host", "") == host && seen++ == nth) return l["frame"].get<long>();
        return -1L;
    };
    EXPECT_NE(byLine[1]["error"].get<std::string>().find("no view 'view-nosuch'"), std::string::npos) << byLine[1];
    EXPECT_EQ(byLine[1]["frame"], frameOf("view", 0));
    EXPECT_NE(byLine[2]["error"].get<std::string>().find("none of the 2 saved features is known"), std::string::npos)
        << byLine[2];
    EXPECT_EQ(byLine[2]["from"], "module");
    EXPECT_EQ(byLine[2]["frame"], frameOf("LoadConfiguration", 0)) << "not the frame that delivered it";
    EXPECT_NE(byLine[4]["error"].get<std::string>().find("not valid JSON"), std::string::npos) << byLine[4];
    EXPECT_EQ(byLine[4]["frame"], frameOf("LoadConfiguration", 1));
    // help is a JSON line like every other.
    const auto help = run.Find([](const json& l) { return l.contains("help"); });
    ASSERT_TRUE(help) << run.stdoutText;
    const std::string usage = run.lines[*help]["help"];
    EXPECT_NE(usage.find("--strict"), std::string::npos);
    // It says how long texts are cut as they are: past 200 characters, to the first 80.
    EXPECT_NE(usage.find("a text over 200 characters\n                       shows its first 80"), std::string::npos) << usage;

    EXPECT_EQ(Simulate(script, {"--strict"}).exitCode, 1) << "a command was rejected";
    EXPECT_EQ(Simulate("select trim-t2\nframes 1\n", {"--strict"}).exitCode, 0) << "none was";
    // The session ends at quit, straight after the rejected command, so the exit status must come
    // from the count kept so far and not from reaching the end of the script.
    EXPECT_EQ(Simulate("view view-nosuch\nquit\n", {"--strict"}).exitCode, 1) << "quit keeps the count";
}

// The view manager drops a request made while a change runs; the simulator says so in one line.
TEST_F(HostSimulatorTest, AViewAskedForDuringAChangeIsANoteThatItWasDropped) {
    const Session run = Simulate(
        "view view-main\n"
        "seconds 1\n"
        "view view-config-trim\n"
        "view view-config-color\n"
        "seconds 1\n"
        "state\n");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    std::vector<json> notes;
    for (const auto& l : run.lines)
        if (l.contains("note")) notes.push_back(l);
    ASSERT_EQ(notes.size(), 1u) << run.stdoutText;
    EXPECT_EQ(notes[0]["line"], 4);
    EXPECT_EQ(notes[0]["note"],
              "view 'view-config-color' was asked for while the view changes to 'view-config-trim'; the request is dropped");
    const auto states = run.States();
    ASSERT_EQ(states.size(), 1u);
    // A second later the view is the one asked for first, so the dropped request was not queued
    // and played afterwards.
    EXPECT_EQ(states[0]["view"], "view-config-trim");
    EXPECT_TRUE(run.Errors().empty()) << run.stdoutText;
}

// --desktop plays a web page in a desktop browser: no proxy is handed over, the simulator answers
// by message, and the module lays itself out for a desktop, as the desktop preview's host does.
TEST_F(HostSimulatorTest, DesktopPlaysAWebPageAndReachesTheDesktopLayouts) {
    // The last command is there to fail: a desktop session has no registered proxy to call, and
    // that gives the single error checked below.
    const Session run = Simulate("seconds 2\nstate\nproxy GetVersion\n", {"--desktop"});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.CountMsg("registerOrbixProxy"), 0u);
    const auto request = run.Find(Msg("onRequestData"));
    ASSERT_TRUE(request) << run.stdoutText;
    EXPECT_TRUE(run.Find(Host("InitData", "message"), *request + 1)) << run.stdoutText;
    EXPECT_TRUE(run.Find(Msg("onOrbixReady"))) << run.stdoutText;
    EXPECT_EQ(run.CountMsg("onOrbixDisplay"), 1u) << "the splash is gone\n" << run.stdoutText;
    EXPECT_GE(run.CountMsg("onChangeHostTheme"), 1u) << "a web page hears the theme";
    const auto states = run.States();
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0]["ForceMobile"], false);
    EXPECT_EQ(states[0]["IsMobilePlatform"], false);
    EXPECT_EQ(states[0]["view"], "view-tutorial-desktop-1");
    EXPECT_EQ(states[0]["screen"]["interactionMode"], "Desktop");
    EXPECT_EQ(states[0]["screen"]["widthState"], "WIDE") << "1920 logical pixels";
    const auto errors = run.Errors();
    ASSERT_EQ(errors.size(), 1u) << run.stdoutText;
    EXPECT_NE(errors[0]["error"].get<std::string>().find("has not registered its proxy"), std::string::npos);

    // The native app hears onOrbixDisplay too, as its interface declares it; it stays mobile.
    const Session touch = Simulate("seconds 2\nstate\n");
    // The run without --desktop serves as the contrast: the display message appears once in both,
    // but the theme message and the desktop layout do not.
    EXPECT_EQ(touch.CountMsg("onOrbixDisplay"), 1u) << touch.stdoutText;
    EXPECT_EQ(touch.CountMsg("onChangeHostTheme"), 0u);
    ASSERT_EQ(touch.States().size(), 1u);
    EXPECT_EQ(touch.States()[0]["ForceMobile"], true);
    EXPECT_EQ(touch.States()[0]["screen"]["interactionMode"], "Touch");
}

TEST_F(HostSimulatorTest, ARejectedNewLocaleKeepsTheSessionAndTheNextOneRunsOnce) {
    Write("broken.json", R"({"session": {"user": {"locale": "da-DK")");
    // Valid JSON without content, so it tests a refusal that does not come from the parser.
    // Together with the broken file and null it makes the three rejections counted below.
    Write("empty.json", "{}");
    const Session run = Simulate(
        "InitNewLocale @broken.json\n"
        "InitNewLocale null\n"
        "InitNewLocale @empty.json\n"
        "seconds 1\n"
        "state\n"
        "InitNewLocale @" + (fs::path(TALVEX_SAMPLES_DIR) / "data-da-DK.json").string() + "\n"
        "seconds 1\n"
        "state\n");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    // A rejected document must not leave a locale change marked as running, or the valid one later
    // in the script would be turned away as busy.
    EXPECT_EQ(run.stderrText.find("still busy"), std::string::npos) << run.stderrText;
    EXPECT_EQ(run.ModuleErrorLines().size(), 3u) << run.stdoutText;
    const auto states = run.States();
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0]["dataLoaded"], true) << "the last good document stays in service";
    EXPECT_EQ(states[0]["locale"], "nb-NO");
    EXPECT_EQ(states[1]["locale"], "da-DK");
    // The count covers the whole session, so neither start-up nor a rejected locale may ask for
    // the configuration; only the accepted change does, and once.
    EXPECT_EQ(run.CountMsg("onRequestConfiguration"), 1u) << run.stdoutText;
}

// The example scripts the README points to run cleanly: no error of the module, and of the
// simulator only the refusals they show on purpose.
TEST_F(HostSimulatorTest, TheSampleScriptsRun) {
    std::size_t scripts = 0;
    for (const auto& entry : fs::directory_iterator(TALVEX_SAMPLES_DIR)) {
        if (entry.path().extension() != ".txt") continue;
        // Scripts that take snapshots need --render and a display: the render tests play them.
        std::ifstream text(entry.path());
        const std::string body((std::istreambuf_iterator<char>(text)), std::istreambuf_iterator<char>());
        // The choice rests on this text inside the script. A new sample that draws pictures has to
        // mention the command it is run with, or it will be played here without rendering.
        if (body.find("scripts/run --render") != std::string::npos) continue;
        ++scripts;
        SCOPED_TRACE(entry.path().filename().string());
        // The fixture's own script argument is empty, so no script.txt is written and the sample
        // runs from its own path.
        const Session run = Simulate("", {"--script", entry.path().string()});
        EXPECT_EQ(run.exitCode, 0) << run.stderrText;
        EXPECT_TRUE(run.ModuleErrorLines().empty()) << run.stdoutText;
        EXPECT_EQ(run.ModuleErrors(), 0u) << run.stderrText;
        // Refusals of a select command are part of what the samples show. An error from another
        // command fails the test.
        for (const auto& e : run.Errors())
            EXPECT_NE(e["error"].get<std::string>().find("select: "), std::string::npos) << e;
        EXPECT_FALSE(run.States().empty()) << "each ends by showing the state";
    }
    // Without this count the test would pass with no sample played, for instance if they were all
    // skipped above.
    EXPECT_GE(scripts, 3u);
}

TEST_F(HostSimulatorTest, ListShowsFeatureSetsWithAvailabilityAndPricesAndLongLinesKeepTheTotal) {
    // --full is left out on purpose here: the end of the test checks how a long configuration is
    // shortened.
    const Session run = Simulate("select trim-t2\nlist\n");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const auto list = run.Find([](const json& l) { return l.contains("list"); });
    ASSERT_TRUE(list) << run.stdoutText;
    const json& sets = run.lines[*list]["list"];
    ASSERT_TRUE(sets.is_array() && !sets.empty());
    EXPECT_EQ(sets[0]["set"], "trim");
    EXPECT_EQ(sets[0]["name"], "Utstyrsnivå") << "in the session's language";
    // Flattens the sets into one table by feature id, so the checks do not depend on which set
    // holds a feature or in what order.
    std::map<std::string, json> features;
    for (const auto& set : sets)
        for (const auto& f : set["features"]) features[f["id"]] = f;
    // Presence is checked first because operator[] on the map would add a null entry for a missing
    // id, and the failures below would then say less.
    ASSERT_TRUE(features.count("trim-t2") && features.count("wheels-w4") && features.count("trim-t1"));
    EXPECT_EQ(features["trim-t2"]["selected"], true);
    EXPECT_EQ(features["trim-t1"]["selected"], false);
    EXPECT_EQ(features["trim-t1"]["status"], "AVAILABLE");
    // The gaps are non-breaking spaces, U+00A0. An ordinary space in the expected text would look
    // the same but not match.
    EXPECT_EQ(features["trim-t1"]["price"], "kr\u00a0559\u00a0900");
    EXPECT_EQ(features["wheels-w4"]["status"], "NOT_AVAILABLE");
    EXPECT_EQ(features["wheels-w4"]["reasonId"], "rule-reason-trim-t4-only");

    // A configuration is long enough to be shortened; its total still shows.
    const auto update = run.Find(Msg("onUpdateConfig"));
    ASSERT_TRUE(update);
    const std::string shown = run.lines[*update]["args"][0];
    EXPECT_NE(shown.find("chars)"), std::string::npos) << shown;
    // find returns a byte offset, which equals the number of characters only because the first 80
    // take one byte each. With an accented letter among them the ellipsis would sit further on.
    EXPECT_EQ(shown.find("\u2026"), 80u) << "the first 80 characters, all ASCII here: " << shown;
    // The total has to be the very end of the text, closing brace included, so it must be placed
    // after the cut and not just happen to fall within the first 80 characters.
    EXPECT_TRUE(std::regex_search(shown, std::regex(R"re("totalPrice":"[0-9]+"\}$)re"))) << shown;
}

// animate sets a parameter of the car's controller through the animation manager; state shows the
// parameters and, per layer, the state it plays and how far (1 at the end of the clip).
// A drag turns the live orbital camera around the car; the wheel brings it closer; bad
// arguments are one error line each.
TEST_F(HostSimulatorTest, OrbitAndZoomSteerTheLiveCameraAndStateShowsIt) {
    const Session run = Simulate(
        "seconds 1\n"
        "state\n"
        "orbit 300 0 20\n"
        "state\n"
        "zoom 3\n"
        "seconds 1\n"
        "state\n"
        "orbit left 0\n"
        "zoom\n");
    EXPECT_EQ(run.exitCode, 0) << run.stderrText;
    // The three state commands give camera[0] before the drag, camera[1] after it and camera[2]
    // after the zoom has had a second to act.
    std::vector<json> camera;
    for (const auto& l : run.lines)
        if (l.contains("camera")) camera.push_back(l["camera"]);
    ASSERT_EQ(camera.size(), 3u) << run.stdoutText;
    EXPECT_EQ(camera[0]["live"], "VCam Exterior");
    const auto forward = [](const json& c) { return std::array<double, 3>{c["forward"][0], c["forward"][1], c["forward"][2]}; };
    // Measured from the world origin, so it tells near from far only while the camera circles a
    // point close to that origin.
    const auto distance = [](const json& c) {
        const double x = c["position"][0], y = c["position"][1], z = c["position"][2];
        return std::sqrt(x * x + y * y + z * z);
    };
    const auto f0 = forward(camera[0]), f1 = forward(camera[1]);
    // The dot product of two unit vectors is the cosine of the angle between them. Rounding can
    // push it just past 1, where acos gives NaN, hence the clamp. The limit of 0.1 below is in
    // radians, about 6 degrees.
    const double turned = std::acos(std::clamp(f0[0] * f1[0] + f0[1] * f1[1] + f0[2] * f1[2], -1.0, 1.0));
    EXPECT_GT(turned, 0.1) << "the drag turned the camera";
    EXPECT_NEAR(f0[1], f1[1], 1e-3) << "a horizontal drag keeps the height";
    EXPECT_LT(distance(camera[2]), distance(camera[1]) - 0.1) << "the wheel brought it closer";
    const auto errors = run.Errors();
    ASSERT_EQ(errors.size(), 2u) << run.stdoutText;
    EXPECT_NE(errors[0]["error"].get<std::string>().find("orbit needs numbers"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1]["error"].get<std::string>().find("zoom needs"), std::string::npos) << errors[1];
}

// The user's pointer: over the car the state says so and a drag of the mouse turns the camera
// through the rotate cursor, which locks it again on release; off the screen is its own state;
// a finger ending that never began changes nothing; bad drags are one error line each.
TEST_F(HostSimulatorTest, DragOverTheCarTurnsTheCameraAndStateShowsWhatThePointerIsOver) {
    // The pointer is placed near the middle of the 1920 x 1080 screen, over the car, before the
    // drag begins. The finger that ends without having begun comes after the pointer has left the
    // screen, so the third state covers both.
    const Session run = Simulate(
        "seconds 1\n"
        "view view-main\n"
        "seconds 1\n"
        "pointer 960 560\n"
        "state\n"
        "drag 400 0 20\n"
        "state\n"
        "pointer -50 300\n"
        "touch 3 ended 0 0\n"
        "state\n"
        "drag NaN 0\n"
        "drag 10\n");
    EXPECT_EQ(run.exitCode, 0) << run.stderrText;
    std::vector<json> camera, pointer;
    for (const auto& l : run.lines)
        if (l.contains("pointer") && l.contains("camera")) {
            camera.push_back(l["camera"]);
            pointer.push_back(l["pointer"]);
        }
    ASSERT_EQ(pointer.size(), 3u) << run.stdoutText;
    EXPECT_EQ(pointer[0]["over"], 2) << pointer[0];
    EXPECT_EQ(pointer[0]["overText"], "Over car");
    EXPECT_EQ(pointer[0]["cameraLocked"], true);
    const auto forward = [](const json& c) { return std::array<double, 3>{c["forward"][0], c["forward"][1], c["forward"][2]}; };
    // The heading around the vertical axis in degrees, from the x and z parts of the view
    // direction; the height plays no part.
    const auto azimuth = [](const std::array<double, 3>& f) { return std::atan2(f[2], f[0]) * 180.0 / 3.14159265358979; };
    // The drag spreads 400 pixels over 20 frames: 20 pixels or 2 axis units a frame, which at 75
    // degrees a second is 2.5 degrees a frame and 50 in all. The coast adds about 2.4, so roughly
    // 52.4 degrees are expected.
    double turned = std::abs(azimuth(forward(camera[1])) - azimuth(forward(camera[0])));
    // Headings jump from 180 to -180, so a small turn across that seam looks like a large one: 170
    // and -160 differ by 330, and the real turn is 30.
    if (turned > 180.0) turned = 360.0 - turned;
    // 400 pixels at 0.1 axis units each, 75 degrees per second per unit, per 60 Hz frame: 50 degrees;
    // the release frame adds the first frame of the coast: 2 units x 0.35 s x (1 - e^(-1/21)) x 75.
    EXPECT_NEAR(turned, 50.0 + 2.0 * 0.35 * (1.0 - std::exp(-1.0 / 21.0)) * 75.0, 0.2)
        << "the drag turned the camera by its sensitivity";
    EXPECT_EQ(pointer[1]["cameraLocked"], true) << "released, the camera is locked again";
    EXPECT_EQ(pointer[2]["over"], 1) << "outside the screen";
    EXPECT_EQ(pointer[2]["touches"], 0);
    const auto errors = run.Errors();
    ASSERT_EQ(errors.size(), 2u) << run.stdoutText;
    EXPECT_NE(errors[0]["error"].get<std::string>().find("not a number"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1]["error"].get<std::string>().find("drag needs"), std::string::npos) << errors[1];
}

TEST_F(HostSimulatorTest, AnimateOpensAndTogglesTheDoorsAndStateShowsTheirProgress) {
    // The times are set against a clip of one second: the first state falls in the middle of it,
    // the second at 1.25 seconds, past its end. The animate without a value toggles, and the last
    // state comes one second after that.
    const Session run = Simulate(
        "animate DoorsOpen true\n"
        "seconds 0.5\n"
        "state\n"
        "seconds 0.75\n"
        "state\n"
        "animate DoorsOpen\n"
        "seconds 1\n"
        "state\n"
        "animate Sunroof true\n"
        "animate DoorsOpen maybe\n"
        "animate\n");
    EXPECT_EQ(run.exitCode, 0) << run.stderrText;
    std::vector<json> animation;
    for (const auto& l : run.lines)
        if (l.contains("animation")) animation.push_back(l["animation"]);
    ASSERT_EQ(animation.size(), 3u) << run.stdoutText;
    EXPECT_EQ(animation[0]["controller"], "TalvexE");
    // Looks the layer up by name, so the order of layers is free. If there is no such layer the
    // result is null and the comparisons on it fail.
    const auto doors = [](const json& a) {
        for (const auto& layer : a["layers"])
            if (layer["name"] == "Doors") return layer;
        return json();
    };
    EXPECT_EQ(animation[0]["parameters"]["DoorsOpen"], true);
    EXPECT_EQ(animation[0]["parameters"]["TrunkOpen"], false);
    EXPECT_EQ(doors(animation[0])["state"], "Open");
    const double halfway = doors(animation[0])["progress"].get<double>();
    // The band of 0.1 to either side allows for the start of the change and for time that moves in
    // whole frames.
    EXPECT_GT(halfway, 0.4) << "half of the one-second clip";
    EXPECT_LT(halfway, 0.6);
    EXPECT_EQ(doors(animation[0])["animating"], true);
    // Progress may run past 1 once the clip has ended, so the check is for at least 1 and not for
    // equality.
    EXPECT_GE(doors(animation[1])["progress"].get<double>(), 1.0);
    EXPECT_EQ(doors(animation[1])["animating"], false);
    // The toggle closes them again.
    EXPECT_EQ(animation[2]["parameters"]["DoorsOpen"], false);
    EXPECT_EQ(doors(animation[2])["state"], "Close");
    EXPECT_GE(doors(animation[2])["progress"].get<double>(), 1.0);

    const auto errors = run.Errors();
    ASSERT_EQ(errors.size(), 3u) << run.stdoutText;
    EXPECT_NE(errors[0]["error"].get<std::string>().find("no parameter 'Sunroof'"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1]["error"].get<std::string>().find("true, false or toggle"), std::string::npos) << errors[1];
    EXPECT_NE(errors[2]["error"].get<std::string>().find("animate needs a parameter"), std::string::npos) << errors[2];
    // The three bad commands were stopped by the simulator, so the module must have logged nothing
    // about them.
    EXPECT_EQ(run.ModuleErrors(), 0u) << run.stderrText;
}

}  // namespace

namespace {
// In a child process: opens the JNI library as the JVM does and reports whether each name is
// among the objects then mapped (bit i set for names[i]).
int MappedAfterLoad(const std::vector<std::string>& names) {
    // The child keeps the library and what it pulls in out of the test process, whose own mappings
    // stay as they were. Each call thus starts from the same state.
    const pid_t child = fork();
    if (child == 0) {
        // _exit skips the exit handlers and stream buffers copied from the parent, which would
        // otherwise run or be written twice. 255 reports a library that did not open.
        if (!dlopen(TALVEX_HOST_LIBRARY, RTLD_LAZY | RTLD_LOCAL)) _exit(255);
        // dl_iterate_phdr takes a plain function pointer, so the lambda cannot capture. The names
        // and the result travel through its void pointer in this struct instead.
        struct Seen {
            const std::vector<std::string>* names;
            int bits = 0;
        } seen{&names};
        dl_iterate_phdr(
            [](dl_phdr_info* info, std::size_t, void* data) {
                auto& s = *static_cast<Seen*>(data);
                const std::string object = info->dlpi_name ? info->dlpi_name : "";
                // Names match as part of the mapped path. The leading slash and the .so ending
                // keep them apart: /libfilament.so is not found in a path ending in
                // /libfilament_utils.so.
                for (std::size_t i = 0; i < s.names->size(); ++i)
                    if (object.find((*s.names)[i]) != std::string::npos) s.bits |= 1 << i;
                // Zero lets the walk go on to the next object; another value would end it early
                // and leave bits unset.
                return 0;
            },
            &seen);
        // An exit status holds eight bits, so the list must stay short: the eighth name would make
        // a full set read as 255, the value for a failed load.
        _exit(seen.bits);
    }
    int status = 0;
    // A failed fork or wait, or a child ended by a signal, gives -1, which no set of bits can
    // equal.
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}
}  // namespace

// Filament's engine and the window-system libraries under it are opened when rendering starts
// (the snapshot tests draw through them); the start-up's own libraries load with the module.
TEST(HostLibraryTest, LoadingTheModuleLeavesFilamentsEngineForRendering) {
    // Bit 0 is the first name, so 0b1100 means that the last two are mapped and the first two are
    // not. A failed load gives 255 and a lost child -1, so neither can pass for the expected
    // result.
    EXPECT_EQ(MappedAfterLoad({"/libfilament.so", "/libX11.so", "/libfilament_utils.so", "/libicuuc.so"}), 0b1100);
}
