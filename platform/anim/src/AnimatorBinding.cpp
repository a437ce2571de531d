/*
 * Turns a controller asset into the tables an animator plays from, replacing names with indices so
 * that nothing has to be looked up by name per frame. Bind clears the old tables, then reads
 * parameters, then each layer's states with their clips and behaviours, and then its transitions,
 * which need the first two to resolve names. Track paths become entries in one binding list shared
 * by all layers, and masks record which channels are animated. Problems found on the way are
 * gathered and logged as one line at the end.
 */
#include "AnimatorImpl.h"

#include <algorithm>
#include <cmath>

#include "Engine/Log.h"
#include "Engine/Serialization.h"

namespace Anim {

using namespace Detail;

// These tables refer to each other by index (conditions to params, tracks and masks to bindings),
// so they are emptied together; clearing only some would leave indices into nothing.
void Animator::Impl::Clear() {
    bound = nullptr;
    boundLife.reset();
    params.clear();
    layers.clear();
    bindings.clear();
    pose.clear();
    a.clear();
    b.clear();
    reported.clear();
}

// Returns the index of the node at `path`, adding it on first use, or -1 when no such child
// exists. A missing path gets an entry too, with a null node, so later tracks naming it find that
// entry and it is reported only once. The rest pose is whatever the transform holds at this
// moment.
int Animator::Impl::BindingFor(const std::string& path, std::vector<std::string>& missing) {
    for (std::size_t i = 0; i < bindings.size(); ++i)
        if (bindings[i].path == path) return bindings[i].node ? static_cast<int>(i) : -1;
    Engine::GameObject* root = self.GetGameObject();
    Engine::GameObject* node = !root ? nullptr : (path.empty() ? root : root->Find(path));
    Binding binding;
    binding.path = path;
    if (node) {
        binding.node = node;
        const Engine::Transform& tr = node->GetTransform();
        binding.rest = Pose{tr.localPosition, tr.localRotation, tr.localScale};
    } else {
        missing.push_back(path);
    }
    bindings.push_back(std::move(binding));
    return node ? static_cast<int>(bindings.size() - 1) : -1;
}

// Copies by writing the prototype to JSON and reading it back, so only what the type's Visit
// covers reaches the copy. Returns null when the type cannot be written or read as a
// StateBehaviour.
std::unique_ptr<StateBehaviour> Animator::Impl::Copy(const StateBehaviour& proto, const std::string& where) {
    Engine::WriteContext w;
    Engine::Json j = Engine::WritePolymorphic(proto, w);
    if (j.is_null()) return nullptr;
    Engine::ReadContext r;
    r.file = where;
    auto value = Engine::ReadPolymorphic(j, Engine::Types::Of<StateBehaviour>(), r, "$");
    auto* behaviour = dynamic_cast<StateBehaviour*>(value.get());
    if (!behaviour) return nullptr;
    // Ownership moves only after the cast has succeeded; on the failure path above, `value` still
    // owns the object and frees it.
    value.release();
    return std::unique_ptr<StateBehaviour>(behaviour);
}

void Animator::Impl::Bind() {
    Clear();
    rebind = false;
    const AnimatorController* c = self.controller.Get();
    bound = c;
    if (!c) return;
    boundLife = c->Life();
    const std::string source = c->Path().empty() ? c->Name() : c->Path();
    std::string problems;
    auto note = [&](const std::string& what) { problems += (problems.empty() ? "" : "; ") + what; };

    for (const Parameter& p : c->parameters) {
        const std::int32_t h = StringToHash(p.name);
        // The first parameter with a given hash wins, and a repeated name is skipped along with
        // its default.
        if (std::any_of(params.begin(), params.end(), [&](const Param& q) { return q.hash == h; })) continue;
        float v = 0.0f;
        switch (p.type) {
            case ParameterType::Bool: v = p.defaultBool ? 1.0f : 0.0f; break;
            case ParameterType::Float: v = std::isfinite(p.defaultFloat) ? p.defaultFloat : 0.0f; break;
            case ParameterType::Int: v = static_cast<float>(p.defaultInt); break;
            case ParameterType::Trigger: v = 0.0f; break;
        }
        params.push_back(Param{h, p.name, p.type, v});
    }

    std::vector<std::string> missing;
    for (const Layer& ld : c->layers) {
        LayerRt layer;
        layer.name = ld.name;
        // Weights are held to 0..1: 1.5 becomes 1, -0.2 becomes 0, and a non-finite weight counts
        // as full.
        layer.weight = std::isfinite(ld.weight) ? std::clamp(ld.weight, 0.0f, 1.0f) : 1.0f;
        for (const State& sd : ld.states) {
            StateRt st;
            // Points into the controller's own list of states, so the binding relies on the
            // controller staying alive and that list not being reallocated.
            st.def = &sd;
            st.hash = StringToHash(sd.name);
            st.clip = sd.clip;
            st.speed = std::isfinite(sd.speed) ? sd.speed : 1.0f;
            if (!std::isfinite(sd.speed)) note("state '" + sd.name + "' speed is not a number");
            if (AnimationClip* clip = sd.clip.Get()) {
                // Must come before the loop: Prepare may drop tracks, and trackBinding and cursors
                // have to match the remaining ones index for index. That is also why -1 is stored
                // for a track without a node.
                clip->Prepare();
                for (const Track& t : clip->tracks) {
                    const int bi = BindingFor(t.path, missing);
                    st.trackBinding.push_back(bi);
                    if (bi >= 0) {
                        if (layer.mask.size() < bindings.size()) layer.mask.resize(bindings.size(), 0);
                        // Each entry holds one bit per channel, so a position and a rotation track
                        // on the same node add up in one entry. The layer's mask covers this layer
                        // alone, the binding's mask the whole controller.
                        layer.mask[bi] |= ChannelOf(t.property);
                        bindings[bi].mask |= ChannelOf(t.property);
                    }
                }
                st.cursors.assign(clip->tracks.size(), 0);
            }
            for (const auto& proto : sd.behaviours) {
                if (!proto) continue;
                if (auto copy = Copy(*proto, source)) st.behaviours.push_back(std::move(copy));
                else note("state '" + sd.name + "' has a behaviour that cannot be copied");
            }
            layer.states.push_back(std::move(st));
        }
        auto stateIndex = [&](const std::string& name) {
            for (std::size_t i = 0; i < layer.states.size(); ++i)
                if (layer.states[i].def->name == name) return static_cast<int>(i);
            return -1;
        };
        for (const Transition& td : ld.transitions) {
            TransRt tr;
            // -1 stands for "any state" here, but stateIndex also returns -1 for an unknown name,
            // so the test below asks IsAnyState again to tell them apart.
            tr.from = IsAnyState(td.from) ? -1 : stateIndex(td.from);
            tr.to = stateIndex(td.to);
            if ((!IsAnyState(td.from) && tr.from < 0) || tr.to < 0) {
                note("transition '" + td.from + "' -> '" + td.to + "' names an unknown state");
                continue;
            }
            tr.duration = std::isfinite(td.duration) && td.duration > 0.0f ? td.duration : 0.0;
            if (!std::isfinite(td.duration) || td.duration < 0.0f)
                note("transition '" + td.from + "' -> '" + td.to + "' duration is not a length of time; switches at once");
            tr.hasExitTime = td.hasExitTime && std::isfinite(td.exitTime);
            tr.exitTime = td.exitTime;
            bool ok = true;
            if (td.conditions.empty() && !td.hasExitTime) {
                note("transition '" + td.from + "' -> '" + td.to + "' has neither conditions nor an exit time and never fires");
                ok = false;
            }
            for (const Condition& cd : td.conditions) {
                const int pi = ParamIndex(StringToHash(cd.parameter));
                if (pi < 0) {
                    note("transition '" + td.from + "' -> '" + td.to + "' tests unknown parameter '" + cd.parameter + "'");
                    // One unknown parameter discards the whole transition. Leaving out just that
                    // condition would let it fire more easily than its content says.
                    ok = false;
                    break;
                }
                tr.conditions.push_back(CondRt{pi, cd.mode, cd.threshold});
            }
            if (ok) layer.transitions.push_back(std::move(tr));
        }
        layer.mask.resize(bindings.size(), 0);
        // -1 remains only for a layer without states; an unknown default name falls back to the
        // first state.
        int first = ld.defaultState.empty() ? (layer.states.empty() ? -1 : 0) : stateIndex(ld.defaultState);
        if (first < 0 && !ld.defaultState.empty()) {
            note("layer '" + ld.name + "' default state '" + ld.defaultState + "' is unknown");
            first = layer.states.empty() ? -1 : 0;
        }
        layer.current = first;
        layers.push_back(std::move(layer));
    }
    // Later layers may have added bindings after a mask was sized. If the first layer ended with 3
    // and the second raised the count to 5, the first mask grows to 5 here, with zeros for nodes
    // it doesn't animate.
    for (auto& layer : layers) layer.mask.resize(bindings.size(), 0);
    // Sized by all bindings, missing nodes included, so a binding index can be used here directly.
    pose.assign(bindings.size(), Pose{});
    a = pose;
    b = pose;
    if (!missing.empty()) {
        std::string names;
        for (const auto& m : missing) names += (names.empty() ? "'" : ", '") + m + "'";
        note("no child object at " + names);
    }
    if (!problems.empty()) Engine::Log::Error(Label() + " with controller '" + source + "': " + problems);
}

}  // namespace Anim
