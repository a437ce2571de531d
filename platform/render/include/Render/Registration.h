#pragma once
// The Render types content names by "$type". The host's start-up calls this once before any content
// loads, as do the test and bench mains that read such content; calling it again does nothing.
namespace Render {

void RegisterTypes();

// Before every application's first scene, starts preparing the model files its project file
// lists under "prefetchModels" (Engine::ProjectSettings). Calling it again does nothing.
void RegisterStartHooks();

}  // namespace Render
