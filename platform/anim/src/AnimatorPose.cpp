/*
 * Turns the layers' play positions into one pose per binding and writes it to the scene nodes.
 * Evaluate starts from the rest poses and folds the layers in from first to last, so later layers
 * cover earlier ones. For each layer Sample reads the current state's clip, and during a
 * cross-fade the target's clip too, and Blend mixes them. The buffers pose, a and b are shared
 * scratch space indexed by binding, so they must be as long as bindings.
 */
#include "AnimatorImpl.h"

#include <algorithm>
#include <cmath>

namespace Anim {

using namespace Detail;

void Animator::Impl::Sample(StateRt& s, double time, const std::vector<std::uint8_t>& mask, std::vector<Pose>& out) {
    // The buffers are reused between layers and frames. Starting from rest means a channel the
    // layer animates, but this state's clip does not, shows its rest value and not a leftover.
    for (std::size_t i = 0; i < bindings.size(); ++i)
        if (mask[i]) out[i] = bindings[i].rest;
    const AnimationClip* clip = s.clip.Get();
    if (!clip) return;
    const double len = clip->Length();
    double at = 0.0;
    // With a length of 2, a time of 5 samples a looping clip at 1 and any other clip at its end,
    // 2.
    if (len > 0.0) at = clip->loop ? std::fmod(time, len) : std::min(time, len);
    const float t = static_cast<float>(at);
    const std::size_t n = std::min(clip->tracks.size(), s.trackBinding.size());
    for (std::size_t k = 0; k < n; ++k) {
        const int bi = s.trackBinding[k];
        if (bi < 0) continue;
        const Track& track = clip->tracks[k];
        const glm::vec4 v = track.Sample(t, s.cursors[k]);
        Pose& p = out[bi];
        switch (track.property) {
            case TrackProperty::Position: p.t = glm::vec3(v); break;
            case TrackProperty::Rotation: p.r = glm::quat(v.w, v.x, v.y, v.z); break;
            case TrackProperty::Scale: p.s = glm::vec3(v); break;
        }
    }
}

void Animator::Impl::Blend(Pose& into, const Pose& with, float w, std::uint8_t mask) {
    if (mask & ChannelPosition) into.t = glm::mix(into.t, with.t, w);
    if (mask & ChannelRotation) {
        // Normalised lerp on the shorter arc: the usual pose blend, without slerp's trigonometry.
        const glm::quat to = glm::dot(into.r, with.r) < 0.0f ? -with.r : with.r;
        // q and -q are the same rotation, so the sign flip above keeps this sum from cancelling
        // out.
        const glm::quat q = into.r * (1.0f - w) + to * w;
        const float len = glm::length(q);
        if (len > 1e-12f) into.r = q / len;
    }
    if (mask & ChannelScale) into.s = glm::mix(into.s, with.s, w);
}

void Animator::Impl::Evaluate() {
    for (std::size_t i = 0; i < bindings.size(); ++i) pose[i] = bindings[i].rest;
    bool first = true;
    for (LayerRt& layer : layers) {
        // A skipped layer leaves first set, so the next layer that plays can still sample
        // directly. The negated test also skips a NaN weight.
        if (layer.current < 0 || !(layer.weight > 0.0f)) continue;
        // A full-weight layer replaces what it animates, so the bottom one samples straight into the pose.
        const bool direct = first && layer.weight >= 1.0f;
        first = false;
        std::vector<Pose>& out = direct ? pose : a;
        Sample(layer.states[layer.current], layer.time, layer.mask, out);
        if (layer.next >= 0) {
            Sample(layer.states[layer.next], layer.nextTime, layer.mask, b);
            // Start sets a target only with a positive duration, which keeps this division
            // defined; 0.1 s into a 0.4 s fade gives 0.25.
            const float w = static_cast<float>(std::clamp(layer.fadeElapsed / layer.fadeDuration, 0.0, 1.0));
            for (std::size_t i = 0; i < bindings.size(); ++i)
                if (layer.mask[i]) Blend(out[i], b[i], w, layer.mask[i]);
        }
        if (direct) continue;
        for (std::size_t i = 0; i < bindings.size(); ++i) {
            if (!layer.mask[i]) continue;
            if (layer.weight >= 1.0f) {
                // Copying by channel keeps what lower layers gave the channels this layer does not
                // animate.
                const std::uint8_t m = layer.mask[i];
                if (m & ChannelPosition) pose[i].t = a[i].t;
                if (m & ChannelRotation) pose[i].r = a[i].r;
                if (m & ChannelScale) pose[i].s = a[i].s;
            } else {
                Blend(pose[i], a[i], layer.weight, layer.mask[i]);
            }
        }
    }
    for (std::size_t i = 0; i < bindings.size(); ++i) {
        Binding& bd = bindings[i];
        Engine::GameObject* node = bd.node.Get();
        if (!node) continue;
        Engine::Transform& tr = node->GetTransform();
        const Pose& p = pose[i];
        // Keys are finite, but extreme tangents can still overflow; such a frame keeps the last pose.
        if ((bd.mask & ChannelPosition) && Finite(p.t)) tr.localPosition = p.t;
        if ((bd.mask & ChannelRotation) && Finite(p.r)) tr.localRotation = p.r;
        if ((bd.mask & ChannelScale) && Finite(p.s)) tr.localScale = p.s;
    }
}

}  // namespace Anim
