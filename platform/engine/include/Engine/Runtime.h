#pragma once
// The runtime: scenes, frame loop, time, routines, inbound messages, deferred
// destruction. One runtime is current at a time; creating and destroying it
// resets every registered static, so each test and each restart starts clean.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Engine {

// The fixed phases of one frame, in order.
enum class Phase : std::uint8_t {
    Idle,
    Messages,     // inbound host messages, main-thread posts, scene loads
    Update,       // Start, then Update
    Routines,     // routines resumed by time, frame, predicate or operation
    Tweens,
    LateUpdate,
    Render,
    EndOfFrame,   // end-of-frame routines
    Destroy,      // deferred destruction
};

struct RuntimeOptions {
    std::filesystem::path contentRoot;
    // A pack of the content root's JSON files (Engine/ContentPack.h), read in their place while
    // it matches the folder; none when empty.
    std::filesystem::path contentPack{};
    // Display refresh used by the wall-clock driver for vertical sync.
    int displayRefreshRate = 60;
};

struct QualitySettings {
    int vSyncCount = 0;        // vertical blanks per frame; 0 = off
    int targetFrameRate = -1;  // -1 = the platform's default
};

// content/Project.json: the first scene and the project settings.
struct ProjectSettings {
    std::string firstScene;
    int targetFrameRate = -1;
    int referenceWidth = 1920, referenceHeight = 1080;
    // "layers": {"Car": 8, ...}: the project's layer names (Engine/Layers.h), named at start.
    std::vector<std::pair<std::string, int>> layers;
    // "prefetchModels": ["Models/Car.glb", ...]: model files (under the content root) that the
    // first screens show. Their preparation starts before the first scene loads, so it runs
    // while the scene is read instead of holding up the frame that spawns them.
    std::vector<std::string> prefetchModels;
};
// Reads the project file of a content root; nothing (and one log line) when it is
// missing or names no first scene.
std::optional<ProjectSettings> ReadProjectSettings(const std::filesystem::path& contentRoot);

// What the platform reports; a host sets it at start.
struct PlatformInfo {
    bool isHandheld = false;   // phone or tablet
    int screenWidth = 1920;
    int screenHeight = 1080;
    float dpi = 96.0f;
};

class Runtime {
public:
    explicit Runtime(RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime* Current();

    // Runs the start hooks around loading the first scene.
    bool StartApplication(const std::string& firstScene);
    // The same with the first scene and frame rate of the content's Project.json.
    bool StartApplication();

    // One frame of `delta` seconds (the manual clock).
    void Step(float delta);
    void StepFrames(int frames, float delta = 1.0f / 60.0f);
    // Steps frames of `delta` until `seconds` of real time have passed.
    void StepSeconds(double seconds, float delta = 1.0f / 60.0f);

    Phase CurrentPhase() const;
    bool IsStepping() const { return CurrentPhase() != Phase::Idle; }
    // True when nothing is queued for the next frame and no routine waits on frames or time.
    bool IsIdle() const;

    // A callback run every frame in a phase: after the inbound messages (Messages), in the
    // hook-only Tweens and Render phases, or after the end-of-frame routines (EndOfFrame).
    std::uint64_t AddPhaseHook(Phase phase, std::function<void()> hook);
    void RemovePhaseHook(std::uint64_t id);

    const std::filesystem::path& ContentRoot() const;
    QualitySettings& Quality();
    PlatformInfo& Platform();
    int DisplayRefreshRate() const;
    // The project file StartApplication read; defaults before that (or without a project file).
    const ProjectSettings& Project() const;

    struct Impl;
    Impl& GetImpl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

// Hooks of the application start, registered once per process (like start-up
// attributes on static methods) and run by every StartApplication.
namespace Application {
void AddBeforeFirstSceneHook(std::function<void()> hook);
void AddAfterFirstSceneHook(std::function<void()> hook);
// Runs at the end of every runtime's creation: modules attach their per-frame work here.
void AddRuntimeCreatedHook(std::function<void(Runtime&)> hook);
}  // namespace Application

// Drives a runtime from the wall clock, honouring vertical sync and the target frame rate.
class WallClockDriver {
public:
    explicit WallClockDriver(Runtime& runtime) : runtime_(runtime) {}
    // Seconds between frames for the current quality settings.
    static double FrameInterval(const QualitySettings& quality, int displayRefreshRate);
    // Steps frames in real time until `keepRunning` returns false.
    void Run(const std::function<bool()>& keepRunning);

private:
    Runtime& runtime_;
};

}  // namespace Engine
