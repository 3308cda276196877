// The pointer router: the roles it keeps, the order of the events it sends,
// the click queue, and how it lets go of objects that end or stop being
// live while handlers run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "scene/CGameObject.h"
#include "scene/CPointerRouter.h"

namespace {

std::vector<std::string> g_log;

// Logs every event it gets and runs an optional action on a click.
class Probe : public CGameObject {
public:
    explicit Probe(const std::string& name, bool clickAlways = false, bool takesClick = false)
        : CGameObject(name),
          m_takesClick(takesClick)
    {
        SetClickAlways(clickAlways);
    }
    ~Probe() override { DoDeInit(); }

    bool OnClick(u32 button) override
    {
        g_log.push_back(GetObjectName() + ".click" + std::to_string(button));
        if (onClick)
            onClick();
        return m_takesClick;
    }
    bool OnMouseDown(u32) override { return Log("down"), m_takesClick; }
    bool OnMouseUp(u32) override { return Log("up"), false; }
    bool OnMouseMove() override { return Log("move"), false; }
    bool OnMouseEnter() override
    {
        Log("enter");
        if (onEnter)
            onEnter();
        return false;
    }
    bool OnMouseLeave() override
    {
        Log("leave");
        if (onLeave)
            onLeave();
        return false;
    }

    std::function<void()> onClick;
    std::function<void()> onEnter;
    std::function<void()> onLeave;

private:
    void Log(const char* event) { g_log.push_back(GetObjectName() + "." + event); }
    bool m_takesClick;
};

// A root whose hit test answers the objects it is given, back to front.
class Scene : public CGameObject {
public:
    Scene() : CGameObject("scene") {}
    ~Scene() override { DoDeInit(); }
    void CollectObjectsAt(const Vector2&, std::vector<CGameObject*>& list) override
    {
        list.insert(list.end(), under.begin(), under.end());
    }
    std::vector<CGameObject*> under;
};

class PointerRouterTest : public ::testing::Test {
public:
    void SetUp() override { g_log.clear(); }
    std::vector<std::string> TakeLog() { return std::exchange(g_log, {}); }
    void PickAndHover(CPointerRouter& router, std::vector<CGameObject*> under)
    {
        m_scene.under = std::move(under);
        router.Pick(&m_scene, Vector2(), nullptr);
        router.UpdateHovered();
    }
    Scene m_scene;
};

TEST_F(PointerRouterTest, ClickGoesToTheFrontThenToTheQueueFrontToBack)
{
    CPointerRouter router;
    Probe back("back", true), middle("middle"), near("near", true), front("front", true, true);
    PickAndHover(router, {&back, &middle, &near, &front});
    EXPECT_EQ(router.GetHovered(), &front);
    // The front-most hit never enters the queue, even with click_always.
    EXPECT_EQ(router.GetClickQueue(), (std::vector<CGameObject*>{&near, &back}));
    TakeLog();
    EXPECT_EQ(router.Click(1), CPointerRouter::Outcome::Taken);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"front.click1", "near.click1", "back.click1"}));

    // The front's handler edits the queue: the rest of this click obeys.
    front.onClick = [&]() { router.RemoveFromClickQueue(&back); };
    EXPECT_EQ(router.Click(2), CPointerRouter::Outcome::Taken);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"front.click2", "near.click2"}));

    // The cursor object is never hit; with nothing under the mouse nothing
    // is routed and the former hover gets its leave.
    m_scene.under = {&back, &front};
    router.Pick(&m_scene, Vector2(), &front);
    EXPECT_EQ(router.GetHits(), (std::vector<CGameObject*>{&back}));
    PickAndHover(router, {});
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"front.leave"}));
    EXPECT_EQ(router.Click(1), CPointerRouter::Outcome::NoTarget);
    EXPECT_EQ(router.MouseDown(1), CPointerRouter::Outcome::NoTarget);
    EXPECT_FALSE(router.MouseMove());
}

TEST_F(PointerRouterTest, AnObjectThatEndsLeavesEveryRoleAndTheOwnerIsTold)
{
    std::vector<CGameObject*> forgotten;
    CPointerRouter router({}, [&](CGameObject* object) { forgotten.push_back(object); });
    auto doomed = std::make_unique<Probe>("doomed", true);
    Probe back("back", true), front("front");
    PickAndHover(router, {&back, doomed.get(), &front});
    ASSERT_EQ(router.MouseDown(1), CPointerRouter::Outcome::Declined);
    ASSERT_EQ(router.GetCaptured(), &front);

    // The front's click handler deletes an object the walk has still to reach.
    front.onClick = [&]() { doomed.reset(); };
    TakeLog();
    EXPECT_EQ(router.Click(1), CPointerRouter::Outcome::Declined);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"front.click1", "back.click1"}));
    EXPECT_EQ(forgotten.size(), 1u);
    EXPECT_EQ(router.GetClickQueue(), (std::vector<CGameObject*>{&back}));
    EXPECT_EQ(std::count(router.GetHits().begin(), router.GetHits().end(), nullptr), 1);

    // Hovered and captured objects that end are let go too: no event ever
    // reaches them afterwards.
    auto hovered = std::make_unique<Probe>("hovered");
    PickAndHover(router, {hovered.get()});
    ASSERT_EQ(router.MouseDown(1), CPointerRouter::Outcome::Declined);
    hovered.reset();
    EXPECT_EQ(router.GetHovered(), nullptr);
    EXPECT_EQ(router.GetCaptured(), nullptr);
    EXPECT_EQ(router.GetHits(), (std::vector<CGameObject*>{nullptr}));
    TakeLog();
    EXPECT_FALSE(router.MouseMove());
    router.MouseUp(1);
    EXPECT_EQ(router.Click(1), CPointerRouter::Outcome::Declined);
    EXPECT_EQ(TakeLog(), std::vector<std::string>{});

    // A router that is gone is told of nothing.
    auto brief = std::make_unique<CPointerRouter>();
    brief.reset();
    Probe("after");
}

TEST_F(PointerRouterTest, AnObjectThatEndsIsLetGoOfWhateverRolesHoldIt)
{
    // Each case puts `doomed` in some roles (`other` is there to take the
    // rest), then doomed ends.
    struct Case {
        const char* what;
        std::function<void(PointerRouterTest&, CPointerRouter&, Probe& doomed, Probe& other)> hold;
    };
    const Case cases[] = {
        {"hovered, captured and hit at once",
            [](auto& test, auto& router, auto& doomed, auto&) {
                test.PickAndHover(router, {&doomed});
                router.MouseDown(1);
            }},
        {"released from the capture, still hovered",
            [](auto& test, auto& router, auto& doomed, auto&) {
                test.PickAndHover(router, {&doomed});
                router.MouseDown(1);
                router.MouseUp(1);
            }},
        {"no longer hit or hovered, still captured",
            [](auto& test, auto& router, auto& doomed, auto& other) {
                test.PickAndHover(router, {&doomed});
                router.MouseDown(1);
                test.PickAndHover(router, {&other});
            }},
        {"its click queued behind the front",
            [](auto& test, auto& router, auto& doomed, auto& other) {
                doomed.SetClickAlways(true);
                test.PickAndHover(router, {&doomed, &other});
            }},
        {"taken out of the click queue, still hit",
            [](auto& test, auto& router, auto& doomed, auto& other) {
                doomed.SetClickAlways(true);
                test.PickAndHover(router, {&doomed, &other});
                router.RemoveFromClickQueue(&doomed);
            }},
        {"hovered once, since left for the front of new hits",
            [](auto& test, auto& router, auto& doomed, auto& other) {
                test.PickAndHover(router, {&doomed});
                test.PickAndHover(router, {&doomed, &other});
            }},
    };
    for (const Case& c : cases) {
        std::vector<std::string> forgotten;
        CPointerRouter router({}, [&](CGameObject* object) { forgotten.push_back(object->GetObjectName()); });
        Probe other("other");
        auto doomed = std::make_unique<Probe>("doomed");
        c.hold(*this, router, *doomed, other);
        // One subscription however many roles hold it.
        EXPECT_EQ(doomed->GetListeners().size(), 1u) << c.what;
        // Its address alone is compared once it is gone.
        const auto gone = reinterpret_cast<std::uintptr_t>(doomed.get());
        const auto isGone = [gone](
                                const CGameObject* object) { return reinterpret_cast<std::uintptr_t>(object) == gone; };
        doomed.reset();
        EXPECT_EQ(forgotten, (std::vector<std::string>{"doomed"})) << c.what;
        EXPECT_FALSE(isGone(router.GetHovered())) << c.what;
        EXPECT_FALSE(isGone(router.GetCaptured())) << c.what;
        EXPECT_TRUE(std::none_of(router.GetHits().begin(), router.GetHits().end(), isGone)) << c.what;
        EXPECT_TRUE(std::none_of(router.GetClickQueue().begin(), router.GetClickQueue().end(), isGone)) << c.what;
        // Nothing reaches it afterwards.
        TakeLog();
        router.MouseMove();
        router.Click(1);
        router.MouseDown(1);
        router.MouseUp(1);
        for (const std::string& event : TakeLog())
            EXPECT_NE(event.rfind("doomed.", 0), 0u) << c.what << ": " << event;
    }
}

TEST_F(PointerRouterTest, TheRouterListensToAnObjectOnlyWhileItHoldsIt)
{
    std::vector<const CGameObject*> forgotten;
    auto router = std::make_unique<CPointerRouter>(CPointerRouter::LivenessTest(),
        [&](CGameObject* object) { forgotten.push_back(object); });
    Probe front("front");
    auto passer = std::make_unique<Probe>("passer", true);
    PickAndHover(*router, {passer.get(), &front});
    ASSERT_TRUE(router->IsInClickQueue(passer.get()));
    ASSERT_EQ(router->MouseDown(1), CPointerRouter::Outcome::Declined);

    // The passer leaves every role: the router stops listening to it and
    // does not hear of its end.
    PickAndHover(*router, {&front});
    EXPECT_TRUE(passer->GetListeners().empty());
    passer.reset();
    EXPECT_TRUE(forgotten.empty());

    // The router goes before the object it holds in every role left.
    ASSERT_EQ(router->GetCaptured(), &front);
    router.reset();
    EXPECT_TRUE(front.GetListeners().empty());
}

TEST_F(PointerRouterTest, TheLivenessTestKeepsEventsFromObjectsThatLeft)
{
    std::vector<const CGameObject*> live;
    const auto isLive = [&](const CGameObject* object) {
        return std::find(live.begin(), live.end(), object) != live.end();
    };
    CPointerRouter router(isLive);
    Probe back("back", true), front("front"), next("next");
    live = {&back, &front};
    PickAndHover(router, {&back, &front});
    TakeLog();
    // The front's handler makes the object behind it leave.
    front.onClick = [&]() { live = {&front}; };
    EXPECT_EQ(router.Click(1), CPointerRouter::Outcome::Declined);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"front.click1"}));

    // A former hover that is no longer live gets no leave; the new one its
    // enter. A leave handler that makes the router let go of the new hover
    // keeps the enter from it.
    live = {};
    PickAndHover(router, {&next});
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"next.enter"}));
    live = {&next};
    next.onLeave = [&]() { router.Forget(&front); };
    PickAndHover(router, {&front});
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"next.leave"}));
    EXPECT_EQ(router.GetHovered(), nullptr);
}

TEST_F(PointerRouterTest, CaptureHoldsTheMouseUntilTheButtonComesUpOrGoesDownAgain)
{
    CPointerRouter router;
    Probe first("first", false, true), second("second");
    PickAndHover(router, {&first});
    TakeLog();
    EXPECT_EQ(router.MouseDown(1), CPointerRouter::Outcome::Taken);
    PickAndHover(router, {&second});
    EXPECT_TRUE(router.MouseMove());
    EXPECT_EQ(router.MouseDown(2), CPointerRouter::Outcome::Declined);
    router.MouseUp(2);
    router.MouseUp(2);
    EXPECT_EQ(TakeLog(),
        (std::vector<std::string>{"first.down", "first.leave", "second.enter", "first.move", "first.up", "second.down",
            "second.up"}));
    // Reset drops hover and capture without events and empties the queue,
    // keeping the hits.
    ASSERT_EQ(router.MouseDown(1), CPointerRouter::Outcome::Declined);
    router.Reset();
    EXPECT_EQ(router.GetHovered(), nullptr);
    EXPECT_EQ(router.GetCaptured(), nullptr);
    EXPECT_EQ(router.GetHits(), (std::vector<CGameObject*>{&second}));
    router.MouseUp(1);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"second.down"}));
}

} // namespace
