#include "core/CloseableModal.h"

#include "Engine/Messages.h"
#include "Engine/Serialization.h"

namespace Talvex {

ENGINE_TYPE(Talvex::CloseableModal, Engine::Component);
// Bound call lists in content open it ("OpenModal").
static const bool g_messages = (Engine::Messages::Register<CloseableModal>("OpenModal", &CloseableModal::OpenModal), true);

void CloseableModal::Start() { Show(false); }
void CloseableModal::OpenModal() { Show(true); }
void CloseableModal::OnPointerDown() { Show(false); }

void CloseableModal::Show(bool visible) {
    if (auto* modal = _modal.Get()) modal->SetActive(visible);
    GetGameObject()->SetActive(visible);
}

}  // namespace Talvex
