#pragma once
// The module entry: what every host starts. It registers each subsystem's types, messages and
// start hooks, creates the runtime on a content folder and starts the application; after that
// the host steps frames and talks to the configurator through the bridge's messages only.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "Engine/Messages.h"

namespace Engine {
class Runtime;
}

namespace Talvex::Animations {
class TalvexAnimation;
}

namespace Talvex::App {

// Every subsystem's registration, in layer order; the first call does it, later calls nothing.
void RegisterModule();

class TalvexModule {
public:
    // The module on `contentRoot`, started; null (with a log line) when the project settings or
    // the first scene do not load. Only one module runs at a time: starting one ends the last.
    static std::unique_ptr<TalvexModule> Start(const std::string& contentRoot, bool handheld);
    ~TalvexModule();
    TalvexModule(const TalvexModule&) = delete;
    TalvexModule& operator=(const TalvexModule&) = delete;

    void Step(float delta);
    bool IsIdle() const;
    std::uint64_t FrameCount() const;
    Engine::Runtime& Runtime() { return *_runtime; }

    // A host call by name (the bridge's inbound operations), delivered in the next frame.
    void Send(const std::string& object, const std::string& method, Engine::MessageArg arg);

    // The settings' version text, as the bridge reports it; empty without a bridge.
    std::string BridgeVersion() const;
    // Plays the user's pick of a feature as the configurator panel does: a feature the rules make
    // unavailable or hidden is refused. Empty when selected, otherwise why not, as one line.
    std::string SelectFeature(const std::string& featureId);
    // The feature sets of the data document and their features, with availability and price text
    // in the session's language, as one JSON array; empty before the first document.
    std::string FeatureListJson() const;
    // Plays a panel asking for the view whose asset is "Views/<name>": 1 asked (the change may
    // still be dropped while another runs), 0 no such view, -1 no view manager.
    int RequestView(const std::string& name);
    // Plays a back button: 1 asked, -1 no view manager.
    int GoBack();
    // The screen the module sees, in pixels; the screen manager follows it from the next frame.
    void SetScreenSize(int width, int height);
    // What a host tool shows of the running module, as one JSON object.
    std::string StateJson() const;
    // Plays a car animation as a command would: the boolean parameter set to "true" or "false",
    // or inverted with "toggle". Empty when started, otherwise why not, as one line.
    std::string Animate(const std::string& parameter, const std::string& mode);
    // The car's controller: its parameters, and each layer's state and progress, as one JSON object.
    std::string AnimationStateJson() const;
    // Plays a grab on the live orbital camera as the rotate cursor does: the pointer moves by
    // (dx, dy) pixels over `frames` frames with the camera unlocked. Empty when done, else why not.
    std::string Orbit(float dx, float dy, int frames);
    // Plays `notches` of the mouse wheel on the live orbital camera. Empty when done, else why not.
    std::string Zoom(float notches);
    // Pointer input as a user gives it, each followed by one frame (a drag by its frames): "pointer"
    // moves the mouse to (a, b); "press" and "release" the primary button; "drag" presses, moves by
    // (a, b) over c frames and releases; "wheel" turns it a notches; "touch-began", "touch-moved",
    // "touch-ended", "touch-canceled" finger a at (b, c). Empty when played, else why not.
    std::string PointerInput(const std::string& kind, float a, float b, float c);
    // What the pointer is over, the current custom cursor and the system cursor, as one JSON object.
    std::string PointerStateJson() const;
    // Presses the UI element named `element` as a user would: the pointer moves to the centre of
    // its laid-out box, goes down and comes up, a frame each, through the UI's pointer events.
    // Empty when pressed, otherwise why not (no such element, not on screen, covered), as one line.
    std::string Click(const std::string& element);
    // Drags a finger from the centre of the UI element named `element` by `dx` layout pixels over
    // `frames` frames, as a user swipes a strip of tiles. Empty when played, otherwise why not.
    std::string Swipe(const std::string& element, float dx, int frames);
    // The live virtual camera and the engine camera's pose, as one JSON object.
    std::string CameraStateJson() const;

    // Turns rendering on: every frame then draws the main camera at width x height (0 x 0 draws
    // only for snapshots). Until this is called nothing of the renderer exists. False, with one
    // log line, when rendering cannot start (no display).
    bool EnableRendering(int width, int height);
    bool RenderingEnabled() const;
    // What the screen shows (the cameras and the UI), as a PNG file of width x height; turns rendering on when it is
    // off. False, with one log line, when anything fails.
    bool Snapshot(const std::string& path, int width, int height);

private:
    explicit TalvexModule(std::unique_ptr<Engine::Runtime> runtime);
    std::unique_ptr<Engine::Runtime> _runtime;
    // The animations Animate plays, one per parameter and mode, kept for the routines that read them.
    std::map<std::string, std::unique_ptr<Animations::TalvexAnimation>> _hostAnimations;
};

}  // namespace Talvex::App
