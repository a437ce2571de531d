/*
 * Runs completion callbacks, at once if the operation is already done.
 */
#include "Engine/AsyncOperation.h"

namespace Engine {
void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> callback) {
    if (done_) callback(*this);
    else callbacks_.push_back(std::move(callback));
}
void AsyncOperation::Complete() {
    if (done_) return;
    done_ = true;
    // Moved out first, so callbacks cannot alter the loop's list.
    auto cbs = std::move(callbacks_);
    for (auto& cb : cbs) cb(*this);
}
}  // namespace Engine
