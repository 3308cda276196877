// Game objects: properties, the tree and its paths, transforms, picking,
// input handlers, update and draw order, records, clone and factories.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <tinyxml.h>
#include <vector>

#include "core/CMemoryStream.h"
#include "core/CTimeMan.h"
#include "core/Utils.h"
#include "game/CLuaMan.h"
#include "platform/win32/Simulation.h"
#include "render/CMaterial.h"
#include "scene/AnimationFactory.h"
#include "scene/CAnimationMan.h"
#include "scene/CAnimationSet.h"
#include "scene/CAttachedAnimations.h"
#include "scene/CColorPropertyAnimation.h"
#include "scene/CColorPropertyKey.h"
#include "scene/CFloatPropertyAnimation.h"
#include "scene/CFloatPropertyKey.h"
#include "scene/CGameObject.h"
#include "scene/CLayer.h"
#include "scene/CMoveAnimation.h"
#include "scene/CPolygon.h"
#include "scene/CRectFPropertyAnimation.h"
#include "scene/CRectFPropertyKey.h"
#include "scene/CSprite.h"
#include "scene/CVector2PropertyKey.h"
#include "scene/GameObjectFactory.h"
#include "scene/GameObjectTypes.h"
#include "scene/IGameObjectListener.h"
#include "support/ClockTest.h"

extern "C" {
#include <lua.h>
}

namespace {

// Pi at float precision, used for half and quarter turns in radians.
constexpr float kPi = 3.14159265358979f;

// Records the events a child reports to its container.
class Receiver : public CGameObject {
public:
    Receiver() : CGameObject("receiver") {}
    ~Receiver() override { DoDeInit(); }
    // Records entries as "name code", for example "button 0", which the input test compares
    // against.
    void OnChildEvent(CGameObject* sender, int code) override
    {
        events.push_back(sender->GetObjectName() + " " + std::to_string(code));
    }
    std::vector<std::string> events;
};

// Records de-initialisation, reading the object while it is still whole.
class DeInitLog : public IGameObjectListener {
public:
    // Reads the full path at de-init time, so a child's entry such as "root/a" shows it is still
    // linked to its parent when told.
    void OnGameObjectDeInit(CGameObject* object) override { names.push_back(object->GetObjectPath()); }
    std::vector<std::string> names;
};

// Records the ends it hears of, as "de-init" or "end" plus the name; may
// unsubscribe another listener when told of an end.
class EndLog : public IGameObjectListener {
public:
    // Keeps a reference to the caller's log, so the log must outlive the listener.
    explicit EndLog(std::vector<std::string>& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    void OnGameObjectDeInit(CGameObject*) override { m_log.push_back(m_name + " de-init"); }
    void OnGameObjectEnd(CGameObject* object) override
    {
        m_log.push_back(m_name + " end");
        // Removes another listener from inside the end callback. The test expects the removed
        // listener to hear no end of its own afterwards.
        if (unsubscribeOnEnd != nullptr)
            object->RemoveListener(unsubscribeOnEnd);
    }
    IGameObjectListener* unsubscribeOnEnd = nullptr;

private:
    std::vector<std::string>& m_log;
    std::string m_name;
};

// Time is driven by ClockTest's Advance. TearDown clears the global Lua manager pointer only if it
// still points at this test's state, and does so before destroying that state, so the global is
// never left pointing at a freed object.
class GameObjectTest : public ClockTest {
protected:
    void TearDown() override
    {
        ClockTest::TearDown();
        if (g_pLuaMan == lua.get())
            g_pLuaMan = nullptr;
        lua.reset();
    }

    // A Lua state for handler tests; `log(...)` appends to the global list
    // `calls`.
    void StartLua()
    {
        lua = std::make_unique<CLuaMan>();
        ASSERT_TRUE(lua->InitLuaState());
        g_pLuaMan = lua.get();
        // Defines the Lua log function that handler scripts call; each call appends one string to
        // the global calls table.
        ASSERT_TRUE(lua->ExecuteString("calls = {} function log(x) calls[#calls + 1] = tostring(x) end"));
    }
    std::vector<std::string> Calls()
    {
        std::vector<std::string> out;
        lua_State* L = lua->GetState();
        lua_getglobal(L, "calls");
        // Reads calls[1], calls[2], and so on until the first nil. Every value is a string because
        // log applies tostring before storing it.
        for (int i = 1;; ++i) {
            lua_rawgeti(L, -1, i);
            if (lua_isnil(L, -1)) {
                lua_pop(L, 1);
                break;
            }
            out.push_back(lua_tostring(L, -1));
            lua_pop(L, 1);
        }
        // Pops the calls table pushed by lua_getglobal, leaving the Lua stack as it was found.
        lua_pop(L, 1);
        return out;
    }

    static std::unique_ptr<CGameObject> Layer(const std::string& name)
    {
        auto layer = std::make_unique<CLayer>(name);
        layer->Refresh();
        return layer;
    }
    // A refreshed plain object attached to the parent.
    static CGameObject* Child(CGameObject* parent, const std::string& name)
    {
        // Allocated raw because the parent takes ownership on attach; the tree tests rely on the
        // parent deleting its children.
        auto* object = new CGameObject(name);
        object->Refresh();
        EXPECT_TRUE(parent->AttachChild(object));
        return object;
    }
    static std::vector<std::string> Names(const std::vector<CGameObject*>& objects)
    {
        std::vector<std::string> names;
        for (CGameObject* object : objects)
            names.push_back(object != nullptr ? object->GetObjectName() : "-");
        return names;
    }
    // Collects the texts of simulated message boxes, which is how tests detect a "Dict error"
    // panic.
    static std::vector<std::string> Panics()
    {
        std::vector<std::string> texts;
        for (const auto& box : sim::MessageBoxes())
            texts.push_back(box.text);
        return texts;
    }
    static void ExpectNear(const Vector2& actual, const Vector2& expected)
    {
        EXPECT_NEAR(actual.x, expected.x, 1e-3);
        EXPECT_NEAR(actual.y, expected.y, 1e-3);
    }
    // Maps the local origin through the world matrix, with the point on the left as a row vector.
    static Vector2 WorldOrigin(const CGameObject* object) { return Vector2(0, 0) * object->GetWorldMatrix(); }

    std::unique_ptr<CLuaMan> lua;
};

} // namespace

// ------------------------------------------------------------ properties

TEST_F(GameObjectTest, FreshObjectHasItsConstructionValues)
{
    CGameObject object("thing");
    EXPECT_EQ(object.GetTypeId(), 0);
    EXPECT_EQ(object.GetClassMask(), 0x1u);
    EXPECT_EQ(object.GetTypeName(), "OBJECT");
    EXPECT_EQ(object.GetId(), -1);
    EXPECT_EQ(object.GetSize(), Vector2(100, 100));
    EXPECT_TRUE(object.IsVisible());
    EXPECT_TRUE(object.IsNearThanParent());
    EXPECT_TRUE(object.AreLuaHandlersEnabled());
    EXPECT_FALSE(object.IsClickAlways());
    // A plain object exposes 22 properties.
    EXPECT_EQ(object.GetProperties().GetCount(), 22u);
    // Before Refresh the local rectangle is inverted, (1, 1) to (-1, -1), so it encloses nothing.
    EXPECT_EQ(object.GetLocalRect(), RectF(1, 1, -1, -1));
    object.Refresh();
    EXPECT_EQ(object.GetLocalRect(), RectF(-50, -50, 50, 50));
    object.SetSize(Vector2(10, 20));
    object.SetPivot(Vector2(5, 0));
    // After the first Refresh, setters update the rectangle. Size 10 by 20 centred gives (-5, -10,
    // 5, 10), and pivot (5, 0) shifts it left by 5 to give (-10, -10, 0, 10).
    EXPECT_EQ(object.GetLocalRect(), RectF(-10, -10, 0, 10));
}

TEST_F(GameObjectTest, HintTextAndItsIdReplaceEachOther)
{
    CGameObject object("o");
    object.GetHintTextIdProperty().SetValue("stale");
    object.GetHintTextProperty().Set(u"Door");
    EXPECT_EQ(object.GetShownHintText(), u"Door");
    // Setting plain hint text clears the text ID that was set just before it.
    EXPECT_EQ(object.GetHintTextIdProperty().Get(), "");
    // An ID that names no text keeps the plain text and is dropped.
    object.GetHintTextIdProperty().Set("door_hint");
    // An ID that resolves to no text is cleared again, and the existing plain text stays shown.
    EXPECT_EQ(object.GetHintTextIdProperty().Get(), "");
    EXPECT_EQ(object.GetShownHintText(), u"Door");
    // A cursor name that names no cursor object is dropped.
    object.GetCursorProperty().Set("hand");
    // Cursor names are checked too: an unknown name is stored as empty.
    EXPECT_EQ(object.GetCursorProperty().Get(), "");
}

// -------------------------------------------------------------- transforms

TEST_F(GameObjectTest, WorldTransformsOfNestedRotatedAndScaledObjects)
{
    CGameObject root("root");
    root.Refresh();
    CGameObject* parent = Child(&root, "parent");
    CGameObject* child = Child(parent, "child");
    CGameObject* grandchild = Child(child, "grandchild");
    parent->SetPosition(Vector2(100, 0));
    parent->SetAngle(kPi / 2);
    child->SetPosition(Vector2(10, 0));
    // The parent is at (100, 0) and turned 90 degrees. The child's local (10, 0) rotates to (0,
    // 10), then the parent's translation gives (100, 10).
    ExpectNear(WorldOrigin(child), Vector2(100, 10));

    // Scale applies before rotation and translation at every level.
    child->SetScale(Vector2(2, 3));
    grandchild->SetPosition(Vector2(1, 1));
    // The grandchild's (1, 1) is scaled by the child's (2, 3) to (2, 3). The parent's 90-degree
    // turn maps (x, y) to (-y, x), giving (-3, 2), and adding the child's world origin (100, 10)
    // gives (97, 12).
    ExpectNear(WorldOrigin(grandchild), Vector2(100 - 3, 10 + 2));
    root.SetPosition(Vector2(0, 1000));
    // Moving the root by (0, 1000) shifts every descendant by the same amount.
    ExpectNear(WorldOrigin(grandchild), Vector2(97, 1012));
    // A point of the grandchild maps through local x parent world.
    ExpectNear(Vector2(1, 0) * grandchild->GetWorldMatrix(), Vector2(97, 1014));
}

TEST_F(GameObjectTest, WorldBoundsCoverTheRotatedRectangleAndReachToOne)
{
    CGameObject rotated("r");
    rotated.Refresh();
    rotated.SetAngle(kPi / 4);
    const RectF bounds = rotated.GetWorldBounds();
    EXPECT_NEAR(bounds.left, -70.71f, 0.01f);
    EXPECT_NEAR(bounds.right, 70.71f, 0.01f);
    EXPECT_NEAR(bounds.top, -70.71f, 0.01f);
    // A 100 by 100 square turned 45 degrees reaches half its diagonal, 50 times the square root of
    // 2, about 70.71, on each side.
    EXPECT_NEAR(bounds.bottom, 70.71f, 0.01f);

    CGameObject small("s");
    small.SetSize(Vector2(10, 10));
    small.Refresh();
    small.SetPosition(Vector2(500, 500));
    EXPECT_EQ(small.GetWorldBounds(), RectF(1, 1, 505, 505));
}

// -------------------------------------------------------------------- tree

TEST_F(GameObjectTest, OrderOperationsKeepPathsWorking)
{
    CGameObject root("root");
    CGameObject* a = Child(&root, "a");
    CGameObject* b = Child(&root, "b");
    CGameObject* c = Child(&root, "c");
    CGameObject* leaf = Child(b, "leaf");
    // Paths are searched from the object the call is made on, and the empty path returns that
    // object itself.
    EXPECT_EQ(leaf->GetObjectPath(), "root/b/leaf");
    EXPECT_EQ(root.FindObjectByPath("b/leaf"), leaf);
    EXPECT_EQ(root.FindObjectByPath(""), &root);
    EXPECT_EQ(root.FindObjectByPath("b/nothing"), nullptr);
    // Each path segment names only a direct child, so "leaf" is not found from the root without
    // "b/" in front of it.
    EXPECT_EQ(root.FindObjectByPath("leaf"), nullptr);

    a->BringToFront();
    // BringToFront moves an object to the end of its siblings, the last drawn.
    EXPECT_EQ(Names(root.GetChildren()), (std::vector<std::string>{"b", "c", "a"}));
    c->SendToBack();
    EXPECT_EQ(Names(root.GetChildren()), (std::vector<std::string>{"c", "b", "a"}));
    a->SetDepth(b);
    // SetDepth(b) places a directly before b, so c, b, a becomes c, a, b.
    EXPECT_EQ(Names(root.GetChildren()), (std::vector<std::string>{"c", "a", "b"}));
    for (const char* name : {"a", "b", "c"})
        EXPECT_EQ(root.FindObjectByPath(name)->GetObjectName(), name);
    // A null child, the object itself, and removing a grandchild are all refused. The next check
    // shows none of these refusals raises a panic message.
    EXPECT_FALSE(root.AddChild(nullptr, nullptr));
    EXPECT_FALSE(root.AddChild(&root, nullptr));
    EXPECT_FALSE(root.RemoveChild(leaf));
    EXPECT_TRUE(Panics().empty());
}

TEST_F(GameObjectTest, DuplicateChildNamesAndUniqueNames)
{
    CGameObject root("root");
    Child(&root, "item");
    CGameObject* second = Child(&root, "item");
    // A second child with a taken name raises a "Dict error" message box but is still attached,
    // and lookup then resolves the name to the newer child.
    EXPECT_EQ(Panics(), std::vector<std::string>{"Dict error"});
    EXPECT_EQ(root.FindObjectByPath("item"), second);
    EXPECT_EQ(root.GetChildren().size(), 2u);

    CGameObject* third = Child(&root, "item_0");
    CGameObject fresh("item");
    std::vector<CGameObject*> siblings = root.GetChildren();
    // The first free suffix is chosen: "item" and "item_0" are taken, so the result is "item_1".
    fresh.SetUniqueName(siblings);
    EXPECT_EQ(fresh.GetObjectName(), "item_1");
    third->SetUniqueName(siblings);
    // An object whose name no other sibling uses keeps it, even though the object itself appears
    // in the list.
    EXPECT_EQ(third->GetObjectName(), "item_0");
}

TEST_F(GameObjectTest, ReparentingRefusesCyclesAndLinkKeepsTheWorldPlace)
{
    CGameObject root("root");
    root.Refresh();
    CGameObject* a = Child(&root, "a");
    CGameObject* b = Child(a, "b");
    EXPECT_FALSE(a->SetParent(b));
    EXPECT_FALSE(a->SetParent(a));
    // Reparenting to an ancestor's own descendant, to itself, or to the parent it already has all
    // return false.
    EXPECT_FALSE(a->SetParent(&root));
    EXPECT_TRUE(b->IsDescendantOf(&root));

    CGameObject* turned = Child(&root, "turned");
    turned->SetPosition(Vector2(50, 20));
    turned->SetAngle(kPi);
    b->SetPosition(Vector2(10, 5));
    b->SetAngle(0.25f);
    b->SetScale(Vector2(2, 2));
    const Vector2 before = WorldOrigin(b);
    ASSERT_TRUE(turned->Link(b));
    EXPECT_EQ(b->GetParent(), turned);
    EXPECT_EQ(a->GetChildren().size(), 0u);
    // Link moves b under turned while keeping its world place. The local angle becomes 0.25 minus
    // pi to undo the parent's half turn, and the scale stays (2, 2) because turned is unscaled.
    ExpectNear(WorldOrigin(b), before);
    EXPECT_NEAR(b->GetAngle(), 0.25f - kPi, 1e-4);
    EXPECT_EQ(b->GetScale(), Vector2(2, 2));
    EXPECT_FALSE(turned->Link(nullptr));
}

TEST_F(GameObjectTest, DestroyingAParentDestroysTheSubtreeAndTellsListeners)
{
    DeInitLog log;
    auto root = std::make_unique<CGameObject>("root");
    CGameObject* a = Child(root.get(), "a");
    CGameObject* b = Child(a, "b");
    root->AddListener(&log);
    a->AddListener(&log);
    a->AddListener(&log);
    b->AddListener(&log);
    b->RemoveListener(&log);
    CGameObject* detached = Child(root.get(), "detached");
    ASSERT_TRUE(root->DetachChild(detached));
    EXPECT_EQ(detached->GetParent(), nullptr);
    root.reset();
    // Parents are told before children. a was subscribed twice and is reported twice, b
    // unsubscribed and is absent, and the detached object is no longer part of the tree.
    EXPECT_EQ(log.names, (std::vector<std::string>{"root", "root/a", "root/a"}));
    // DetachChild handed ownership back to the test, so the test deletes the object itself.
    delete detached;
}

TEST_F(GameObjectTest, ListenersHearOfTheEndEvenAfterAnEarlyDeInit)
{
    std::vector<std::string> log;
    EndLog first(log, "first"), second(log, "second"), late(log, "late");
    // De-initialised long before it goes, then listened to: its end still
    // reaches the listener that came after.
    auto early = std::make_unique<CGameObject>("early");
    // De-initialised before anyone listens, so the later destruction sends only the end event.
    early->DoDeInit();
    early->AddListener(&late);
    early.reset();
    EXPECT_EQ(log, (std::vector<std::string>{"late end"}));

    // A listener unsubscribed by another while the end is told hears nothing
    // more.
    log.clear();
    auto object = std::make_unique<CGameObject>("object");
    object->AddListener(&first);
    object->AddListener(&second);
    first.unsubscribeOnEnd = &second;
    object.reset();
    // Both listeners hear the de-init. When first hears the end it unsubscribes second, so second
    // never gets an end entry.
    EXPECT_EQ(log, (std::vector<std::string>{"first de-init", "second de-init", "first end"}));
}

TEST_F(GameObjectTest, ChildrenHaveOneOwnerAndRenamedChildrenLeaveNoStaleEntry)
{
    CGameObject root("root"), other("other");
    CGameObject* a = Child(&root, "a");
    EXPECT_FALSE(root.AttachChild(a));
    EXPECT_FALSE(root.AddChild(a, nullptr));
    // A child already owned by a parent is refused a second attachment, whether to the same parent
    // or to another one.
    EXPECT_FALSE(other.AttachChild(a));
    EXPECT_EQ(root.GetChildren().size(), 1u);

    a->SetObjectName("renamed");
    EXPECT_EQ(root.FindObjectByPath("a"), a); // the dictionary keeps the old key
    delete a;
    // Deleting the renamed child removes its entry under the old key as well.
    EXPECT_EQ(root.FindObjectByPath("a"), nullptr);
    EXPECT_EQ(root.FindObjectByPath("renamed"), nullptr);
}

TEST_F(GameObjectTest, DeletingAChildTakesItOutOfItsParent)
{
    CGameObject root("root");
    CGameObject* a = Child(&root, "a");
    Child(&root, "b");
    // Deleting a child unlinks it from both the parent's child list and its name lookup.
    delete a;
    EXPECT_EQ(Names(root.GetChildren()), std::vector<std::string>{"b"});
    EXPECT_EQ(root.FindObjectByPath("a"), nullptr);
}

// ----------------------------------------------------------------- picking

TEST_F(GameObjectTest, PickingFollowsDrawingOrderAroundNearThanParent)
{
    // Parent covers -50..50; "front" covers 0..100 in front of it;
    // "back" covers -100..0 behind it and also 0..20 under "front".
    CGameObject root("root");
    // Root, parent and front are 100 wide, so root and parent cover -50..50 and front, at 50,
    // covers 0..100. back is 120 wide at -40, so it covers -100..20.
    root.Refresh();
    CGameObject* parent = Child(&root, "parent");
    CGameObject* front = Child(parent, "front");
    front->SetPosition(Vector2(50, 0));
    CGameObject* back = Child(parent, "back");
    back->SetSize(Vector2(120, 100));
    back->SetPosition(Vector2(-40, 0));
    back->SetNearThanParent(false);

    struct Case {
        float x;
        const char* expected;
    };
    // At x = 10 front wins over parent and back. At -30 parent covers the part of back behind it.
    // Only back reaches -70. Nothing covers -150 or 500.
    const Case cases[] = {{10, "front"}, {-30, "parent"}, {-70, "back"}, {75, "front"}, {-150, "-"}, {500, "-"}};
    for (const Case& c : cases) {
        CGameObject* hit = root.FindObjectAt(Vector2(c.x, 0));
        EXPECT_EQ(hit != nullptr ? hit->GetObjectName() : "-", c.expected) << c.x;
    }

    std::vector<CGameObject*> hits;
    root.CollectObjectsAt(Vector2(10, 0), hits);
    // Hits are listed back to front in drawing order, with back before parent because it is drawn
    // behind it. The last hit is the same object FindObjectAt returns.
    EXPECT_EQ(Names(hits), (std::vector<std::string>{"root", "back", "parent", "front"}));
    EXPECT_EQ(hits.back(), root.FindObjectAt(Vector2(10, 0)));

    // near_than_parent true everywhere: later siblings are in front.
    back->SetNearThanParent(true);
    // With every child drawn in front of the parent, sibling order decides, and back is the later
    // sibling.
    EXPECT_EQ(root.FindObjectAt(Vector2(10, 0)), back);
    hits.clear();
    root.CollectObjectsAt(Vector2(10, 0), hits);
    EXPECT_EQ(Names(hits), (std::vector<std::string>{"root", "parent", "front", "back"}));
}

TEST_F(GameObjectTest, HiddenParentsHideTheirSubtreeAndLayersAreNeverHit)
{
    CGameObject root("root");
    root.Refresh();
    auto layer = Layer("layer");
    CGameObject* inside = Child(layer.get(), "inside");
    inside->SetSize(Vector2(10, 10));
    CLayer* layerPtr = static_cast<CLayer*>(layer.release());
    root.AttachChild(layerPtr);
    // The point falls inside the child of the layer, and that child is returned. The layer itself
    // is never returned, not even at x = 30.
    EXPECT_EQ(root.FindObjectAt(Vector2(0, 0)), inside);
    EXPECT_EQ(root.FindObjectAt(Vector2(30, 0)), &root);
    layerPtr->SetVisible(false);
    // Hiding the layer hides its whole subtree from picking.
    EXPECT_EQ(root.FindObjectAt(Vector2(0, 0)), &root);
    std::vector<CGameObject*> hits;
    root.CollectObjectsAt(Vector2(0, 0), hits);
    EXPECT_EQ(Names(hits), std::vector<std::string>{"root"});
}

TEST_F(GameObjectTest, ObjectsSquashedToNothingAreNeverHit)
{
    CGameObject object("flat");
    object.Refresh();
    object.SetScale(Vector2(0, 1));
    // Zero x scale leaves no area, so even the origin is not hit.
    EXPECT_FALSE(object.HitTest(Vector2(0, 0)));
    EXPECT_EQ(object.FindObjectAt(Vector2(0, 0)), nullptr);
}

TEST_F(GameObjectTest, ContainmentAndIntersectionOfRectangles)
{
    CGameObject big("big"), small("small"), far("far");
    big.Refresh();
    small.SetSize(Vector2(10, 10));
    small.Refresh();
    far.Refresh();
    far.SetPosition(Vector2(500, 0));
    EXPECT_TRUE(small.Contains(&big));
    EXPECT_FALSE(big.Contains(&small));
    EXPECT_TRUE(big.Intersects(&small));
    EXPECT_FALSE(far.Intersects(&big));
    small.SetPosition(Vector2(50, 0));
    EXPECT_FALSE(small.Contains(&big));
    // Moved to 50, small spans 45..55 and crosses big's edge at 50: it intersects but is no longer
    // contained.
    EXPECT_TRUE(small.Intersects(&big));
}

// ------------------------------------------------------------------- input

TEST_F(GameObjectTest, InputHandlersRunTheirTextsAndTellTheReceiver)
{
    StartLua();
    Receiver receiver;
    CGameObject object("button");
    object.SetId(7);
    object.SetEventReceiver(&receiver);
    static_cast<CStringProperty*>(object.GetProperties().FindProperty("on_click"))->Set("log('click {0} {0}')");
    static_cast<CStringProperty*>(object.GetProperties().FindProperty("on_right_click"))->Set("log('right {0}')");
    static_cast<CStringProperty*>(object.GetProperties().FindProperty("on_mouse_down"))->Set("log('down {0}')");
    static_cast<CStringProperty*>(object.GetProperties().FindProperty("on_mouse_enter"))->Set("log('enter {0}')");
    static_cast<CStringProperty*>(object.GetProperties().FindProperty("on_update"))->Set("log('update {0}')");

    // A left click runs on_click. Only the first {0} is replaced by the id 7, as the expected
    // "click 7 {0}" shows.
    EXPECT_TRUE(object.OnClick(1));
    EXPECT_TRUE(object.OnClick(2));
    // Button 4 has no handler, so it returns false, yet the receiver still gets its event 0.
    EXPECT_FALSE(object.OnClick(4));
    EXPECT_TRUE(object.OnMouseDown(1));
    EXPECT_FALSE(object.OnMouseDown(2));
    EXPECT_FALSE(object.OnMouseUp(1));
    EXPECT_FALSE(object.OnMouseMove());
    // on_mouse_enter runs its script but the call still returns false.
    EXPECT_FALSE(object.OnMouseEnter());
    EXPECT_TRUE(object.IsHovered());
    EXPECT_FALSE(object.OnMouseLeave());
    EXPECT_FALSE(object.IsHovered());
    object.Update();
    // on_update is not given the id, so its {0} stays literal.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"click 7 {0}", "right 7", "down 7", "enter 7", "update {0}"}));
    // The receiver gets code 0 for each click including the unhandled one, 1 for each mouse down,
    // then 3 for up, 2 for move, 4 for enter and 5 for leave. Update sends none.
    EXPECT_EQ(receiver.events,
        (std::vector<std::string>{"button 0", "button 0", "button 0", "button 1", "button 1", "button 3", "button 2",
            "button 4", "button 5"}));

    // With handlers disabled nothing runs, yet a click with a handler still counts.
    object.SetLuaHandlersEnabled(false);
    receiver.events.clear();
    EXPECT_TRUE(object.OnClick(1));
    EXPECT_FALSE(object.OnMouseDown(1));
    object.Update();
    object.RunOnSaveState();
    // Still 5 entries: with handlers off, neither the update nor the save-state script ran.
    EXPECT_EQ(Calls().size(), 5u);
    // Events still reach the receiver; only the Lua scripts are skipped.
    EXPECT_EQ(receiver.events, (std::vector<std::string>{"button 0", "button 1"}));
}

TEST_F(GameObjectTest, AnimationHandlersGetTheAnimationId)
{
    StartLua();
    CGameObject object("o");
    auto* a = object.GetAnimationSet().Add(std::make_unique<CFloatPropertyAnimation>(&object, "a"));
    animationMan->GetRegistry().Add(a);
    a->GetOnStartProperty().Set("log('start {0}')");
    a->GetOnStopProperty().Set("log('stop {0} ' .. tostring(playing))");
    a->MakeActive();
    a->Play();
    object.Update();
    // Both handlers receive the animation's id 0. With no keys or duration, the animation stops on
    // the first update, and the global playing is nil when on_stop runs.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"start 0", "stop 0 nil"}));
    EXPECT_FALSE(a->IsPlaying());
}

// ---------------------------------------------------------------- update

TEST_F(GameObjectTest, UpdateAllReachesHiddenObjectsAndSurvivesChildrenLeaving)
{
    CGameObject root("root");
    CGameObject* hidden = Child(&root, "hidden");
    hidden->SetVisible(false);
    CGameObject* inner = Child(hidden, "inner");
    auto* a = inner->GetAnimationSet().Add(std::make_unique<CFloatPropertyAnimation>(inner, "turn"));
    static_cast<CFloatPropertyAnimation*>(a)->GetPropertyPathProperty().Set("angle");
    static_cast<CFloatPropertyAnimation*>(a)->AddKey(std::make_unique<CFloatPropertyKey>(0.0f, 0.0f));
    static_cast<CFloatPropertyAnimation*>(a)->AddKey(std::make_unique<CFloatPropertyKey>(2.0f, 2.0f));
    a->SetDuration(2.0f);
    a->MakeActive();
    a->Play();
    Advance(0.5);
    root.UpdateAll();
    // An update reaches inside the hidden parent. The keys go from 0 to 2 over 2 s, so after 0.5 s
    // the angle is 0.5.
    EXPECT_NEAR(inner->GetAngle(), 0.5f, 1e-5);

    // A child's update that deletes its later sibling: the walk skips it.
    CGameObject* victim = Child(&root, "victim");
    struct Deleting : public CGameObject {
        Deleting() : CGameObject("deleting") {}
        ~Deleting() override { DoDeInit(); }
        void Update() override
        {
            CGameObject::Update();
            delete victim;
            victim = nullptr;
        }
        CGameObject* victim = nullptr;
    };
    auto* deleting = new Deleting;
    deleting->victim = victim;
    // Inserted before victim, so the order is hidden, deleting, victim, and victim is visited
    // after deleting's update has freed it.
    root.AddChild(deleting, victim);
    root.UpdateAll();
    EXPECT_EQ(Names(root.GetChildren()), (std::vector<std::string>{"hidden", "deleting"}));
    root.RemoveChild(deleting);
    // The test deletes the object itself once RemoveChild has taken it out of root.
    delete deleting;
}

TEST_F(GameObjectTest, RenderDrawsChildrenBehindThenSelfThenInFront)
{
    std::vector<std::string> drawn;
    struct Drawing : public CGameObject {
        Drawing(const std::string& name, std::vector<std::string>& log) : CGameObject(name), log(log) {}
        ~Drawing() override { DoDeInit(); }
        void Draw() override
        {
            CGameObject::Draw();
            log.push_back(GetObjectName());
        }
        std::vector<std::string>& log;
    };
    Drawing root("root", drawn);
    auto add = [&](CGameObject* parent, const std::string& name, bool near) {
        auto* object = new Drawing(name, drawn);
        object->SetNearThanParent(near);
        parent->AttachChild(object);
        return object;
    };
    add(&root, "front1", true);
    CGameObject* back = add(&root, "back", false);
    add(back, "backChild", true);
    add(&root, "front2", true);
    CGameObject* hidden = add(&root, "hidden", true);
    add(hidden, "hiddenChild", true);
    hidden->SetVisible(false);
    root.Render();
    // back is drawn behind root along with its own child, root draws itself, then the children in
    // front follow in sibling order. The hidden object and its child are skipped.
    EXPECT_EQ(drawn, (std::vector<std::string>{"back", "backChild", "root", "front1", "front2"}));
}

// ---------------------------------------------------------------- records

namespace {
// Builds a small tree with every property kind of the game object set away
// from its default, and animations of every property kind.
std::unique_ptr<CGameObject> BuildTree()
{
    auto root = std::make_unique<CLayer>("root");
    auto* first = new CLayer("first");
    auto* second = new CLayer("second");
    root->AttachChild(first);
    root->AttachChild(second);
    auto* deep = new CLayer("deep");
    first->AttachChild(deep);

    first->SetPosition(Vector2(12.5f, -3));
    first->SetAngle(0.75f);
    first->SetScale(Vector2(2, 0.5f));
    first->SetSize(Vector2(1, 1)); // the default: not written
    second->SetPivot(Vector2(4, 5));
    second->SetVisible(false);
    second->SetNearThanParent(false);
    second->SetClickAlways(true);
    second->SetLuaHandlersEnabled(false);
    static_cast<CStringProperty*>(second->GetProperties().FindProperty("on_click"))->Set("x = {0}");
    // Non-ASCII text checks that the wide hint text survives the save and load round trip.
    second->GetHintTextProperty().Set(u"Ключ \u00e9");
    deep->SetObjectName("deep");

    auto* f = new CFloatPropertyAnimation(first, "spin");
    f->GetPropertyPathProperty().Set("angle");
    f->AddKey(std::make_unique<CFloatPropertyKey>(0.0f, 1.0f));
    f->SetDuration(2.0f);
    auto* r = new CRectFPropertyAnimation(first, "rect");
    r->AddKey(std::make_unique<CRectFPropertyKey>(1.0f, RectF(1, 2, 3, 4)));
    auto* c = new CColorPropertyAnimation(first, "tint");
    c->AddKey(std::make_unique<CColorPropertyKey>(1.0f, Color(9, 8, 7, 6)));
    auto* m = new CMoveAnimation(deep, "walk");
    m->GetPropertyPathProperty().Set("position");
    m->AddKey(std::make_unique<CVector2PropertyKey>(1.0f, Vector2(5, 5)));
    m->SetDuration(1.0f);
    // Each animation is owned by its object's set and also entered in the global registry, which
    // is how they get ids.
    for (CAnimation* a : std::initializer_list<CAnimation*>{f, r, c}) {
        first->GetAnimationSet().Add(std::unique_ptr<CAnimation>(a));
        g_pAnimationMan->GetRegistry().Add(a);
    }
    deep->GetAnimationSet().Add(std::unique_ptr<CAnimation>(m));
    g_pAnimationMan->GetRegistry().Add(m);
    // spin is active and playing while walk is only active, so the loaded record must bring back
    // both states.
    f->MakeActive();
    f->Play();
    m->MakeActive();
    root->Refresh();
    return root;
}

std::vector<u8> SaveRecord(CGameObject* object)
{
    CMemoryStream stream(nullptr, 0, 256);
    // The object serialises into a growable in-memory stream, and its bytes are copied out for
    // comparison.
    EXPECT_TRUE(object->Serialize(&stream));
    return std::vector<u8>(stream.GetBuffer(), stream.GetBuffer() + stream.GetSize());
}
} // namespace

TEST_F(GameObjectTest, RecordOfATreeRoundTrips)
{
    auto tree = BuildTree();
    const std::vector<u8> bytes = SaveRecord(tree.get());
    // Head of the record: type id and registry ID.
    u32 head[2];
    std::memcpy(head, bytes.data(), sizeof(head));
    EXPECT_EQ(head[0], 1u);
    // The root layer has type id 1. It never received an id, so the default -1 is written, which
    // reads 0xFFFFFFFF as unsigned.
    EXPECT_EQ(head[1], 0xFFFFFFFFu);

    // The animations re-register under their saved IDs once the originals are gone.
    const i32 spinId = tree->FindObjectByPath("first")->GetAnimationSet().Find("spin")->GetId();
    tree.reset();
    // Destroying the tree unregisters every animation, so any ids seen after loading come from the
    // record.
    EXPECT_EQ(animationMan->GetRegistry().GetCount(), 0u);

    auto loaded = CreateGameObjectByTypeId(TypeIdLayer);
    CMemoryStream stream(bytes.data(), static_cast<u32>(bytes.size()), 64);
    ASSERT_TRUE(loaded->Deserialize(&stream));
    EXPECT_EQ(stream.GetRemaining(), 0u);
    // Loading consumes the record exactly, and saving the loaded tree reproduces it byte for byte.
    EXPECT_EQ(SaveRecord(loaded.get()), bytes);

    CGameObject* first = loaded->FindObjectByPath("first");
    CGameObject* second = loaded->FindObjectByPath("second");
    CGameObject* deep = loaded->FindObjectByPath("first/deep");
    ASSERT_TRUE(first && second && deep);
    EXPECT_EQ(Names(loaded->GetChildren()), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(second->GetShownHintText(), u"Ключ \u00e9");
    EXPECT_FALSE(second->IsVisible());
    EXPECT_TRUE(second->IsClickAlways());
    // The active move animation holds the deep layer at its key, (5, 5) from its origin.
    EXPECT_EQ(deep->GetPosition(), Vector2(5, 5));
    ExpectNear(WorldOrigin(deep), Vector2(5, 5) * first->GetWorldMatrix());
    CAnimation* spin = first->GetAnimationSet().Find("spin");
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->GetId(), spinId);
    EXPECT_EQ(animationMan->GetRegistry().Get(static_cast<u32>(spinId)), spin);
    // spin is re-registered under its saved id and reports to the animation manager.
    EXPECT_EQ(spin->GetListener(), animationMan.get());
    EXPECT_TRUE(spin->IsPlaying());
    // Of first's three animations, only spin was active when saved, so only spin is attached
    // again.
    EXPECT_EQ(first->GetAttachedAnimations().GetActive(), std::list<CAnimation*>{spin});
    // The target is re-resolved from the saved path "angle".
    EXPECT_EQ(static_cast<CFloatPropertyAnimation*>(spin)->GetTargetProperty(), &first->GetAngleProperty());
    EXPECT_EQ(deep->GetAttachedAnimations().GetActive().size(), 1u);
}

TEST_F(GameObjectTest, RecordLoadFailsCleanly)
{
    auto tree = BuildTree();
    std::vector<u8> bytes = SaveRecord(tree.get());
    tree.reset();

    // Another kind's record fails after its first field.
    CGameObject plain("plain");
    CMemoryStream stream(bytes.data(), static_cast<u32>(bytes.size()), 64);
    EXPECT_FALSE(plain.Load(&stream));
    // A plain object reads the layer's type id 1 from the first four bytes, rejects it and stops
    // there.
    EXPECT_EQ(stream.GetPosition(), 4u);

    // Every truncation fails and leaves nothing registered behind.
    for (size_t cut = 0; cut < bytes.size(); cut += 7) {
        auto loaded = CreateGameObjectByTypeId(TypeIdLayer);
        CMemoryStream part(bytes.data(), static_cast<u32>(cut), 64);
        EXPECT_FALSE(loaded->Load(&part)) << cut;
        loaded.reset();
        // Each prefix is cut in 7-byte steps and is shorter than the full record. A failed load
        // must leave no animation registered once the object is gone.
        EXPECT_EQ(animationMan->GetRegistry().GetCount(), 0u) << cut;
    }
}

TEST_F(GameObjectTest, LoadingReplacesChildrenAndRefusesUnknownChildKinds)
{
    auto holder = Layer("holder");
    Child(holder.get(), "old");
    CMemoryStream stream(nullptr, 0, 64);
    auto empty = Layer("empty");
    ASSERT_TRUE(empty->Save(&stream));
    stream.Seek(0, 0);
    ASSERT_TRUE(holder->Load(&stream));
    // Loading replaces existing children: the saved empty layer leaves none, so "old" is gone.
    EXPECT_TRUE(holder->GetChildren().empty());

    // A record whose child is a plain object (type 0) names no creatable kind.
    auto parent = Layer("parent");
    Child(parent.get(), "plain");
    CMemoryStream withPlain(nullptr, 0, 64);
    ASSERT_TRUE(parent->Save(&withPlain));
    withPlain.Seek(0, 0);
    auto loaded = Layer("");
    sim::ClearMessageBoxes();
    // The saved plain child has type 0, which the factory cannot create, so the whole load fails.
    // Message boxes are cleared beforehand.
    EXPECT_FALSE(loaded->Load(&withPlain));
}

TEST_F(GameObjectTest, DeeplyNestedRecordsAreRefused)
{
    auto build = [](int depth) {
        auto root = Layer("0");
        CGameObject* at = root.get();
        for (int i = 1; i < depth; ++i) {
            auto* next = new CLayer(std::to_string(i));
            at->AttachChild(next);
            at = next;
        }
        return root;
    };
    sim::ClearMessageBoxes();
    for (const auto& [depth, loads] : {std::pair{200, true}, std::pair{300, false}}) {
        auto root = build(depth);
        CMemoryStream stream(nullptr, 0, 4096);
        ASSERT_TRUE(root->Save(&stream));
        stream.Seek(0, 0);
        auto loaded = Layer("");
        // A 200-deep chain loads while a 300-deep one is refused, so the nesting limit lies
        // between those depths.
        EXPECT_EQ(loaded->Load(&stream), loads) << depth;
    }
}

// ----------------------------------------------------------------- clone

TEST_F(GameObjectTest, CloneIsADeepIndependentCopy)
{
    auto tree = BuildTree();
    CGameObject* first = tree->FindObjectByPath("first");
    first->GetAnimationSet().Find("rect")->GetStartPlayingProperty().Set(true);
    auto copy = tree->Clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetTypeName(), "LAYER");
    CGameObject* copyFirst = copy->FindObjectByPath("first");
    ASSERT_NE(copyFirst, nullptr);
    EXPECT_NE(copyFirst, first);
    EXPECT_NE(copy->FindObjectByPath("first/deep"), nullptr);
    EXPECT_EQ(copyFirst->GetPosition(), first->GetPosition());
    EXPECT_EQ(copy->FindObjectByPath("second")->GetShownHintText(), u"Ключ \u00e9");
    EXPECT_EQ(copyFirst->GetAnimationSet().GetCount(), 3u);

    // No attached animations but those that start playing.
    CAnimation* rect = copyFirst->GetAnimationSet().Find("rect");
    // In the copy, only animations marked start_playing are attached. That is rect alone, even
    // though spin was playing in the original.
    EXPECT_EQ(copyFirst->GetAttachedAnimations().GetActive(), std::list<CAnimation*>{rect});
    EXPECT_TRUE(rect->IsPlaying());
    EXPECT_FALSE(copyFirst->GetAnimationSet().Find("spin")->IsPlaying());
    EXPECT_NE(rect->GetId(), -1);
    // The copy's rect is registered under an id of its own.
    EXPECT_NE(rect->GetId(), first->GetAnimationSet().Find("rect")->GetId());

    // Changing the copy leaves the original alone, and the other way round.
    copyFirst->SetPosition(Vector2(-1, -1));
    // Renaming in the copy leaves the original's path "first/deep" intact, as checked below.
    copy->FindObjectByPath("first/deep")->SetObjectName("renamed");
    EXPECT_EQ(first->GetPosition(), Vector2(12.5f, -3));
    EXPECT_NE(tree->FindObjectByPath("first/deep"), nullptr);
    tree.reset();
    EXPECT_EQ(copyFirst->GetAnimationSet().GetCount(), 3u);
    // The copy keeps its animations after the original is destroyed and can still be updated.
    copy->UpdateAll();

    CGameObject plain("plain");
    // A plain object cannot be cloned, and the call returns null.
    EXPECT_EQ(plain.Clone(), nullptr);
}

// ------------------------------------------------------------------- XML

TEST_F(GameObjectTest, XmlLoadsTheSubtreeAndStartsAnimations)
{
    TiXmlDocument document;
    document.Parse(R"xml(<LAYER name="scene" position="10;20" visible="0" hint_text="Tür">
        <ANIMATIONS>
          <FLOAT_PROPERTY name="spin" duration="2" property="angle" start_playing="1">
            <KEYS><FLOAT_KEY time="0" value="0"/><FLOAT_KEY time="2" value="4"/></KEYS>
          </FLOAT_PROPERTY>
          <MOVE name="idle" duration="1" property="position"/>
        </ANIMATIONS>
        <LAYER name="inner"/>
        <SPRITE_UNKNOWN name="skipped"/>
        <OBJECT name="plain"/>
        <LAYER name="bad"><LAYER name="fine"/></LAYER>
      </LAYER>)xml");
    ASSERT_FALSE(document.Error());
    auto layer = CreateGameObjectByTag("LAYER");
    ASSERT_TRUE(layer->LoadXml(document.RootElement()));
    EXPECT_EQ(layer->GetObjectName(), "scene");
    EXPECT_EQ(layer->GetPosition(), Vector2(10, 20));
    EXPECT_FALSE(layer->IsVisible());
    EXPECT_EQ(layer->GetShownHintText(), u"Tür");
    // A layer loaded from XML without a size attribute ends up 1 by 1, and its child "inner" gets
    // the same size, as its rectangle of -0.5..0.5 shows.
    EXPECT_EQ(layer->GetSize(), Vector2(1, 1));
    // The unknown tag and the plain OBJECT are skipped, but loading goes on. The nested LAYER
    // keeps its own child, "fine".
    EXPECT_EQ(Names(layer->GetChildren()), (std::vector<std::string>{"inner", "bad"}));
    EXPECT_NE(layer->FindObjectByPath("bad/fine"), nullptr);
    EXPECT_EQ(layer->FindObjectByPath("inner")->GetLocalRect(), RectF(-0.5f, -0.5f, 0.5f, 0.5f));

    CAnimation* spin = layer->GetAnimationSet().Find("spin");
    CAnimation* idle = layer->GetAnimationSet().Find("idle");
    ASSERT_TRUE(spin && idle);
    EXPECT_NE(spin->GetId(), -1);
    EXPECT_NE(idle->GetId(), -1);
    EXPECT_TRUE(spin->IsPlaying());
    EXPECT_TRUE(spin->IsActive());
    // start_playing sets spin playing and active. idle has no such attribute and does not play.
    EXPECT_FALSE(idle->IsPlaying());
    Advance(1.0);
    layer->UpdateAll();
    // Keys 0 to 4 over 2 s give an angle of 2 after 1 s.
    EXPECT_NEAR(layer->GetAngle(), 2.0f, 1e-5);

    TiXmlDocument other;
    other.Parse("<SPRITE/>");
    // An element of another type and a null element are both refused.
    EXPECT_FALSE(layer->LoadXml(other.RootElement()));
    EXPECT_FALSE(layer->LoadXml(nullptr));
}

// -------------------------------------------------------------- factories

TEST_F(GameObjectTest, FactoriesAndTheTypeTable)
{
    auto byTag = CreateGameObjectByTag("LAYER");
    ASSERT_NE(byTag, nullptr);
    EXPECT_EQ(byTag->GetTypeId(), TypeIdLayer);
    // The layer's mask 0x3 combines the plain object bit 0x1 with the layer bit 1 << 1.
    EXPECT_EQ(byTag->GetClassMask(), 0x3u);
    EXPECT_EQ(byTag->GetLocalRect(), RectF(-50, -50, 50, 50));
    auto byId = CreateGameObjectByTypeId(1);
    ASSERT_NE(byId, nullptr);
    EXPECT_EQ(byId->GetTypeName(), "LAYER");
    // Tags are matched case-sensitively, and kinds such as OBJECT and CAMERA are not creatable by
    // tag.
    for (const char* tag : {"OBJECT", "CAMERA", "layer", "TEXTCONTROL", "ANIMATIONS", ""})
        EXPECT_EQ(CreateGameObjectByTag(tag), nullptr) << tag;
    for (int id : {0, 3, 11, -1, 23, 1000})
        EXPECT_EQ(CreateGameObjectByTypeId(id), nullptr) << id;

    for (i32 id = 0; id < TypeIdCount; ++id) {
        const GameObjectTypeInfo* info = FindGameObjectType(id);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->typeId, id);
        // Each type's bit is 1 << id, except the progress bar, which uses 0x80000, and the list
        // box, which uses 0x40000.
        const u32 expected = id == TypeIdProgressBar ? 0x80000u : id == TypeIdListBox ? 0x40000u : 1u << id;
        EXPECT_EQ(info->classBit, expected) << *info->typeName;
    }
    EXPECT_EQ(*FindGameObjectType(TypeIdSoundObject)->typeName, "SOUNDOBJECT");
    EXPECT_STREQ(FindGameObjectType(TypeIdPolyline)->scriptName, "PolyLine");
    EXPECT_EQ(FindGameObjectType(23), nullptr);
    EXPECT_EQ(FindGameObjectType(-1), nullptr);
}

// --------------------------------------------------- materials and shapes

TEST_F(GameObjectTest, ReplacingAMaterialRetargetsItsAnimations)
{
    auto sprite = CreateGameObjectByTag("SPRITE");
    ASSERT_NE(sprite, nullptr);
    auto* spritePtr = static_cast<CSprite*>(sprite.get());
    auto* fade = static_cast<CColorPropertyAnimation*>(
        sprite->GetAnimationSet().Add(std::make_unique<CColorPropertyAnimation>(sprite.get(), "fade")));
    fade->GetPropertyPathProperty().Set("default/color");
    fade->AddKey(std::make_unique<CColorPropertyKey>(0.0f, Color(1, 2, 3, 4)));
    auto* angle = static_cast<CFloatPropertyAnimation*>(
        sprite->GetAnimationSet().Add(std::make_unique<CFloatPropertyAnimation>(sprite.get(), "turn")));
    angle->GetPropertyPathProperty().Set("angle");
    // The path "default/color" reaches through the sprite's default material to its colour
    // property.
    ASSERT_EQ(fade->GetTargetProperty(), &spritePtr->GetDefaultMaterial()->GetColorProperty());

    CMaterial* replacement = CreateMaterialByTypeName("MATERIAL");
    ASSERT_NE(replacement, nullptr);
    spritePtr->GetDefaultMaterialProperty().Set(replacement);
    // Setting a new default material re-targets the colour animation at the replacement material.
    // The angle animation's target is unaffected.
    EXPECT_EQ(fade->GetTargetProperty(), &replacement->GetColorProperty());
    EXPECT_EQ(angle->GetTargetProperty(), &sprite->GetAngleProperty());
    fade->MakeActive();
    // Making the animation active applies its key at time 0 to the new material.
    EXPECT_EQ(replacement->GetColor(), Color(1, 2, 3, 4));
}

TEST_F(GameObjectTest, RectanglesAgainstPolygons)
{
    // A square polygon of 40 by 40 around the origin.
    auto polygon = CreateGameObjectByTag("POLYGON");
    ASSERT_NE(polygon, nullptr);
    auto* shape = static_cast<CPolygon*>(polygon.get());
    for (const Vector2& v : {Vector2(-20, -20), Vector2(20, -20), Vector2(20, 20), Vector2(-20, 20)})
        shape->AddVertex(v);
    shape->Refresh();

    CGameObject big("big"), small("small"), far("far"), crossing("crossing");
    big.Refresh(); // 100 by 100: holds the polygon
    small.SetSize(Vector2(10, 10));
    small.Refresh();
    far.Refresh();
    far.SetPosition(Vector2(500, 0));
    crossing.SetSize(Vector2(10, 10));
    crossing.Refresh();
    // A 10 by 10 square at x = 20 spans 15..25, so it crosses the polygon's right edge at 20.
    crossing.SetPosition(Vector2(20, 0));

    EXPECT_TRUE(big.IsInsidePolygon(shape));
    // big encloses the whole 40 by 40 square and passes IsInsidePolygon. small lies wholly within
    // the square and does not.
    EXPECT_FALSE(small.IsInsidePolygon(shape));
    EXPECT_TRUE(big.IntersectsPolygon(shape));
    EXPECT_FALSE(far.IntersectsPolygon(shape));
    EXPECT_TRUE(crossing.IntersectsPolygon(shape));
    // A null polygon gives false.
    EXPECT_FALSE(big.IntersectsPolygon(nullptr));
}
