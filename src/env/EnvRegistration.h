#pragma once

namespace Talvex::Env {
// The environment subsystem's content types.
void RegisterEnv();
}  // namespace Talvex::Env
