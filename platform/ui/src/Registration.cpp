/*
 * Registers UI::UIDocument as an Engine::Component type, once per process, however often
 * RegisterTypes is called.
 */
#include "UI/Registration.h"

#include "UI/UIDocument.h"
#include "Engine/Serialization.h"

namespace UI {

void RegisterTypes() {
    static const bool done = [] {
        using Engine::Types::Register;
        Register<UI::UIDocument, Engine::Component>();
        return true;
    }();
    (void)done;
}

}  // namespace UI
