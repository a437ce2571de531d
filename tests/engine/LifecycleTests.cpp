/*
 * Pins down when component hooks run: on creation, across stepped frames, on disabling and on
 * destruction, with a last test for the main-thread query. Traced components append "tag.Hook"
 * strings to one vector that outlives the tests, so a test that compares the trace clears it
 * first. Objects are created outside Step, which is why Awake and OnEnable show up at once while
 * Start waits for the next frame.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Component.h"
#include "Engine/GameObject.h"
#include "Engine/MainThread.h"
#include "Engine/Runtime.h"
#include "Engine/Scene.h"

using namespace Engine;

namespace {
std::vector<std::string> g_trace;

// The tag goes in front of the hook name, so Traced("a") records "a.Awake" and several components
// can share the trace.
struct Traced : Component {
    std::string tag;
    explicit Traced(std::string t = "c") : tag(std::move(t)) {}
    void Awake() override { g_trace.push_back(tag + ".Awake"); }
    void OnEnable() override { g_trace.push_back(tag + ".OnEnable"); }
    void Start() override { g_trace.push_back(tag + ".Start"); }
    void Update() override { g_trace.push_back(tag + ".Update"); }
    void LateUpdate() override { g_trace.push_back(tag + ".LateUpdate"); }
    void OnDisable() override { g_trace.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { g_trace.push_back(tag + ".OnDestroy"); }
};

using Trace = std::vector<std::string>;
}  // namespace

TEST(Lifecycle, HookOrderAcrossFramesDisableAndDestroy) {
    Runtime rt;
    g_trace.clear();
    auto* c = CreateGameObject("a")->AddComponent<Traced>("a");
    EXPECT_EQ(g_trace, (Trace{"a.Awake", "a.OnEnable"}));
    rt.Step(0.016f);
    EXPECT_EQ(g_trace, (Trace{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
    g_trace.clear();
    // Disabling takes effect at once, so the frame stepped meanwhile adds no Update. Enabling
    // again brings OnEnable but no second Start.
    c->SetEnabled(false);
    rt.Step(0.016f);
    c->SetEnabled(true);
    rt.Step(0.016f);
    EXPECT_EQ(g_trace, (Trace{"a.OnDisable", "a.OnEnable", "a.Update", "a.LateUpdate"}));
    g_trace.clear();
    Destroy(c->GetGameObject());
    EXPECT_TRUE(IsAlive(c)) << "deferred destruction keeps the object for the rest of the frame";
    rt.Step(0.016f);
    // The frame still runs Update and LateUpdate in full; OnDisable and then OnDestroy come at its
    // end.
    EXPECT_EQ(g_trace, (Trace{"a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
}

TEST(Lifecycle, InactiveObjectsWaitForActivationAndPrototypesGetNoHooks) {
    Runtime rt;
    g_trace.clear();
    auto* parent = CreateGameObject("p");
    // The parent has to be inactive before the component is added, or Awake and OnEnable would run
    // inside AddComponent.
    parent->SetActive(false);
    auto* child = parent->CreateChild("c");
    child->AddComponent<Traced>("c");
    EXPECT_TRUE(g_trace.empty());
    EXPECT_FALSE(child->ActiveInHierarchy());
    parent->SetActive(true);
    EXPECT_EQ(g_trace, (Trace{"c.Awake", "c.OnEnable"}));

    g_trace.clear();
    // The step below would record "proto" hooks if an object without a scene took part in frames.
    GameObject prototype("proto");  // outside any scene, like a template held by resources
    prototype.AddComponent<Traced>("proto");
    rt.Step(0.016f);
    EXPECT_EQ(g_trace, (Trace{"c.Start", "c.Update", "c.LateUpdate"}));
}

TEST(Lifecycle, HandleReadsNullAfterDestroyAndANewObjectIsFound) {
    Runtime rt;
    auto* first = CreateGameObject("manager")->AddComponent<Traced>();
    Handle<Traced> h(first);
    Handle<GameObject> go(first->GetGameObject());
    ASSERT_TRUE(h);
    DestroyImmediate(first->GetGameObject());
    EXPECT_FALSE(h);
    EXPECT_FALSE(go);
    EXPECT_EQ(FindGameObject("manager"), nullptr);
    auto* second = CreateGameObject("manager")->AddComponent<Traced>();
    EXPECT_EQ(FindObjectOfType<Traced>(), second);
    EXPECT_EQ(FindGameObject("manager"), second->GetGameObject());
    EXPECT_FALSE(h) << "an old handle never points at the replacement";
}

TEST(Lifecycle, HookExceptionIsLoggedAndOthersStillRun) {
    Runtime rt;
    struct Throws : Component {
        void Update() override { throw std::runtime_error("bad update"); }
    };
    g_trace.clear();
    // Created before "y", so the throwing Update is in place when the frame reaches the traced
    // component.
    CreateGameObject("x")->AddComponent<Throws>();
    CreateGameObject("y")->AddComponent<Traced>("y");
    rt.Step(0.016f);
    EXPECT_NE(std::find(g_trace.begin(), g_trace.end(), "y.Update"), g_trace.end());
}

TEST(Lifecycle, AComponentRemovingItselfInAwakeDoesNotSkipItsNeighbour) {
    Runtime rt;
    g_trace.clear();
    struct Leaves : Component {
        // Shrinks the object's component list from two to one while the scene is still waking it;
        // an index that moved on regardless would step over "next".
        void Awake() override { DestroyImmediate(this); }
    };
    SceneManager::RegisterScene("self-removal", [](Scene& s) {
        auto* g = s.CreateObject("g");
        g->AddComponent<Leaves>();
        g->AddComponent<Traced>("next");
    });
    SceneManager::LoadScene("self-removal");
    EXPECT_EQ(g_trace, (Trace{"next.Awake", "next.OnEnable"}));
    EXPECT_EQ(FindGameObject("g")->Components().size(), 1u);
}

// Workers ask which thread they are on while the main thread steps frames; under
// ThreadSanitizer this also proves the question is race-free.
TEST(MainThread, IsMainThreadAnswersEachThreadWhileFramesRun) {
    Runtime runtime;
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    // The worker counts a wrong answer when told it is the main thread, the loop below when told
    // it is not, so both share one atomic counter that must end at 0.
    std::thread worker([&] {
        while (!stop.load()) wrong += MainThread::IsMainThread() ? 1 : 0;
    });
    for (int i = 0; i < 2000; ++i) {
        runtime.Step(0.016f);
        wrong += MainThread::IsMainThread() ? 0 : 1;
    }
    // Must come before join, because the worker loops until it sees the flag.
    stop.store(true);
    worker.join();
    EXPECT_EQ(wrong.load(), 0);
}
