#pragma once
// The aim stage that turns a camera by two input axes: pan (horizontal, about the
// world's up) and tilt (vertical, about the camera's right). Each axis moves at its
// maximum speed times the input, stays within its limits (pan may wrap instead),
// and may return to its centre after a wait without input.
#include <concepts>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "Engine/Component.h"
#include "Engine/Object.h"

namespace CamRig {

// Supplies axis input to the pan/tilt stage on the same object: axis 0 is pan, 1 is tilt.
class IAxisInputProvider {
public:
    virtual ~IAxisInputProvider() = default;
    virtual float GetAxisValue(int axis) = 0;
};

struct AxisRecentering {
    bool Enabled = false;
    float WaitTime = 1.0f;         // seconds without input before recentring starts
    float RecenteringTime = 2.0f;  // seconds from the start of recentring to the centre

    template <class V>
    void Visit(V& v) {
        v("Enabled", Enabled);
        v("WaitTime", WaitTime);
        v("RecenteringTime", RecenteringTime);
    }
};

struct AxisState {
    float Value = 0.0f;  // degrees
    float MinValue = -180.0f;
    float MaxValue = 180.0f;
    bool Wrap = false;       // past one limit continue from the other (a full turn)
    float MaxSpeed = 300.0f; // degrees per second at input 1
    bool InvertInput = false;
    float Center = 0.0f;     // where recentring goes
    AxisRecentering Recentering;
    float InputValue = 0.0f; // the input read in the last update

    template <class V>
    void Visit(V& v) {
        v("Value", Value);
        v("MinValue", MinValue);
        v("MaxValue", MaxValue);
        v("Wrap", Wrap);
        v("MaxSpeed", MaxSpeed);
        v("InvertInput", InvertInput);
        v("Center", Center);
        v("Recentering", Recentering);
    }
};

class PanTiltStage : public Engine::Component {
public:
    AxisState HorizontalAxis = Axis(-180.0f, 180.0f, true);
    AxisState VerticalAxis = Axis(-70.0f, 70.0f, false);

    template <class V>
    void Visit(V& v) {
        v("HorizontalAxis", HorizontalAxis);
        v("VerticalAxis", VerticalAxis);
    }

    // The rotation of the current values: tilt about the right axis, then pan about up.
    glm::quat Orientation() const;
    // Reads the input provider, moves and recentres both axes by `deltaTime` seconds
    // (none when negative), and returns the new orientation.
    glm::quat UpdateAxes(float deltaTime);

    // Where the input comes from (null: none), as the component that steers the camera says
    // when it starts. Without it, the first update takes the first provider on this object;
    // either way the stage looks on its object again only once that provider is destroyed.
    template <class T>
        requires std::derived_from<T, Engine::Component> && std::derived_from<T, IAxisInputProvider>
    void SetInputProvider(T* provider) {
        provider_ = provider;
        input_ = provider;
        resolved_ = true;
    }
    // Takes the first provider on this object now (after one was added or replaced).
    void ResolveInputProvider();
    // Takes pan and tilt from a camera rotation (within the limits).
    void SetFromRotation(const glm::quat& rotation);

private:
    static AxisState Axis(float min, float max, bool wrap) {
        AxisState a;
        a.MinValue = min;
        a.MaxValue = max;
        a.Wrap = wrap;
        return a;
    }
    struct AxisRun {
        float idle = 0.0f;
        bool recentering = false;
        float from = 0.0f;
        float elapsed = 0.0f;
    };
    void UpdateAxis(AxisState& axis, AxisRun& run, float input, float deltaTime);
    float ReadInput(IAxisInputProvider* provider, int axis);
    IAxisInputProvider* InputProvider();

    AxisRun horizontalRun_, verticalRun_;
    // The provider as a component, for its liveness, and as the interface the stage reads.
    Engine::Handle<Engine::Component> provider_;
    IAxisInputProvider* input_ = nullptr;
    bool resolved_ = false;
    bool warnedInput_ = false;
};

}  // namespace CamRig
