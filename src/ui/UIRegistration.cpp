#include "ui/UIRegistration.h"

#include "Engine/Serialization.h"
#include "ui/components/UIComponent.h"
#include "ui/components/UIComponent_BackgroundPlate.h"
#include "ui/components/UIComponent_Blur.h"
#include "ui/components/UIComponent_Body.h"
#include "ui/components/UIComponent_CloseButton.h"
#include "ui/components/UIComponent_Config.h"
#include "ui/components/UIComponent_Localization.h"
#include "ui/components/UIComponent_MobileTitle.h"
#include "ui/components/UIComponent_NativeAppPlaceholders.h"
#include "ui/components/UIComponent_PointerUp.h"
#include "ui/components/UIComponent_SolidBackground.h"
#include "ui/components/UIComponent_Splashscreen.h"
#include "ui/components/UIComponent_VersionDisplay.h"
#include "ui/components/ViewUI.h"

namespace Talvex::UIComponents {

void RegisterUI() {
    using Engine::Types::Register;

    Register<SetupUISO, Views::SetupViewComponentSO>();
    Register<ViewUI, Engine::Component>();
    Register<UIComponent, Engine::Asset>();
    Register<UIComponent_Body, UIComponent>();
    Register<UIComponent_GeometryChanged, UIComponent>();
    Register<UIComponent_PointerUp, UIComponent>();
    Register<UIComponent_Localization, UIComponent>();
    Register<RadialBlurSettingsSO, Engine::Asset>();
    Register<UIComponent_FullscreenBlur, UIComponent>();
    Register<UIComponent_RadialBlur, UIComponent>();
    Register<UIComponent_SolidBackground, UIComponent>();
    Register<UIComponent_SolidBackground_Landscape, UIComponent>();
    Register<UIComponent_BackgroundPlate, UIComponent>();
    Register<UIComponent_Splashscreen, UIComponent>();
    Register<UIComponent_VersionDisplay, UIComponent>();
    Register<UIComponent_DisplayVersionButton, UIComponent>();
    Register<UIComponent_CloseButton, UIComponent>();
    Register<UIComponent_TouchCloseButton, UIComponent_CloseButton>();
    Register<UIComponent_TouchBackArrow, UIComponent>();
    Register<UIComponent_MobileTitle, UIComponent>();
    Register<UIComponent_LensShift, UIComponent>();
    Register<UIComponent_NativeAppPlaceholders, UIComponent>();
    Register<UIComponent_Config, UIComponent>();
    Register<UIComponent_ConfigTrim, UIComponent_Config>();
    Register<UIComponent_ConfigColor, UIComponent_Config>();
    Register<UIComponent_ConfigWheels, UIComponent_Config>();
    Register<UIComponent_ConfigInterior, UIComponent_Config>();
}

}  // namespace Talvex::UIComponents
