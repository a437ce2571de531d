#include "app/PlatformRegistration.h"

#include "Anim/Controller.h"
#include "CamRig/Registration.h"
#include "Kavra/Registration.h"
#include "Physics/Registration.h"
#include "Render/Registration.h"
#include "UI/Registration.h"

namespace Talvex::App {

void RegisterPlatformTypes() {
    Render::RegisterTypes();
    Kavra::RegisterTypes();
    UI::RegisterTypes();
    Physics::RegisterTypes();
    CamRig::RegisterTypes();
    Anim::RegisterTypes();
}

}  // namespace Talvex::App
