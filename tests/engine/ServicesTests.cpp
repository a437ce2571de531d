/*
 * Exercises the type-keyed service registry: tests register implementations under the IGreeter
 * interface, look them up with Find or Get, and check what is left after replacement, withdrawal
 * or destruction. A Runtime exists before anything is registered, because its lifetime bounds the
 * registrations. Plain Greeter objects are provided and withdrawn by hand, while GreeterComponent
 * registers itself in Awake and drops out with its game object.
 */
#include <gtest/gtest.h>

#include "Engine/Component.h"
#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Runtime.h"
#include "Engine/Scene.h"
#include "Engine/Services.h"

namespace {

class IGreeter {
public:
    virtual ~IGreeter() = default;
    virtual int Greet() const = 0;
};

class IOther {
public:
    virtual ~IOther() = default;
};

struct Greeter : IGreeter {
    int value = 0;
    explicit Greeter(int v) : value(v) {}
    int Greet() const override { return value; }
};

// A component that provides the interface while it lives.
class GreeterComponent : public Engine::Component, public IGreeter {
public:
    // Handing over the component next to the interface ties the entry to the component's life, so
    // no Withdraw is written here.
    void Awake() override { Engine::Services::Provide<IGreeter>(*this, *this); }
    int Greet() const override { return 7; }
};

TEST(Services, ProvidedByTypeReplacedAndWithdrawnOnlyByTheirProvider) {
    Engine::Runtime rt;
    Greeter a(1), b(2);
    EXPECT_EQ(Engine::Services::Find<IGreeter>(), nullptr);
    Engine::Services::Provide<IGreeter>(a);
    EXPECT_EQ(Engine::Services::Get<IGreeter>()->Greet(), 1);
    EXPECT_EQ(Engine::Services::Find<IOther>(), nullptr) << "looked up by the interface, not by what provides it";
    Engine::Services::Provide<IGreeter>(b);
    EXPECT_EQ(Engine::Services::Get<IGreeter>()->Greet(), 2) << "the later provider replaces the earlier";
    // Withdraw goes by the object passed as well as the interface: a is no longer the registered
    // one, so b has to stay.
    Engine::Services::Withdraw<IGreeter>(a);
    EXPECT_EQ(Engine::Services::Get<IGreeter>()->Greet(), 2) << "a replaced provider cannot withdraw its successor";
    Engine::Services::Withdraw<IGreeter>(b);
    EXPECT_EQ(Engine::Services::Find<IGreeter>(), nullptr);
}

TEST(Services, AMissingServiceIsOneLineNamingItOncePerRuntime) {
    // The capture outlives both runtimes, so its count adds up: 1 warning after the first, 2 after
    // the second.
    Engine::LogCapture log;
    {
        Engine::Runtime rt;
        EXPECT_EQ(Engine::Services::Get<IGreeter>(), nullptr);
        EXPECT_EQ(Engine::Services::Get<IGreeter>(), nullptr);
        EXPECT_EQ(Engine::Services::Find<IOther>(), nullptr) << "Find asks silently";
        EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 1u);
        EXPECT_TRUE(log.Contains("IGreeter"));
    }
    Engine::Runtime next;
    EXPECT_EQ(Engine::Services::Get<IGreeter>(), nullptr);
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 2u) << "a new runtime says it again";
}

TEST(Services, AComponentProviderIsAbsentOnceDestroyedAndARuntimeStartsEmpty) {
    {
        Engine::Runtime rt;
        auto* go = Engine::CreateGameObject("greeter");
        go->AddComponent<GreeterComponent>();
        ASSERT_NE(Engine::Services::Find<IGreeter>(), nullptr);
        EXPECT_EQ(Engine::Services::Find<IGreeter>()->Greet(), 7);
        Engine::DestroyImmediate(go);
        EXPECT_EQ(Engine::Services::Find<IGreeter>(), nullptr);
        // This provider is still registered when the scope closes, which gives the check in the
        // next runtime something to catch.
        Engine::CreateGameObject("again")->AddComponent<GreeterComponent>();
    }
    Engine::Runtime next;
    EXPECT_EQ(Engine::Services::Find<IGreeter>(), nullptr) << "services do not outlive their runtime";
}

}  // namespace
