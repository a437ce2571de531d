#pragma once
#include "Engine/Component.h"

namespace Talvex {
// A component whose loading must finish before the application announces readiness.
class TalvexLoader : public Engine::Component {
public:
    void Awake() override;
    virtual bool IsDone() const = 0;

protected:
    virtual void DoSpawn() {}
};
}  // namespace Talvex
