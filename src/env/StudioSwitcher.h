#pragma once
// The studio's backdrop colour, which follows the UI theme: a component on the studio's
// cyclorama. While it lives it is the theme manager's studio tint, so a theme applied while
// the studio is staged recolours the backdrop; when it starts, once the data document is in,
// it takes the colour of the document's theme itself (the studio may be staged after the
// theme manager's start). Scene content:
//
//   {"$type": "StudioSwitcher", "material": "Cyclorama"}
//
// The colour goes to the "_BaseColor" of the object's material slot named `material`.
#include <optional>
#include <string>

#include <glm/vec4.hpp>

#include "Engine/Component.h"
#include "Tween/Ease.h"
#include "theme/ThemeServices.h"

namespace Talvex::Env {

class StudioSwitcher : public Engine::Component, public Theme::IStudioTint {
public:
    static constexpr float StartTintDuration = 0.1f;

    Tween::Ease fadeAnimationEase = Tween::Ease::OutQuad;
    std::string material = "Cyclorama";

    // Tweens the backdrop to `col` over `fadeAnimationDuration` seconds (0: at once).
    void switchDayNight(const glm::vec4& col, float fadeAnimationDuration);
    // The colour the backdrop shows now; none while the object has no slot of that material.
    std::optional<glm::vec4> DomeColor() const;

    bool IsStudioCurrent() const override { return IsActiveAndEnabled(); }
    void TintStudio(const glm::vec4& color, float duration) override { switchDayNight(color, duration); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    template <class V>
    void Visit(V& v) {
        v("material", material);
    }
};

}  // namespace Talvex::Env
