#include "app/PlatformRegistration.h"

#include "Anim/Controller.h"
#include "CamRig/Registration.h"
#include "Canvas/Canvas.h"
#include "Kavra/Registration.h"
#include "Physics/Registration.h"
#include "Render/Registration.h"
#include "UI/Registration.h"

namespace Talvex::App {

void RegisterPlatformTypes() {
    Render::RegisterTypes();
    Render::RegisterStartHooks();
    Kavra::RegisterTypes();
    UI::RegisterTypes();
    Physics::RegisterTypes();
    CamRig::RegisterTypes();
    Anim::RegisterTypes();
    // Hotspot markers, labels and step titles are authored as world-space canvases.
    Canvas::RegisterTypes();
}

}  // namespace Talvex::App
