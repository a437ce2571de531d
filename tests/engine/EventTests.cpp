/*
 * Checks that events call their handlers in registration order, that connections end just the
 * registration they made, and that messages and posted work wait for the main thread. Event
 * handlers append to a local string, vector or counter, so one comparison shows both which
 * handlers ran and in what order. The message tests need a live runtime: a send or post queues
 * work, and a later Step runs it. Log captures count the lines that a refused conversion or an
 * unknown target leaves behind.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <thread>

#include "Engine/Component.h"
#include "Engine/Event.h"
#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/MainThread.h"
#include "Engine/Messages.h"
#include "Engine/Runtime.h"
#include "Engine/Scene.h"

using namespace Engine;

namespace {
// Records its name joined to the raised value, so handler "a" raised with 0 leaves "a0". The
// vector is borrowed and must outlive the raises.
struct Listener {
    std::vector<std::string>* out;
    std::string name;
    void On(int v) { out->push_back(name + std::to_string(v)); }
};
}  // namespace

TEST(Events, HandlerAddedDuringRaiseRunsFromNextRaise) {
    Event<int> ev;
    std::vector<std::string> out;
    Listener late{&out, "late"};
    ev.Add(EventKey::Tag(&ev), [&](int v) {
        out.push_back("first" + std::to_string(v));
        // The check keeps the second raise from registering the listener again, since an event
        // accepts the same key more than once.
        if (!ev.Contains(EventKey::Of(&late, &Listener::On))) ev.Add(&late, &Listener::On);
    });
    ev.Raise(1);
    EXPECT_EQ(out, (std::vector<std::string>{"first1"}));
    ev.Raise(2);
    EXPECT_EQ(out, (std::vector<std::string>{"first1", "first2", "late2"}));
}

TEST(Events, RemovalTakesTheMostRecentRegistration) {
    Event<int> ev;
    std::vector<std::string> out;
    Listener a{&out, "a"}, b{&out, "b"};
    ev.Add(&a, &Listener::On);
    ev.Add(&b, &Listener::On);
    ev.Add(&a, &Listener::On);
    // The list is a, b, a before this. Taking the last one leaves a0, b0; taking the first would
    // have left b0, a0.
    EXPECT_TRUE(ev.Remove(&a, &Listener::On));
    ev.Raise(0);
    EXPECT_EQ(out, (std::vector<std::string>{"a0", "b0"}));
    EXPECT_TRUE(ev.Remove(&a, &Listener::On));
    EXPECT_FALSE(ev.Remove(&a, &Listener::On));
    out.clear();
    ev.Raise(1);
    EXPECT_EQ(out, (std::vector<std::string>{"b1"}));
}

TEST(Events, RemovalDuringRaiseAffectsOnlyTheNextRaise) {
    Event<> ev;
    std::string out;
    ev.Add(EventKey::Tag(nullptr, 1), [&] {
        out += 'a';
        ev.Remove(EventKey::Tag(nullptr, 2));
        // Removes by owner rather than by whole key: it takes the third handler, whose tag carries
        // &out, and spares the fourth, whose owner is null. The second raise therefore adds just
        // "ad".
        ev.RemoveAll(&out);
    });
    ev.Add(EventKey::Tag(nullptr, 2), [&] { out += 'b'; });
    ev.Add(EventKey::Tag(&out, 3), [&] { out += 'c'; });
    ev.Add(EventKey::Tag(nullptr, 4), [&] { out += 'd'; });
    ev.Raise();
    EXPECT_EQ(out, "abcd") << "the running raise keeps its list";
    ev.Raise();
    EXPECT_EQ(out, "abcdad");
}

TEST(Connections, RemoveTheirOwnRegistrationAndNoOther) {
    Event<int> ev;
    std::vector<std::string> out;
    Listener a{&out, "a"}, b{&out, "b"};
    Connection first = ev.Connect(&a, &Listener::On);
    ev.Add(&b, &Listener::On);
    ev.Add(&a, &Listener::On);  // same key, later: Remove(key) would take this one
    ASSERT_TRUE(first.Connected());
    first.Reset();
    EXPECT_FALSE(first.Connected());
    ev.Raise(1);
    EXPECT_EQ(out, (std::vector<std::string>{"b1", "a1"})) << "the first registration went, the later one with its key stayed";
    first.Reset();
    EXPECT_EQ(ev.Count(), 2u) << "an empty connection removes nothing";
    {
        Connection scoped = ev.Connect(EventKey::Tag(&out), [&](int v) { out.push_back("s" + std::to_string(v)); });
        EXPECT_EQ(ev.Count(), 3u);
    }
    EXPECT_EQ(ev.Count(), 2u) << "destroyed with its scope";
}

TEST(Connections, ReadAsDisconnectedOnceTheirRegistrationIsRemovedByKey) {
    Event<> ev;
    Connection c = ev.Connect(EventKey::Tag(&ev), [] {});
    EXPECT_TRUE(ev.Remove(EventKey::Tag(&ev)));
    EXPECT_FALSE(c);
    // Same key, new registration: a connection that removed by key would take this one and bring
    // the count to 0.
    ev.Add(EventKey::Tag(&ev), [] {});
    c.Reset();
    EXPECT_EQ(ev.Count(), 1u) << "a registration added later under the same key is not this connection's";
}

TEST(Connections, MoveTheirRegistrationAndAssigningOneRemovesTheOld) {
    Event<> ev;
    std::string out;
    Connection a = ev.Connect(EventKey::Tag(nullptr, 1), [&] { out += 'a'; });
    ev.Add(EventKey::Tag(nullptr, 2), [&] { out += 'b'; });
    Connection moved(std::move(a));
    EXPECT_FALSE(a.Connected());
    a.Reset();
    EXPECT_EQ(ev.Count(), 2u) << "the moved-from connection holds nothing";
    ASSERT_TRUE(moved.Connected());

    // Connecting again onto the same member: the new registration is made first, then the old
    // one goes, so the handler moves to the end, like "remove, then add again".
    moved = ev.Connect(EventKey::Tag(nullptr, 1), [&] { out += 'A'; });
    ev.Raise();
    EXPECT_EQ(out, "bA");
    EXPECT_EQ(ev.Count(), 2u);

    Connection other;
    // Moving into an empty connection hands the registration over without ending it, so the count
    // drops only at the next assignment, leaving the handler 'b'.
    other = std::move(moved);
    EXPECT_TRUE(other.Connected());
    other = Connection();
    EXPECT_EQ(ev.Count(), 1u) << "assigning an empty connection disconnects";
}

TEST(Connections, ResetDuringARaiseAffectsOnlyTheNextRaise) {
    Event<> ev;
    std::string out;
    // Declared ahead of the handler that captures it by reference, and connected after it, so 'a'
    // runs first and resets a connection whose handler is still due in the same raise.
    Connection b;
    ev.Add(EventKey::Tag(nullptr, 1), [&] {
        out += 'a';
        b.Reset();
    });
    b = ev.Connect(EventKey::Tag(nullptr, 2), [&] { out += 'b'; });
    ev.Raise();
    EXPECT_EQ(out, "ab") << "the running raise keeps its list";
    ev.Raise();
    EXPECT_EQ(out, "aba");
}

TEST(Connections, OutlivingTheirEventIsHarmless) {
    Connection c;
    {
        // Held on the heap so that the event is really freed at the end of the block while the
        // connection lives on.
        auto ev = std::make_unique<Event<int>>();
        c = ev->Connect(EventKey::Tag(nullptr), [](int) {});
        EXPECT_TRUE(c.Connected());
    }
    EXPECT_FALSE(c.Connected());
    c.Reset();  // the event's memory is gone: this must not touch it (ASan checks)
    EXPECT_FALSE(c.Connected());
}

namespace {
// Shared by the tests below, so a registration that survived its runtime would show up in a later
// count or raise.
StaticEvent<> g_staticEvent;

// Notes each call with its converted argument as text. Ping and Text also store the calling
// thread, which lets a test tell the main thread from the sender's.
struct Inbox : Component {
    std::vector<std::string> got;
    std::thread::id thread;
    void Ping() { got.push_back("Ping"); thread = std::this_thread::get_id(); }
    void Text(std::string s) { got.push_back("Text:" + s); thread = std::this_thread::get_id(); }
    void Number(int v) { got.push_back("Number:" + std::to_string(v)); }
    void Ratio(float v) { got.push_back("Ratio:" + std::to_string(v)); }
};
}  // namespace

TEST(Events, StaticEventsAreClearedByEachNewRuntime) {
    {
        Runtime rt;
        g_staticEvent.Add(EventKey::Tag(nullptr), [] {});
        EXPECT_EQ(g_staticEvent.Count(), 1u);
    }
    EXPECT_EQ(g_staticEvent.Count(), 0u);
}

TEST(Connections, ToAStaticEventEndWithTheRuntimeAndSpareTheNextOnesRegistrations) {
    int calls = 0;
    Connection stale;
    {
        Runtime rt;
        stale = g_staticEvent.Connect(EventKey::Tag(&calls), [&] { ++calls; });
        EXPECT_TRUE(stale.Connected());
    }
    EXPECT_FALSE(stale.Connected()) << "the static event was reset with the runtime";
    Runtime next;
    // The next runtime's subscriber may well have the same key (a manager at the same address).
    Connection fresh = g_staticEvent.Connect(EventKey::Tag(&calls), [&] { ++calls; });
    // Both connections used the same key. One call after the raise means the old registration is
    // gone and the new one stayed: a survivor would give 2, a removal by key 0.
    stale.Reset();
    g_staticEvent.Raise();
    EXPECT_EQ(calls, 1) << "the stale connection left the next runtime's registration alone";
    EXPECT_TRUE(fresh.Connected());
}

TEST(Messages, SentFromAnotherThreadRunOnTheMainThreadNextFrame) {
    Runtime rt;
    // Static, so repeating the test within one process does not register the methods again.
    static bool registered = false;
    if (!registered) {
        Messages::Register<Inbox>("Ping", &Inbox::Ping);
        Messages::Register<Inbox>("Text", &Inbox::Text);
        Messages::Register<Inbox>("Number", &Inbox::Number);
        Messages::Register<Inbox>("Ratio", &Inbox::Ratio);
        registered = true;
    }
    auto* inbox = CreateGameObject("Bridge")->AddComponent<Inbox>();
    std::thread sender([] {
        Messages::Send("Bridge", "Text", std::string("hello"));
        Messages::Send("Bridge", "Ping");
        Messages::Send("Bridge", "Number", std::string("42"));
        Messages::Send("Bridge", "Ratio", 1.5f);
    });
    // Joining first means all four messages are queued before the check, and nothing else touches
    // the inbox while it is read.
    sender.join();
    EXPECT_TRUE(inbox->got.empty()) << "nothing runs on the sender's thread";
    rt.Step(0.016f);
    // Delivery keeps the sending order. The text "42" arrives as an int, and std::to_string prints
    // 1.5 with six decimals.
    EXPECT_EQ(inbox->got, (std::vector<std::string>{"Text:hello", "Ping", "Number:42", "Ratio:1.500000"}));
    EXPECT_EQ(inbox->thread, std::this_thread::get_id());
}

TEST(Messages, NumbersAsTextConvertWhenWhollyANumberAndLogTheMethodOtherwise) {
    struct Case {
        std::string text;
        // Empty where the text must be refused for that type: "4.5" and "1e3" are floats but not
        // ints, and 99999999999 is beyond a 32-bit int.
        std::optional<int> whole;
        std::optional<float> number;
    };
    const Case cases[] = {
        {"42", 42, 42.0f},    {" 7 ", 7, 7.0f},          {"+3", 3, 3.0f},          {"-12", -12, -12.0f},
        {"4.5", {}, 4.5f},    {"12abc", {}, {}},         {"abc", {}, {}},          {"", {}, {}},
        {"99999999999", {}, 99999999999.0f},             {"1e3", {}, 1000.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.text + "'");
        LogCapture log;
        EXPECT_EQ(Messages::TryConvertArgument<int>(c.text, "SetOrientation"), c.whole);
        EXPECT_EQ(Messages::TryConvertArgument<float>(c.text, "SetPixelRatio"), c.number);
        EXPECT_EQ(Messages::ConvertArgument<int>(c.text, "SetOrientation"), c.whole.value_or(0));
        // A refused int is logged twice because both the Try form and the plain form were called
        // with it; the float was tried once. The plain form falls back to 0.
        EXPECT_EQ(log.Count("Message 'SetOrientation': '" + c.text + "'"), c.whole ? 0u : 2u);
        EXPECT_EQ(log.Count("Message 'SetPixelRatio': '" + c.text + "'"), c.number ? 0u : 1u);
    }
}

TEST(Messages, UnknownObjectOrMethodLogsOneLine) {
    Runtime rt;
    CreateGameObject("Bridge")->AddComponent<Inbox>();
    LogCapture log;
    Messages::Send("Nobody", "Ping");
    Messages::Send("Bridge", "NoSuchMethod");
    rt.Step(0.016f);
    EXPECT_EQ(log.Count("Nobody"), 1u);
    EXPECT_EQ(log.Count("NoSuchMethod"), 1u);
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
}

TEST(Messages, MainThreadPostsRunInPostingOrder) {
    Runtime rt;
    std::vector<int> order;
    MainThread::Post([&] { order.push_back(1); });
    // The thread is joined within the statement, so its post surely comes second. Work posted from
    // the main thread waits for Step as well.
    std::thread([&] { MainThread::Post([&] { order.push_back(2); }); }).join();
    EXPECT_TRUE(order.empty());
    rt.Step(0.016f);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}
