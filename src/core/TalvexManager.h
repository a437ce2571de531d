#pragma once
// Base of every manager: a single-instance component of the configurator
// scene with an init priority (higher initialises earlier) and a start-up
// routine that runs at most once per instance.
#include "Engine/Routine.h"
#include "core/SingletonBehaviour.h"

namespace Talvex {

class ITalvexManager {
public:
    virtual ~ITalvexManager() = default;
    virtual int InitPriority() const = 0;
    virtual Engine::Routine InitManager() = 0;
};

template <class T>
class TalvexManager : public SingletonBehaviour<T>, public ITalvexManager {
public:
    int InitPriority() const override { return _initPriority; }
    void SetInitPriority(int p) { _initPriority = p; }
    bool IsInitialized() const { return _isInitialized; }

    // Managers belong to the configurator scene and are not made persistent.
    bool DoDestroyOnLoad() const override { return true; }

    Engine::Routine InitManager() override {
        if (_isInitialized) co_return;
        co_await Init();  // the manager's waits pass through unchanged
        _isInitialized = true;
    }

    template <class V>
    void Visit(V& v) {
        v("InitPriority", _initPriority);
    }

protected:
    virtual Engine::Routine Init() = 0;

private:
    int _initPriority = 0;
    bool _isInitialized = false;
};

}  // namespace Talvex
