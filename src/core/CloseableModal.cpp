/*
 * Switches window and backdrop together through Show; without a window, the backdrop alone is
 * still switched.
 */
#include "core/CloseableModal.h"

namespace Talvex {

void CloseableModal::Start() { Show(false); }
void CloseableModal::OpenModal() { Show(true); }
void CloseableModal::OnPointerDown() { Show(false); }

void CloseableModal::Show(bool visible) {
    if (auto* modal = _modal.Get()) modal->SetActive(visible);
    GetGameObject()->SetActive(visible);
}

}  // namespace Talvex
