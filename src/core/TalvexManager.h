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
    int InitPriority() const override { return m_initPriority; }
    void SetInitPriority(int p) { m_initPriority = p; }
    bool IsInitialized() const { return m_isInitialized; }

    // Managers belong to the configurator scene and are not made persistent.
    bool DoDestroyOnLoad() const override { return true; }

    Engine::Routine InitManager() override {
        if (m_isInitialized) co_return;
        co_await Init();  // the manager's waits pass through unchanged
        m_isInitialized = true;
    }

    template <class V>
    void Visit(V& v) {
        v("InitPriority", m_initPriority);
    }

protected:
    virtual Engine::Routine Init() = 0;

private:
    int m_initPriority = 0;
    bool m_isInitialized = false;
};

}  // namespace Talvex
