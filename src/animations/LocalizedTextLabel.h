#pragma once
// Puts the session's text for a key on the 3D text label of its object, once the start-up has
// loaded the data document. A key the document does not have leaves the authored text.
#include <string>

#include "Engine/Component.h"
#include "Engine/Object.h"
#include "animations/TalvexTextLabel.h"

namespace Talvex::Animations {

class LocalizedTextLabel : public Engine::Component {
public:
    std::string _localizationKey;

    void Awake() override;
    void Localize();
    TalvexTextLabel* Text() const { return _text.Get(); }

    template <class V>
    void Visit(V& v) {
        v("_localizationKey", _localizationKey);
    }

private:
    Engine::Handle<TalvexTextLabel> _text;
};

}  // namespace Talvex::Animations
