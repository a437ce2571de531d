/*
 * Holds the single Registry behind the rig, built on first use; the reset hook assigns a fresh
 * value in place, so references from Rig() stay valid.
 */
#include "Registry.h"

#include "Engine/Statics.h"

namespace CamRig::Detail {

Registry& Rig() {
    static Registry registry;
    static const bool registered = [] {
        Engine::Statics::Register([] { registry = Registry{}; });
        return true;
    }();
    (void)registered;
    return registry;
}

}  // namespace CamRig::Detail

namespace CamRig {

void SetBlendOverride(BlendOverride hook) { Detail::Rig().blendOverride = std::move(hook); }
const BlendOverride& GetBlendOverride() { return Detail::Rig().blendOverride; }

}  // namespace CamRig
