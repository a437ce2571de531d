#include "core/TalvexConstants.h"

#include "Engine/Log.h"
#include "Engine/Resources.h"
#include "Engine/Statics.h"

namespace Talvex {

namespace {
struct State {
    Engine::Handle<TalvexConstantsData> constants;
    bool isInit = false;
};
State& S() {
    static State s;
    static bool registered = (Engine::Statics::Register([] { s = State{}; }), true);
    (void)registered;
    return s;
}
}  // namespace

TalvexConstantsData* TalvexConstants::Constants() {
    // One load per runtime: a missing or broken asset is reported once, not on every read.
    if (!S().isInit) Init();
    return S().constants.Get();
}

void TalvexConstants::Init() {
    auto* loaded = Engine::Resources::Load<TalvexConstantsData>("Data/Constants");
    if (!loaded) Engine::Log::Error("Settings asset \"Data/Constants\" is missing or not a TalvexConstantsData");
    S().constants = loaded;
    S().isInit = true;
}

bool TalvexConstants::IsInit() { return S().isInit; }

}  // namespace Talvex
