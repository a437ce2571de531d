#pragma once
// Lets bound events in content play a car animation ("PlayAnimation" with the asset's path).
#include <string>

#include "Engine/Asset.h"

namespace Talvex::Animations {

class TalvexAnimation;

class TalvexAnimationManagerSO : public Engine::Asset {
public:
    void PlayAnimation(const TalvexAnimation* animation) const;
    // The bound-call form: the animation asset by its resource path.
    void PlayAnimationByPath(const std::string& path);

    template <class V>
    void Visit(V& v) {
        Engine::Asset::Visit(v);
    }
};

}  // namespace Talvex::Animations
