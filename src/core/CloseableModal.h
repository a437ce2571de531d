#pragma once
#include "Engine/Component.h"
#include "Engine/GameObject.h"

namespace Talvex {
// A modal with a click-away backdrop: this object is the backdrop, `_modal` the
// window. Both start hidden; OpenModal shows them and a press on the backdrop
// hides them again.
class CloseableModal : public Engine::Component {
public:
    Engine::Handle<Engine::GameObject> _modal;

    void Start() override;
    void OpenModal();
    // The pointer pressed on the backdrop.
    void OnPointerDown();

    template <class V>
    void Visit(V& v) {
        v("_modal", _modal);
    }

private:
    void Show(bool visible);
};
}  // namespace Talvex
