#pragma once
// A bound call list set in content: an ordered list of (target, method,
// optional argument), invoked in order. Targets are scene objects, components
// or assets; methods are those registered with Messages::Register.
#include <string>
#include <vector>

#include "Engine/Messages.h"
#include "Engine/Object.h"

namespace Engine {

struct BoundCall {
    Handle<Object> target;
    std::string method;
    MessageArg argument;
};

class CallList {
public:
    std::vector<BoundCall> calls;

    // Calls each entry in order; a missing target or method logs one line and the rest still run.
    void Invoke() const;
    bool Empty() const { return calls.empty(); }
};

}  // namespace Engine
