#pragma once
// Steps of the product framework's staging pipeline (content/Staging): the framework runs them
// while it stages an environment. They ignore the context it passes.
#include <memory>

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

}  // namespace Talvex::Commands
