#pragma once
// One change of a boolean parameter of the car's animation controller (a door opens, the trunk
// closes), and the controller layer whose motion tells when it is over.
#include <cstdint>
#include <string>

#include "Anim/Hash.h"
#include "Engine/Asset.h"

namespace Talvex::Animations {

class TalvexAnimation : public Engine::Asset {
public:
    std::string _parameterName;
    // The controller's hash of _parameterName; kept in step by SetParameterName and on reading.
    std::int32_t ParameterName = 0;
    bool ParameterToggleValue = false;  // invert the parameter instead of setting it
    bool ParameterBoolValue = false;
    int ParameterLayer = 0;

    void SetParameterName(std::string name) {
        _parameterName = std::move(name);
        ParameterName = Anim::StringToHash(_parameterName);
    }

    template <class V>
    void Visit(V& v) {
        Engine::Asset::Visit(v);
        v("_parameterName", _parameterName);
        v("ParameterToggleValue", ParameterToggleValue);
        v("ParameterBoolValue", ParameterBoolValue);
        v("ParameterLayer", ParameterLayer);
        if constexpr (requires { V::IsReading; }) {
            if constexpr (V::IsReading) ParameterName = Anim::StringToHash(_parameterName);
        }
    }
};

}  // namespace Talvex::Animations
