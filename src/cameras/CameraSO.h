#pragma once
// Camera identity: camera setups, the transition rules and the view camera compare cameras by
// this reference. It carries no fields.
#include "Engine/Asset.h"

namespace Talvex::Cameras {

class CameraSO : public Engine::Asset {
public:
    template <class V>
    void Visit(V& v) {
        Engine::Asset::Visit(v);
    }
};

}  // namespace Talvex::Cameras
