#pragma once
// The rig's static state: live cameras, brains, the activation counter and the
// blend override. Reset with every runtime.
#include <cstdint>
#include <vector>

#include "CamRig/Brain.h"

namespace CamRig {
class VirtualCamera;
}

namespace CamRig::Detail {

struct Registry {
    std::vector<VirtualCamera*> live;  // enabled cameras on active objects
    std::vector<Brain*> brains;        // awake brains, enabled or not
    std::uint64_t activations = 0;
    BlendOverride blendOverride;
};

Registry& Rig();

}  // namespace CamRig::Detail
