/*
 * Defers callbacks and delivers downloaded textures. Each deferral wraps its wait in a small
 * coroutine and hands it to the shared runner through one helper; a frame count of zero or less
 * skips the runner. Both texture entry points share one download path and differ in the object
 * whose lifetime decides whether the callback still fires.
 */
#include "core/TalvexUtils.h"

#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Routine.h"
#include "Engine/Scene.h"
#include "Engine/Time.h"
#include "Net/HttpClient.h"
#include "Render/Image.h"
#include "core/RoutineRunner.h"

namespace Talvex {

namespace {
// With no runner the routine is not started, so its action does not run and nothing is logged.
void Run(Engine::Routine r) {
    if (auto* runner = RoutineRunner::Instance()) runner->StartRoutine(std::move(r));
}
void Call(const std::function<void()>& a) {
    if (a) a();
}

// A PNG or JPEG, decoded on the network worker; the texture is made on the main thread and
// handed to the callback only while `host` is alive.
void Download(const std::string& url, Engine::Handle<Engine::Object> host, TextureCallback callback) {
    Net::HttpClient::Shared().Download<Render::Image>(
        url, [](std::span<const std::uint8_t> body, std::string& error) { return Render::DecodeImage(body, &error); },
        [host, callback = std::move(callback)](Render::Image image) {
            if (host && callback) callback(std::make_unique<Render::Texture2D>(std::move(image)));
        });
}
}  // namespace

void TalvexUtils::DelayedAction(float delay, std::function<void()> action) {
    // The lambda captures nothing on purpose: the closure dies with this statement, while
    // parameters are kept in the coroutine frame across the wait.
    Run([](float d, std::function<void()> a) -> Engine::Routine {
        co_await Engine::WaitForSecondsRealtime(d);
        Call(a);
    }(delay, std::move(action)));
}

void TalvexUtils::GuardedAction(std::function<bool()> guard, std::function<void()> action) {
    Run([](std::function<bool()> g, std::function<void()> a) -> Engine::Routine {
        // Polled from the next frame on, once per frame.
        co_await Engine::WaitForNextFrame();
        // Capturing g by reference holds because it lives in the suspended coroutine's frame. An
        // empty guard counts as already true.
        co_await Engine::WaitUntil([&g] { return !g || g(); });
        Call(a);
    }(std::move(guard), std::move(action)));
}

void TalvexUtils::EOFAction(std::function<void()> action) {
    Run([](std::function<void()> a) -> Engine::Routine {
        co_await Engine::WaitForEndOfFrame();
        Call(a);
    }(std::move(action)));
}

void TalvexUtils::NextFrameAction(std::function<void()> action) {
    Run([](std::function<void()> a) -> Engine::Routine {
        co_await Engine::WaitForNextFrame();
        Call(a);
    }(std::move(action)));
}

void TalvexUtils::FrameDelayAction(int frameCount, std::function<void()> action) {
    // Runs synchronously, before this function returns, and needs no runner.
    if (frameCount <= 0) {
        Call(action);
        return;
    }
    Run([](int n, std::function<void()> a) -> Engine::Routine {
        // A count of 3 resumes three times, so the action runs in the third frame from now.
        for (int i = 0; i < n; ++i) co_await Engine::WaitForNextFrame();
        Call(a);
    }(frameCount, std::move(action)));
}

void TalvexUtils::LoadTextureJpegFromURL(const std::string& url, TextureCallback onLoaded) {
    Engine::GameObject* host = Engine::FindGameObject("Configurator");
    if (!host) {
        Engine::Log::Error("Texture download of " + Net::RedactUrl(url) + " not started: no \"Configurator\" object");
        return;
    }
    Download(url, Engine::Handle<Engine::Object>(host), std::move(onLoaded));
}

void HttpImageDownloader::GetImage(const std::string& url, TextureCallback callback) {
    // Without a runner the handle is empty, so the download is still requested but its result is
    // dropped.
    Download(url, Engine::Handle<Engine::Object>(RoutineRunner::Instance()), std::move(callback));
}

}  // namespace Talvex
