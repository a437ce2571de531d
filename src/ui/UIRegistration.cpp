/*
 * Makes the UI's types known to the engine's type registry and its custom tags known to the
 * element factory. It is one straight run with no branches: it creates no component or element
 * itself, and only passes types with their base, or tag names with their Create functions. The
 * list keeps one order throughout, in which a base registered here comes before the types that
 * name it, so a new entry belongs below its base.
 */
#include "ui/UIRegistration.h"

#include "Engine/Serialization.h"
#include "UI/Document.h"
#include "ui/components/UIComponent.h"
#include "ui/components/UIComponent_BackgroundPlate.h"
#include "ui/components/UIComponent_Blur.h"
#include "ui/components/UIComponent_Body.h"
#include "ui/components/UIComponent_CloseButton.h"
#include "ui/components/UIComponent_Config.h"
#include "ui/components/UIComponent_ConfigStepSelector.h"
#include "ui/components/UIComponent_Disclaimer.h"
#include "ui/components/UIComponent_Footer.h"
#include "ui/components/UIComponent_FooterPayment.h"
#include "ui/components/UIComponent_LinkButton.h"
#include "ui/components/UIComponent_Localization.h"
#include "ui/components/UIComponent_MobileTitle.h"
#include "ui/components/UIComponent_MonthlyPriceLink.h"
#include "ui/components/UIComponent_NativeAppPlaceholders.h"
#include "ui/components/UIComponent_OrderButtons.h"
#include "ui/components/UIComponent_PointerUp.h"
#include "ui/components/UIComponent_PriceDisplay.h"
#include "ui/components/UIComponent_Side.h"
#include "ui/components/UIComponent_SidenavConfig.h"
#include "ui/components/UIComponent_SolidBackground.h"
#include "ui/components/UIComponent_TouchConfigSwipeMenu.h"
#include "ui/components/UIComponent_TouchInteractionSwipeMenu.h"
#include "ui/components/UIComponent_TouchSwipeMenu.h"
#include "ui/components/UIComponent_Splashscreen.h"
#include "ui/components/UIComponent_SummaryButton.h"
#include "ui/components/UIComponent_TouchConfigMenu.h"
#include "ui/components/UIComponent_VersionDisplay.h"
#include "ui/components/ViewUI.h"
#include "ui/controls/Steps.h"
#include "ui/controls/SwipeMenu.h"
#include "ui/controls/VariantsCarousel.h"

namespace Talvex::UIComponents {

// A type added here needs its header among the includes above. The second template argument is the
// base the type is registered under, so when a class moves to another parent its line has to
// change with it.
void RegisterUI() {
    using Engine::Types::Register;

    // The base belongs to Views and gets no line in this function, just as the Engine bases below
    // get none.
    Register<SetupUISO, Views::SetupViewComponentSO>();
    Register<ViewUI, Engine::Component>();
    // Root of the component family. Only the asset side is named as base; IResettable, the class's
    // other parent, takes no part in the registration.
    Register<UIComponent, Engine::Asset>();
    Register<UIComponent_Body, UIComponent>();
    Register<UIComponent_GeometryChanged, UIComponent>();
    Register<UIComponent_PointerUp, UIComponent>();
    Register<UIComponent_Localization, UIComponent>();
    // Sits directly on Engine::Asset, so unlike its neighbours it has no Init, Setup or view
    // activation.
    Register<RadialBlurSettingsSO, Engine::Asset>();
    Register<UIComponent_FullscreenBlur, UIComponent>();
    Register<UIComponent_RadialBlur, UIComponent>();
    Register<UIComponent_SolidBackground, UIComponent>();
    // Registered beside the plain solid background, not under it: the two share only UIComponent.
    Register<UIComponent_SolidBackground_Landscape, UIComponent>();
    Register<UIComponent_BackgroundPlate, UIComponent>();
    Register<UIComponent_Splashscreen, UIComponent>();
    Register<UIComponent_VersionDisplay, UIComponent>();
    Register<UIComponent_DisplayVersionButton, UIComponent>();
    Register<UIComponent_CloseButton, UIComponent>();
    // A two-step chain: touch close button, close button, UIComponent.
    Register<UIComponent_TouchCloseButton, UIComponent_CloseButton>();
    Register<UIComponent_TouchBackArrow, UIComponent>();
    Register<UIComponent_MobileTitle, UIComponent>();
    Register<UIComponent_LensShift, UIComponent>();
    Register<UIComponent_NativeAppPlaceholders, UIComponent>();
    // Shared base of the trim, color, wheels and interior entries that follow, so it has to stay
    // above all four.
    Register<UIComponent_Config, UIComponent>();
    Register<UIComponent_ConfigTrim, UIComponent_Config>();
    Register<UIComponent_ConfigColor, UIComponent_Config>();
    Register<UIComponent_ConfigWheels, UIComponent_Config>();
    Register<UIComponent_ConfigInterior, UIComponent_Config>();
    Register<UIComponent_TouchSwipeMenu, UIComponent>();
    Register<UIComponent_TouchInteractionSwipeMenu, UIComponent_TouchSwipeMenu>();
    Register<UIComponent_TouchConfigSwipeMenu, UIComponent_TouchSwipeMenu>();

    // The custom elements UI documents declare by tag.
    ::UI::ElementFactory::Register("SwipeMenu", &UIControls::SwipeMenu::Create);
    ::UI::ElementFactory::Register("Steps", &UIControls::Steps::Create);
    ::UI::ElementFactory::Register("VariantsCarousel", &UIControls::VariantsCarousel::Create);

    // The bases of the side and bottom controls.
    Register<UIComponent_Side, UIComponent>();
    // UIComponent_FooterPayment builds on this one; the sidenav, the summary button and the
    // package link build on UIComponent_Side.
    Register<UIComponent_Footer, UIComponent>();

    // Step navigation.
    Register<UIComponent_ConfigStepSelector, UIComponent>();
    Register<UIComponent_SidenavConfig, UIComponent_Side>();
    Register<UIComponent_TouchConfigMenu, UIComponent>();

    // Prices and order buttons.
    Register<UIComponent_PriceDisplay, UIComponent>();
    Register<UIComponent_MonthlyPriceDisplay, UIComponent>();
    // Despite the similar names, the link and UIComponent_MonthlyPriceLinkButton are unrelated
    // below UIComponent: the button comes in through UIComponent_LinkButton.
    Register<UIComponent_MonthlyPriceLink, UIComponent>();
    Register<UIComponent_SummaryMonthlyPriceLink, UIComponent_MonthlyPriceLink>();
    Register<UIComponent_GlobalDisclaimer, UIComponent>();
    Register<UIComponent_ChargeDisclaimer, UIComponent>();
    Register<UIComponent_LinkButton, UIComponent>();
    Register<UIComponent_MonthlyPriceLinkButton, UIComponent_LinkButton>();
    Register<UIComponent_OrderButton, UIComponent>();
    // The middle of the deepest chain here: payment, reserve and save go through this type to
    // UIComponent_OrderButton, while UIComponent_ShowSummaryButton skips it.
    Register<UIComponent_HandOverButton, UIComponent_OrderButton>();
    Register<UIComponent_PaymentButton, UIComponent_HandOverButton>();
    Register<UIComponent_ReserveButton, UIComponent_HandOverButton>();
    Register<UIComponent_SaveButton, UIComponent_HandOverButton>();
    Register<UIComponent_ShowSummaryButton, UIComponent_OrderButton>();
    // A side control, not an order button, although it is listed among them.
    Register<UIComponent_SummaryButton, UIComponent_Side>();
    Register<UIComponent_FooterPayment, UIComponent_Footer>();
    Register<UIComponent_PackageLink, UIComponent_Side>();
}

}  // namespace Talvex::UIComponents
