#pragma once
// Deferred actions hosted by the shared RoutineRunner, and texture downloads.
#include <functional>
#include <memory>
#include <string>

#include "Render/Texture2D.h"

namespace Talvex {

using TextureCallback = std::function<void(std::unique_ptr<Render::Texture2D>)>;

class TalvexUtils {
public:
    // After `delay` seconds of real time (the time scale does not apply).
    static void DelayedAction(float delay, std::function<void()> action);
    // In the first frame in which `guard` holds (polled once per frame).
    static void GuardedAction(std::function<bool()> guard, std::function<void()> action);
    // At the end of the current frame, after rendering.
    static void EOFAction(std::function<void()> action);
    // One frame later.
    static void NextFrameAction(std::function<void()> action);
    // After `frameCount` frames; at once when it is 0 or less.
    static void FrameDelayAction(int frameCount, std::function<void()> action);

    // Downloads a PNG or JPEG on behalf of the product framework's "Configurator"
    // object; calls back only on success, and only while that object lives.
    static void LoadTextureJpegFromURL(const std::string& url, TextureCallback onLoaded);
};

class HttpImageDownloader {
public:
    // Calls back with the image on success, only while the RoutineRunner lives; otherwise nothing.
    static void GetImage(const std::string& url, TextureCallback callback);
};

}  // namespace Talvex
