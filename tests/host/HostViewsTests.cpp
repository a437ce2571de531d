// The views through the Java host simulator: the first view and the history in `state`, view
// requests and back as a panel would make them, and the language change's view steps.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Wraps a string in single quotes so the shell takes it as one literal word. A quote inside the
// string closes the quoting, adds an escaped quote and opens it again, so a'b becomes 'a'\''b'.
std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Returns the whole file byte for byte. A file that cannot be opened gives an empty string rather
// than an error.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// What one simulator run left behind. `lines` holds just the output lines that parsed as JSON, so
// an index into it is not a line number in `stdoutText`.
struct SimRun {
    int exitCode = -1;
    std::vector<json> lines;
    std::string stdoutText, stderrText;

    // Keeps output order, so the tests can match states[0] to the script's first `state` command,
    // states[1] to the second, and so on.
    std::vector<json> States() const {
        std::vector<json> out;
        for (const auto& l : lines)
            if (l.contains("state")) out.push_back(l["state"]);
        return out;
    }
    // Index of the first line at or after `from` that is the message `name`.
    std::optional<std::size_t> FindMsg(const std::string& name, std::size_t from = 0) const {
        // value() needs each line to be a JSON object and gives "" where there is no "msg" key, so
        // such a line never matches a non-empty name.
        for (std::size_t i = from; i < lines.size(); ++i)
            if (lines[i].value("msg", "") == name) return i;
        return std::nullopt;
    }
    std::size_t ModuleErrors() const {
        std::size_t n = 0;
        std::istringstream in(stderrText);
        // rfind with position 0 is a starts-with test, so "[error]" further along a line does not
        // count. The bool adds 0 or 1.
        for (std::string line; std::getline(in, line);) n += line.rfind("[error]", 0) == 0;
        return n;
    }
};

class HostViews : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        // The test name and the process id keep tests that run in parallel out of each other's
        // files. The id can come round again, so leftovers are removed before the directory is
        // created.
        dir = fs::temp_directory_path() /
              ("talvex-host-views-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
               std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        // After a failure the script and both output files stay on disk for inspection.
        if (!HasFailure()) fs::remove_all(dir);
    }

    // Writes the script to the test's directory, runs the launcher on it until it ends, then reads
    // the captured output back. The files have fixed names, so a second call in the same test
    // overwrites the first one's.
    SimRun Simulate(const std::string& script, const std::vector<std::string>& options) {
        // The temporary stream closes at the end of this statement, which puts the script on disk
        // before the launcher starts.
        std::ofstream(dir / "script.txt", std::ios::binary) << script;
        std::string cmd = Quote(TALVEX_HOST_LAUNCHER) + " --content " + Quote(TALVEX_CONTENT_DIR);
        for (const auto& o : options) cmd += " " + Quote(o);
        // Standard input is empty, so the run cannot wait for a terminal. The two outputs go to
        // separate files, which keeps error lines out of the JSON that is parsed below.
        cmd += " --script " + Quote((dir / "script.txt").string()) + " </dev/null >" + Quote((dir / "out.txt").string()) +
               " 2>" + Quote((dir / "err.txt").string());
        SimRun run;
        const int status = std::system(cmd.c_str());
        // system() returns a wait status, not an exit code. If the shell did not exit normally,
        // the result is -1, which fails the tests' check for 0.
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.stdoutText = ReadFile(dir / "out.txt");
        run.stderrText = ReadFile(dir / "err.txt");
        std::istringstream in(run.stdoutText);
        for (std::string line; std::getline(in, line);) {
            // With exceptions turned off, a line that is not JSON comes back as discarded and is
            // skipped. It can still be read in `stdoutText`, which the failure messages print.
            auto j = json::parse(line, nullptr, false);
            if (!j.is_discarded()) run.lines.push_back(std::move(j));
        }
        return run;
    }
};

std::string Sample(const std::string& locale) { return (fs::path(TALVEX_SAMPLES_DIR) / ("data-" + locale + ".json")).string(); }

TEST_F(HostViews, StateShowsTheFirstViewTheHistoryAndTheScreensModes) {
    // The second `state` is taken with the summary open. The third follows both the back and the
    // unknown view, so one answer covers both. The last wait is 3 seconds rather than 1 because
    // the camera blend has to finish.
    const SimRun run = Simulate(
        "seconds 1\n"
        "state\n"
        "view view-config-trim\n"
        "seconds 1\n"
        "view view-summary\n"
        "seconds 1\n"
        "state\n"
        "back\n"
        "seconds 1\n"
        "view view-does-not-exist\n"
        "state\n"
        "view view-config-interior\n"
        "seconds 3\n"
        "state\n",
        {"--data", Sample("en-US"), "--width", "800", "--height", "1200", "--touch"});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const auto states = run.States();
    // An ASSERT, because the indexing below would run past the end if a state were missing.
    ASSERT_EQ(states.size(), 4u) << run.stdoutText;
    EXPECT_EQ(states[0]["view"], "view-main");
    // The splash view is the first view the start-up shows; it was left for the main view.
    EXPECT_EQ(states[0]["history"], json::array({"view-splash", "view-main"}));
    EXPECT_EQ(states[0]["changingView"], false);
    EXPECT_EQ(states[0]["screen"]["width"], 800);
    EXPECT_EQ(states[0]["screen"]["height"], 1200);
    EXPECT_EQ(states[0]["screen"]["widthState"], "NARROW") << "a touch screen is the break points' mobile class";
    EXPECT_EQ(states[0]["screen"]["interactionMode"], "Touch");
    EXPECT_EQ(states[0]["screen"]["alternateMode"], "Default");

    EXPECT_EQ(states[1]["view"], "view-summary") << "the summary opens over the step";
    EXPECT_EQ(states[1]["history"], json::array({"view-splash", "view-main", "view-config-trim", "view-summary"}));
    EXPECT_EQ(states[2]["view"], "view-config-trim") << "back closed it; the unknown view changed nothing";
    // Going back drops the entry it leaves: the history had four entries with the summary open and
    // has three now.
    EXPECT_EQ(states[2]["history"], json::array({"view-splash", "view-main", "view-config-trim"}));
    // The steps show the orbit; the interior step's camera is live once its blend is over.
    std::vector<json> cameras;
    for (const auto& l : run.lines)
        if (l.contains("camera")) cameras.push_back(l["camera"]);
    // Four camera lines for four `state` commands, so cameras[n] is read together with states[n].
    ASSERT_EQ(cameras.size(), 4u);
    EXPECT_EQ(cameras[2]["live"], "VCam Exterior");
    EXPECT_EQ(states[3]["view"], "view-config-interior");
    EXPECT_EQ(states[3]["changingView"], false);
    EXPECT_EQ(cameras[3]["live"], "VCam Cabin");
    EXPECT_EQ(run.ModuleErrors(), 1u) << "one line for the view that does not exist: " << run.stderrText;
}

// `click` presses a UI element as a user would: the phone's close button of a step goes back;
// an element under the fading splash screen, not on screen or not there is one error line and
// changes nothing.
TEST_F(HostViews, ClickPressesAUIElementAndSaysWhyWhenItCannot) {
    const SimRun run = Simulate(
        "click main-mobile\n"
        "seconds 2\n"
        "click touch-button-close\n"
        "view view-config-trim\n"
        "seconds 1\n"
        "click touch-button-close\n"
        "seconds 1\n"
        "click no-such-element\n"
        "state\n",
        // A phone held upright: in landscape the phone has views of its own.
        {"--data", Sample("en-US"), "--width", "1080", "--height", "1920"});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    std::vector<std::string> errors;
    for (const auto& l : run.lines)
        if (l.contains("error") && !l.contains("from")) errors.push_back(l["error"]);
    ASSERT_EQ(errors.size(), 3u) << run.stdoutText;
    EXPECT_NE(errors[0].find("'main-mobile' is covered by 'splash"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("'touch-button-close' is not on screen"), std::string::npos) << errors[1];
    EXPECT_NE(errors[2].find("no element 'no-such-element'"), std::string::npos) << errors[2];
    const auto states = run.States();
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0]["view"], "view-main") << "the close button took the step back to the main view";
    EXPECT_EQ(states[0]["history"], json::array({"view-splash", "view-main"}));
}

TEST_F(HostViews, TheTutorialsFirstStepWhenTheDocumentAsksForIt) {
    // Apart from the sample document this is the plain start-up; with the en-US sample the same
    // start ends in view-main.
    const SimRun run = Simulate("seconds 1\nstate\n", {"--data", Sample("nb-NO")});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const auto states = run.States();
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0]["view"], "view-tutorial-touch-1") << "the Android host is a touch platform";
}

TEST_F(HostViews, ALanguageChangeClosesTheSummaryReturnsToTheMainViewAndAsksForTheConfiguration) {
    const SimRun run = Simulate(
        "seconds 1\n"
        "view view-config-color\n"
        "seconds 1\n"
        "view view-summary\n"
        "seconds 1\n"
        "state\n"
        "InitNewLocale @" + Sample("sv-SE") + "\n"
        "seconds 2\n"
        "state\n",
        {"--data", Sample("en-US"), "--width", "1080", "--height", "1920"});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const auto states = run.States();
    ASSERT_EQ(states.size(), 2u) << run.stdoutText;
    EXPECT_EQ(states[0]["view"], "view-summary");
    EXPECT_EQ(states[1]["view"], "view-main");
    EXPECT_EQ(states[1]["locale"], "sv-SE");
    EXPECT_EQ(states[1]["changingView"], false);
    // Closing the summary went back to the step, then the change returned to the main view.
    EXPECT_EQ(states[1]["history"], json::array({"view-splash", "view-main", "view-config-color", "view-main"}));

    std::size_t localeCall = 0;
    for (std::size_t i = 0; i < run.lines.size(); ++i)
        if (run.lines[i].value("host", "") == "InitNewLocale") localeCall = i;
    ASSERT_GT(localeCall, 0u);
    const auto request = run.FindMsg("onRequestConfiguration", localeCall);
    ASSERT_TRUE(request) << run.stdoutText;
    EXPECT_EQ(run.ModuleErrors(), 0u) << run.stderrText;
}

}  // namespace

// Each view's command setup on the real scene: the step's enter list hides the summary backdrop,
// waits, then shows the stage; the summary's lists show and hide the backdrop; leaving the step
// hides the stage.
TEST_F(HostViews, ViewCommandListsSwitchTheScenesPropsOnEnterAndLeave) {
    // The `state` after 0.35 seconds falls inside the enter list's wait, and the next one, a
    // second later, falls after it. A longer first wait could miss the moment when the stage is
    // still hidden.
    const SimRun run = Simulate(
        "seconds 1\n"
        "state\n"
        "view view-config-color\n"
        "seconds 0.35\n"
        "state\n"
        "seconds 1\n"
        "state\n"
        "view view-summary\n"
        "seconds 1\n"
        "state\n"
        "back\n"
        "seconds 1\n"
        "state\n"
        "view view-main\n"
        "seconds 1\n"
        "state\n",
        {"--data", Sample("en-US"), "--width", "800", "--height", "1200", "--touch"});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const auto states = run.States();
    ASSERT_EQ(states.size(), 6u) << run.stdoutText;
    // Gives the stage first and the backdrop second. A prop missing from the answer reads as
    // shown, so an expected false holds just when the simulator really reports it hidden.
    auto props = [&](std::size_t i) {
        return std::make_pair(states[i]["instances"].value("ConfigStage", true), states[i]["instances"].value("SummaryBackdrop", true));
    };
    EXPECT_EQ(states[0]["view"], "view-main");
    EXPECT_EQ(props(0), std::make_pair(false, false)) << "created hidden at start-up, kept hidden by the main view";
    EXPECT_EQ(states[1]["view"], "view-config-color");
    EXPECT_EQ(props(1), std::make_pair(false, false)) << "the enter list is still in its settle wait";
    EXPECT_EQ(props(2), std::make_pair(true, false)) << "then it showed the stage";
    EXPECT_EQ(states[3]["view"], "view-summary");
    EXPECT_EQ(props(3), std::make_pair(true, true)) << "the summary opens over the step, which stays entered";
    EXPECT_EQ(props(4), std::make_pair(true, false)) << "closing the summary ran its leave list";
    EXPECT_EQ(states[5]["view"], "view-main");
    EXPECT_EQ(props(5), std::make_pair(false, false)) << "leaving the step ran its leave list";
    EXPECT_EQ(run.ModuleErrors(), 0u) << run.stderrText;
}

namespace {

// The digits of a price text ("549 900 kr", "$61,740"): what the screen says, to hold against
// the host's total.
std::string Digits(const std::string& text) {
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9') digits += c;
    return digits;
}

struct Configure {
    const char* locale;
    const char* trimGesture;  // the market's default trim is not the same everywhere
    const char* wheelsSwipe;
    const char* interiorSwipe;
};

}  // namespace

// A buyer configures a car on a phone with taps and swipes only: from the main view into the trim
// step, a trim, a paint swiped to, wheels and an interior, each step reached from the steps'
// menu; after each pick the total on screen is the total the host was just sent; then the summary
// and "reserve", whose "onClickID" carries the car the host last heard of.
TEST_F(HostViews, ABuyerConfiguresACarByTapsAndSwipesAndReservesIt) {
    for (const Configure& c : {Configure{"en-US", "swipe carousel-trim 296", "-148", "148"},
                               Configure{"sv-SE", "click trim-t2", "-148", "-148"}}) {
        SCOPED_TRACE(c.locale);
        const std::string script = std::string("seconds 3\nclick trim-icon\nseconds 3\n") + c.trimGesture +
                                   "\nseconds 2\nstate\n"
                                   "click step-menu-color\nseconds 3\nswipe carousel-color -136\nseconds 2\nstate\n"
                                   "click step-menu-wheels\nseconds 3\nswipe carousel-wheels " + c.wheelsSwipe +
                                   "\nseconds 2\nstate\n"
                                   "click step-menu-interior\nseconds 3\nswipe carousel-interior " + c.interiorSwipe +
                                   "\nseconds 2\nstate\n"
                                   "click show-summary-button\nseconds 3\nclick reserve-button\nseconds 1\nstate\n";
        const SimRun run = Simulate(script, {"--data", Sample(c.locale), "--width", "1080", "--height", "2340", "--full"});
        ASSERT_EQ(run.exitCode, 0) << run.stderrText;
        for (const auto& l : run.lines) EXPECT_FALSE(l.contains("error")) << l;

        // Each state follows one pick: the host's newest total is the one on screen.
        std::vector<std::string> sent;
        std::vector<std::string> steps = {"view-config-trim", "view-config-color", "view-config-wheels", "view-config-interior"};
        std::size_t picks = 0;
        std::string clicked;
        for (const auto& l : run.lines) {
            if (l.value("msg", "") == "onUpdateConfig") sent.push_back(l["args"][0]);
            if (l.value("msg", "") == "onClickID") clicked = l["args"][0].get<std::string>() + "|" + l["args"][1].get<std::string>();
            if (!l.contains("state") || picks >= steps.size()) continue;
            const json& state = l["state"]["configurator"];
            ASSERT_EQ(state["step"], steps[picks]) << l;
            ASSERT_EQ(sent.size(), picks + 2) << "the start's car, then one per pick";
            const json car = json::parse(sent.back());
            ASSERT_TRUE(state["prices"]["total"].is_string()) << state;
            EXPECT_EQ(Digits(state["prices"]["total"]), Digits(car["totalPrice"].get<std::string>())) << state;
            EXPECT_NE(sent.back(), sent[sent.size() - 2]) << "the pick changed the car";
            ++picks;
        }
        EXPECT_EQ(picks, 4u);
        const auto states = run.States();
        ASSERT_FALSE(states.empty());
        EXPECT_EQ(states.back()["view"], "view-summary");
        EXPECT_EQ(clicked, "reserve-button|" + sent.back()) << "reserve hands over the car the host last heard of";
    }
}
