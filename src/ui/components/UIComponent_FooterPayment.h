#pragma once
// The footer with the payment button and the way to the reset prompt.
#include <string>

#include "ui/components/UIComponent_Footer.h"

namespace Talvex::UIComponents {

class UIComponent_FooterPayment : public UIComponent_Footer {
public:
    std::string _paymentButtonElementId = "button-payment";
    std::string _resetElementId = "reset-step";

    template <class V>
    void Visit(V& v) {
        UIComponent_Footer::Visit(v);
        v("_paymentButtonElementId", _paymentButtonElementId);
        v("_resetElementId", _resetElementId);
    }

protected:
    void SetupAdditional() override;
};

}  // namespace Talvex::UIComponents
