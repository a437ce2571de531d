#pragma once
// Steps of the product framework's staging pipeline (content/Staging): the framework runs them
// while it stages an environment. They ignore the context it passes.
#include <memory>
#include <optional>
#include <string>

#include <glm/vec4.hpp>

#include "Engine/Component.h"
#include "Engine/Object.h"
#include "Kavra/Staging.h"

namespace Talvex::Commands {

// Day or night on the staged scene, with a transition only while the environment manager is
// switching between them.
class TalvexDayNightCommand : public Kavra::StagingCommand {
public:
    Engine::Routine Execute(Kavra::StagingCommandContext& context) override;
    template <class V>
    void Visit(V&) {}
};

// Loads every pending environment texture and waits until each has reported.
class TalvexLoadTexturesCommand : public Kavra::StagingCommand {
public:
    bool _isLoaded = false;
    Engine::Routine Execute(Kavra::StagingCommandContext& context) override;
    template <class V>
    void Visit(V&) {}
};

// Releases the loaded assets nothing refers to any more.
class TalvexUnloadTexturesCommand : public Kavra::StagingCommand {
public:
    Engine::Routine Execute(Kavra::StagingCommandContext& context) override;
    template <class V>
    void Visit(V&) {}
};

// The augmented-reality staging step: the framework's own behaviour only.
class TalvexARCommand : public Kavra::StagingCommand {
public:
    template <class V>
    void Visit(V&) {}
};

// Readies the studio dome: once the data document is there, the dome's renderer and the session's
// studio colour. The tint itself follows the theme (the theme manager tints the studio).
class TalvexStudioCommand : public Kavra::StagingCommand {
public:
    std::string _skyboxName;
    std::string _domeColorProperty = "_DomeColor";

    // What the preparation found: the dome's renderer and the parsed colour.
    Engine::Handle<Engine::Component> DomeRenderer;
    std::optional<glm::vec4> StudioColor;

    Engine::Routine Execute(Kavra::StagingCommandContext& context) override;
    template <class V>
    void Visit(V& v) {
        v("_skyboxName", _skyboxName);
        v("_domeColorProperty", _domeColorProperty);
    }

private:
    void Prepare(const std::string& studioColor);
    std::shared_ptr<int> _life = std::make_shared<int>(0);  // the data callback outlives no command
};

}  // namespace Talvex::Commands
