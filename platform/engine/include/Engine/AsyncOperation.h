#pragma once
#include <functional>
#include <memory>
#include <vector>

namespace Engine {

// Work that finishes on a later frame (scene loads, unloads, asset release).
// Routines can await it; callbacks run on the main thread when it completes.
class AsyncOperation {
public:
    bool IsDone() const { return done_; }
    float Progress() const { return done_ ? 1.0f : progress_; }
    // Runs at completion, or at once when already complete.
    void OnCompleted(std::function<void(AsyncOperation&)> callback);

    // For producers.
    void SetProgress(float p) { progress_ = p; }
    void Complete();

private:
    bool done_ = false;
    float progress_ = 0.0f;
    std::vector<std::function<void(AsyncOperation&)>> callbacks_;
};

using AsyncOperationPtr = std::shared_ptr<AsyncOperation>;

}  // namespace Engine
