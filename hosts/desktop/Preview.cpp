// The desktop preview: the configurator on a content folder in a window, with a built-in host
// that answers the module as the host simulator does. Keys cycle paint (P), wheels (W) and
// trims (T), with Shift backwards; dragging with the mouse orbits the camera, the wheel zooms;
// S writes a snapshot, Escape quits.
//   talvex-preview [--content DIR] [--data FILE] [--width W --height H]
//                  [--frames N [--press KEYS] --snapshot FILE.png]
#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "Engine/Log.h"
#include "PreviewSession.h"
#include "Render/Camera.h"
#include "Render/RenderSystem.h"

namespace {

constexpr const char* Usage =
    "usage: talvex-preview [options]\n"
    "\n"
    "The configurator in a window, on the sample content, answered by a built-in host.\n"
    "  P / Shift+P   next / previous paint      W / Shift+W   wheels\n"
    "  T / Shift+T   trims                      mouse drag    orbit the camera, wheel: zoom\n"
    "  S             snapshot to preview.png    Escape        quit\n"
    "\n"
    "options:\n"
    "  --content DIR      content folder (default: content)\n"
    "  --data FILE        data document for onRequestData (default: hosts/samples/data-nb-NO.json)\n"
    "  --width W --height H  window size (default 1280 x 720)\n"
    "  --frames N         run N frames (after the start-up), then exit: for tests under Xvfb\n"
    "  --press KEYS       with --frames: press these keys (p, P, w, W, t, T) one a frame first\n"
    "  --snapshot FILE    with --frames: write what the main camera sees at the end\n"
    "  --help             this text\n";

constexpr float MaxFrameSeconds = 0.1f;  // a stall is not played as a jump in time
// At the 1/60 s step used for the start-up this is 1200 / 60 = 20 seconds of module time.
constexpr int StartFrameLimit = 1200;

struct Options {
    std::string content = "content";
    std::string data = "hosts/samples/data-nb-NO.json";
    int width = 1280;
    int height = 720;
    // Parse also reads a negative value as "--frames not given"; the option itself accepts only
    // numbers above 0.
    int frames = -1;  // run until closed
    std::string press;
    std::string snapshot;
};

// 0 to go on, else the exit status.
int Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        // Reads the next argument as a whole number from 1 to MaxCaptureSide * 256 and steps i
        // past it only on success. hasValue must be tested before *end, because end is still null
        // when there is no value. "12x" fails since parsing stops at the x, and an empty argument
        // fails as 0.
        auto number = [&](int& out) {
            char* end = nullptr;
            const long v = hasValue ? std::strtol(argv[i + 1], &end, 10) : 0;
            if (!hasValue || *end != '\0' || v <= 0 || v > Render::MaxCaptureSide * 256) return false;
            out = static_cast<int>(v);
            ++i;
            return true;
        };
        if (a == "--help" || a == "-h") {
            std::fputs(Usage, stdout);
            // A negative status makes main exit with 0, since 0 itself means go on.
            return -1;
        } else if ((a == "--content" || a == "--data" || a == "--press" || a == "--snapshot") && hasValue) {
            // Without a value the chain falls through to the incomplete-option message. The value
            // is taken as it stands, so "--content --help" names a folder called "--help".
            std::string& target = a == "--content" ? o.content : a == "--data" ? o.data : a == "--press" ? o.press : o.snapshot;
            target = argv[++i];
        } else if (a == "--width" || a == "--height" || a == "--frames") {
            int& target = a == "--width" ? o.width : a == "--height" ? o.height : o.frames;
            // The lambda's cap is the loose one meant for frame counts; a window side must also
            // stay within MaxCaptureSide. A refused number may already be in target, but the run
            // ends here.
            if (!number(target) || ((a != "--frames") && target > Render::MaxCaptureSide)) {
                std::fprintf(stderr, "talvex-preview: %s needs a whole number above 0 (see --help)\n", a.c_str());
                return 2;
            }
        } else {
            std::fprintf(stderr, "talvex-preview: unknown or incomplete option %s (see --help)\n", a.c_str());
            return 2;
        }
    }
    // Checked after the loop so that the options may come in any order.
    if ((!o.press.empty() || !o.snapshot.empty()) && o.frames < 0) {
        std::fputs("talvex-preview: --press and --snapshot go with --frames N (see --help)\n", stderr);
        return 2;
    }
    return 0;
}

// Case carries the direction: 'p' steps the paint forwards, 'P' backwards. The result says only
// whether the key is known, so it is true even when Cycle finds nothing to select. The casts are
// needed because the character functions are undefined for negative char values.
bool Key(Preview::PreviewSession& session, char key) {
    const int step = std::isupper(static_cast<unsigned char>(key)) ? -1 : 1;
    switch (std::tolower(static_cast<unsigned char>(key))) {
        case 'p': session.Cycle("color", step); return true;
        case 'w': session.Cycle("wheels", step); return true;
        case 't': session.Cycle("trim", step); return true;
        default: return false;
    }
}

class Window {
public:
    // Undoes Open in reverse, since the texture belongs to the renderer and the renderer to the
    // window. Each part is tested because Open may have stopped halfway.
    ~Window() {
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        if (started_) SDL_Quit();
    }
    bool Open(int width, int height) {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return Fail("SDL did not start");
        started_ = true;
        window_ = SDL_CreateWindow("Talvex preview", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   SDL_WINDOW_RESIZABLE);
        if (!window_) return Fail("no window");
        // Filament draws with its own GL context; the window only shows its pixels.
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) return Fail("no renderer for the window");
        return true;
    }
    void Size(int& width, int& height) const { SDL_GetWindowSize(window_, &width, &height); }
    void Show(const Render::Image& image) {
        // The texture has the picture's size, so a resized window needs a new one; otherwise it is
        // reused from frame to frame. When creation fails texture_ stays null, this picture is
        // skipped and the next call tries again.
        if (!texture_ || textureWidth_ != image.width || textureHeight_ != image.height) {
            if (texture_) SDL_DestroyTexture(texture_);
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, image.width,
                                         image.height);
            textureWidth_ = image.width;
            textureHeight_ = image.height;
        }
        if (!texture_) return;
        // Rows are taken as tightly packed, four bytes to a pixel: a row of 1280 pixels is 5120
        // bytes.
        SDL_UpdateTexture(texture_, nullptr, image.pixels.data(), image.width * 4);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    }

private:
    static bool Fail(const char* what) {
        Engine::Log::Error(std::string("Preview: ") + what + " (" + SDL_GetError() + ")");
        return false;
    }
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0, textureHeight_ = 0;
    bool started_ = false;
};

// One frame's picture in the window; false when nothing could be drawn.
bool Draw(Render::RenderSystem& render, Window& window) {
    int w = 0, h = 0;
    window.Size(w, h);
    w = std::clamp(w, 1, Render::MaxCaptureSide);
    h = std::clamp(h, 1, Render::MaxCaptureSide);
    auto image = render.Capture(Render::Camera::Main(), w, h);
    if (!image) return false;
    window.Show(*image);
    return true;
}

// The window's events since the last frame; false when the user closes the preview.
bool HandleEvents(Preview::PreviewSession& session, bool& dragging) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: return false;
            case SDL_KEYDOWN: {
                const SDL_Keycode k = e.key.keysym.sym;
                if (k == SDLK_ESCAPE) return false;
                if (k == SDLK_s) {
                    if (session.Module().Snapshot("preview.png", 1920, 1080))
                        std::fputs("talvex-preview: wrote preview.png\n", stderr);
                } else if (k == SDLK_p || k == SDLK_w || k == SDLK_t) {
                    // SDL's key codes for letters are their lower-case ASCII values whether Shift
                    // is held or not, so the shift state is turned into the upper-case letter that
                    // Key expects.
                    const char c = static_cast<char>(k);
                    Key(session, (e.key.keysym.mod & KMOD_SHIFT) ? static_cast<char>(std::toupper(c)) : c);
                }
                break;
            }
            // Only the left button starts or ends a drag; pressing or releasing another one leaves
            // the state as it is. The flag lives in main because a drag spans many frames.
            case SDL_MOUSEBUTTONDOWN: dragging = dragging || e.button.button == SDL_BUTTON_LEFT; break;
            case SDL_MOUSEBUTTONUP: dragging = dragging && e.button.button != SDL_BUTTON_LEFT; break;
            case SDL_MOUSEMOTION:
                if (dragging) session.Drag(static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel));
                break;
            case SDL_MOUSEWHEEL: session.Zoom(static_cast<float>(e.wheel.y)); break;
            default: break;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (const int status = Parse(argc, argv, o)) return status < 0 ? 0 : status;

    std::ifstream in(o.data, std::ios::binary);
    if (!in.is_open()) {
        std::fprintf(stderr, "talvex-preview: cannot read the data document %s\n", o.data.c_str());
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    auto session = Preview::PreviewSession::Start(o.content, text.str());
    if (!session) return 1;
    // Set after Start, so calls the module makes while starting are not printed.
    session->Host().Print = [](const std::string& line) { std::printf("%s\n", line.c_str()); };

    // The renderer first: Mesa takes its settings from the first GL user in the process.
    if (!session->Module().EnableRendering(0, 0)) return 1;
    // Declared after session, so it is destroyed first and the window closes before the module
    // ends, on the early returns too.
    Window window;
    if (!window.Open(o.width, o.height)) return 1;
    auto* render = Render::RenderSystem::Get();
    if (!session->StepUntilReady(1.0f / 60, StartFrameLimit)) {
        std::fputs("talvex-preview: the configurator did not get ready (no onOrbixReady)\n", stderr);
        return 1;
    }

    bool dragging = false;
    // Taken after the start-up, so that time does not count towards the first frame.
    auto last = std::chrono::steady_clock::now();
    for (int frame = 0; o.frames < 0 || frame < o.frames; ++frame) {
        // One key a frame, from the first on: "--frames 2 --press pwT" presses p and w and never
        // reaches T. An unknown key is reported and its frame runs as usual.
        if (frame < static_cast<int>(o.press.size()) && !Key(*session, o.press[frame]))
            std::fprintf(stderr, "talvex-preview: --press: no key '%c'\n", o.press[frame]);
        if (!HandleEvents(*session, dragging)) break;
        const auto now = std::chrono::steady_clock::now();
        // Test runs step the fixed frame time so they do the same every time.
        const float delta =
            o.frames >= 0 ? 1.0f / 60 : std::min(std::chrono::duration<float>(now - last).count(), MaxFrameSeconds);
        last = now;
        session->Step(delta);
        if (!Draw(*render, window)) return 1;
    }
    // Also reached when the user closed the window early. The picture has the size from the
    // options, not that of a window resized since.
    if (!o.snapshot.empty() && !session->Module().Snapshot(o.snapshot, o.width, o.height)) return 1;
    return 0;
}
