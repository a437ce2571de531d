#include "Engine/Statics.h"

#include <vector>

namespace Engine::Statics {
namespace {
std::vector<std::function<void()>>& Resets() {
    static std::vector<std::function<void()>> r;
    return r;
}
}  // namespace
void Register(std::function<void()> reset) { Resets().push_back(std::move(reset)); }
void ResetAll() {
    // A reset may register further statics (first use of a lazy static): index, don't iterate.
    auto& r = Resets();
    for (std::size_t i = 0; i < r.size(); ++i) r[i]();
}
}  // namespace Engine::Statics
