#include "ui/components/UIComponent_FooterPayment.h"

#include "core/TalvexConstants.h"
#include "ui/components/UIComponent_OrderButtons.h"
#include "views/TalvexViewManager.h"

namespace Talvex::UIComponents {

void UIComponent_FooterPayment::SetupAdditional() {
    ::UI::Element* main = MainElement();
    if (!main) return;
    if (::UI::Element* payment = Find(_paymentButtonElementId, main)) {
        // As the payment button: the host's payment flow starts from the configuration.
        const std::string id = _paymentButtonElementId;
        payment->RegisterCallback<::UI::PointerUpEvent>([id](::UI::PointerUpEvent& e) {
            if (e.button == 0) SendConfigurationToHost(id);
        });
    }
    if (::UI::Element* reset = Find(_resetElementId, main)) {
        // Any button leads to the reset prompt.
        reset->RegisterCallback<::UI::PointerUpEvent>([](::UI::PointerUpEvent&) {
            const auto* c = TalvexConstants::Constants();
            auto* views = Views::TalvexViewManager::Instance();
            if (views && c && c->Views.Reset) views->ChangeView(c->Views.Reset.Get());
        });
    }
}

}  // namespace Talvex::UIComponents
