/*
 * Checks scenes built by registered functions: loading, additive and deferred loading, unloading,
 * persistence, and the order in which object queries answer. A scene name is registered with its
 * builder first and then loaded, either at once or through an operation that finishes in a later
 * Step. Marker components carry a number, so a query result can be compared as a plain list. One
 * further test covers the frame interval of the wall clock, which needs no runtime.
 */
#include <gtest/gtest.h>

#include "Engine/Component.h"
#include "Engine/GameObject.h"
#include "Engine/Routine.h"
#include "Engine/Runtime.h"
#include "Engine/Scene.h"

using namespace Engine;

namespace {
struct Marker : Component {
    int id = 0;
    explicit Marker(int i = 0) : id(i) {}
};
std::vector<int> Ids(const std::vector<Marker*>& ms) {
    std::vector<int> out;
    for (auto* m : ms) out.push_back(m->id);
    return out;
}
}  // namespace

TEST(Scenes, QueriesFollowHierarchyOrderAcrossScenes) {
    Runtime rt;
    SceneManager::RegisterScene("first", [](Scene& s) {
        auto* a = s.CreateObject("a");
        a->AddComponent<Marker>(1);
        auto* hidden = a->CreateChild("hidden");
        // The inactive child carries marker 2, which tells the two query forms apart: it is left
        // out by default and included when true is passed.
        hidden->SetActive(false);
        hidden->AddComponent<Marker>(2);
        a->CreateChild("b")->AddComponent<Marker>(3);
        s.CreateObject("c")->AddComponent<Marker>(4);
    });
    SceneManager::RegisterScene("second", [](Scene& s) { s.CreateObject("d")->AddComponent<Marker>(5); });
    ASSERT_NE(SceneManager::LoadScene("first"), nullptr);
    auto op = SceneManager::LoadSceneAsync("second", LoadSceneMode::Additive);
    ASSERT_TRUE(op);
    EXPECT_FALSE(op->IsDone());
    rt.Step(0.016f);
    EXPECT_TRUE(op->IsDone());
    // Depth first within a scene, then scene by scene: a is 1, its children are 2 and 3, the next
    // root is 4 and the additive scene's object is 5.
    EXPECT_EQ(Ids(FindObjectsOfType<Marker>()), (std::vector<int>{1, 3, 4, 5}));
    EXPECT_EQ(Ids(FindObjectsOfType<Marker>(true)), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "first");
    auto* a = FindGameObject("a");
    EXPECT_EQ(Ids(a->GetComponentsInChildren<Marker>(true)), (std::vector<int>{1, 2, 3}));
    // The search begins with the object itself, so a's own marker is found before those of its
    // children.
    EXPECT_EQ(a->GetComponentInChildren<Marker>()->id, 1);
    EXPECT_EQ(a->Find("b")->GetComponent<Marker>()->id, 3);
}

TEST(Scenes, UnloadDestroysObjectsButNotPersistentOnes) {
    Runtime rt;
    SceneManager::RegisterScene("level", [](Scene& s) {
        s.CreateObject("keep")->AddComponent<Marker>(1);
        s.CreateObject("drop")->AddComponent<Marker>(2);
    });
    Scene* level = SceneManager::LoadScene("level");
    // Has to come before the unload, which destroys what the scene still holds.
    SceneManager::DontDestroyOnLoad(FindGameObject("keep"));
    Handle<GameObject> drop(FindGameObject("drop"));
    auto op = SceneManager::UnloadSceneAsync(level);
    rt.Step(0.016f);
    EXPECT_TRUE(op->IsDone());
    EXPECT_FALSE(drop);
    EXPECT_EQ(Ids(FindObjectsOfType<Marker>()), (std::vector<int>{1}));
    // Loading it again in single mode replaces nothing persistent.
    SceneManager::LoadScene("level");
    // The reloaded level gives 1 and 2, and the persistent object from the first load follows as
    // the last 1, so persistent objects are listed after the level's.
    EXPECT_EQ(Ids(FindObjectsOfType<Marker>()), (std::vector<int>{1, 2, 1}));
}

TEST(Scenes, RoutineAwaitsSceneLoad) {
    Runtime rt;
    SceneManager::RegisterScene("extra", [](Scene& s) { s.CreateObject("e"); });
    auto* host = CreateGameObject("host")->AddComponent<Marker>();
    bool loaded = false;
    auto load = [](bool& loaded) -> Routine {
        // The load finishes during Step and the routine resumes in that same Step, when the new
        // scene's objects can already be found.
        co_await SceneManager::LoadSceneAsync("extra", LoadSceneMode::Additive);
        loaded = FindGameObject("e") != nullptr;
    };
    host->StartRoutine(load(loaded));
    EXPECT_FALSE(loaded);
    rt.Step(0.016f);
    EXPECT_TRUE(loaded);
}

TEST(FrameClock, WallClockIntervalHonoursVSyncThenTargetRate) {
    struct Case {
        int vsync, target, refresh;
        double expected;
    };
    // With vsync on, the interval is that many refreshes and the target is ignored: 2 at 60 Hz
    // gives 2/60 s. With vsync 0 the target decides, and a target of -1 means 60 frames a second
    // even on a 120 Hz display.
    for (const Case& c : {Case{1, 30, 60, 1.0 / 60}, Case{2, 30, 60, 2.0 / 60}, Case{0, 30, 60, 1.0 / 30},
                          Case{0, -1, 120, 1.0 / 60}}) {
        QualitySettings q{c.vsync, c.target};
        EXPECT_DOUBLE_EQ(WallClockDriver::FrameInterval(q, c.refresh), c.expected);
    }
}

TEST(Scenes, ARootMadePersistentInAwakeDoesNotSkipTheNextRoot) {
    Runtime rt;
    struct Keeper : Component {
        // Takes the root out of the scene while the scene's roots are being woken, so a walk by
        // index would pass over the one after it.
        void Awake() override { SceneManager::DontDestroyOnLoad(GetGameObject()); }
    };
    SceneManager::RegisterScene("keepers", [](Scene& s) {
        s.CreateObject("kept")->AddComponent<Keeper>();
        s.CreateObject("next")->AddComponent<Marker>(7);
    });
    SceneManager::LoadScene("keepers");
    auto* next = FindGameObject("next")->GetComponent<Marker>();
    EXPECT_TRUE(next->IsActiveAndEnabled()) << "the root after the one that left got its hooks";
    EXPECT_EQ(FindGameObject("kept")->GetScene(), SceneManager::PersistentScene());
}
