// Holders of game-object pointers that do not own the object: each lets go
// of the object when it ends, whichever way it ends, and leaves nothing
// behind on the object when the holder goes first. Run under the address
// sanitizer, a pointer kept past its object shows as a use after free.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/CGUIPack.h"
#include "gui/CGUIControl.h"
#include "gui/CGUILayoutWindow.h"
#include "gui/CGUIMan.h"
#include "gui/GUIControlFactory.h"
#include "scene/CCursorMan.h"
#include "scene/CGameObject.h"
#include "scene/CObjectRef.h"
#include "scene/CObjectWatch.h"
#include "scene/CParticleSystem.h"
#include "scene/CPointerRouter.h"
#include "scene/IGameObjectListener.h"

namespace {

// Tells whether an object has ended, without holding it.
class EndProbe : public IGameObjectListener {
public:
    explicit EndProbe(CGameObject* object) : m_object(object) { m_object->AddListener(this); }
    ~EndProbe() override
    {
        if (!m_ended)
            m_object->RemoveListener(this);
    }
    EndProbe(const EndProbe&) = delete;
    EndProbe& operator=(const EndProbe&) = delete;

    bool HasEnded() const { return m_ended; }
    void OnGameObjectDeInit(CGameObject* /*object*/) override {}
    void OnGameObjectEnd(CGameObject* object) override
    {
        m_ended = true;
        object->RemoveListener(this);
    }

private:
    CGameObject* m_object;
    bool m_ended = false;
};

// One kind of holder. Held answers any pointer the holder still has to the
// object it was given (null when it has none).
class Holder {
public:
    virtual ~Holder() = default;
    // An object of a kind the holder takes. One without a parent belongs to
    // the test; one with a parent belongs to that parent.
    virtual CGameObject* MakeObject() { return new CGameObject("held"); }
    virtual void Hold(CGameObject* object) = 0;
    virtual CGameObject* Held() = 0;
};

class WeakReference : public Holder {
public:
    void Hold(CGameObject* object) override { m_ref.Set(object); }
    CGameObject* Held() override { return m_ref.Get(); }

private:
    CObjectRef m_ref;
};

class WatchedPointer : public Holder {
public:
    void Hold(CGameObject* object) override
    {
        m_object = object;
        m_watch.Watch({m_object});
    }
    CGameObject* Held() override { return m_object; }

private:
    CGameObject* m_object = nullptr;
    CObjectWatch m_watch{[this](CGameObject* object) {
        if (m_object == object)
            m_object = nullptr;
    }};
};

// The cursor manager's object cursor or standard cursor slot, and the
// active cursor that follows them.
class CursorSlot : public Holder {
public:
    explicit CursorSlot(bool standard) : m_standard(standard) {}
    void Hold(CGameObject* object) override
    {
        if (m_standard)
            m_cursors.SetStandardCursor(object);
        else
            m_cursors.SetCursor(object);
    }
    CGameObject* Held() override
    {
        CGameObject* slot = m_standard ? m_cursors.GetStandardCursor() : m_cursors.GetCursor();
        return slot != nullptr ? slot : m_cursors.GetActiveCursor();
    }

private:
    bool m_standard;
    CCursorMan m_cursors;
};

// A particle system whose space it was taken out of afterwards (a script
// may move it anywhere).
class ParticleSpace : public Holder {
public:
    void Hold(CGameObject* object) override
    {
        object->AttachChild(m_system.get());
        m_system->SetSpace(object);
        object->DetachChild(m_system.get());
    }
    CGameObject* Held() override { return m_system->GetSpace(); }

private:
    std::unique_ptr<CParticleSystem> m_system = std::make_unique<CParticleSystem>("particles");
};

// The layout window's dictionaries: the object is the window's own copy.
class LayoutDictionary : public Holder {
public:
    static constexpr i32 SourceId = 7;
    CGameObject* MakeObject() override
    {
        CGUIControl source("source");
        source.SetId(SourceId);
        EXPECT_TRUE(m_window->AddItem(&source, CGUILayoutWindow::GUISide));
        return m_window->FindGUIObject(SourceId);
    }
    void Hold(CGameObject* /*object*/) override {}
    CGameObject* Held() override
    {
        if (CGameObject* object = m_window->FindGUIObject(SourceId))
            return object;
        const LayoutItem* item = m_window->FindGUIItem(SourceId);
        if (item != nullptr)
            return item->object;
        return m_window->GetItemCount() != 0 ? m_window->GetItems()[0].object : nullptr;
    }

private:
    std::unique_ptr<CGUILayoutWindow> m_window{
        static_cast<CGUILayoutWindow*>(CreateGUIControl("LAYOUTWINDOW").release())};
};

// The GUI manager's focus; the holder going first is the manager going.
class GUIFocus : public Holder {
public:
    ~GUIFocus() override
    {
        delete g_pGUIMan;
        g_pGUIMan = new CGUIMan();
    }
    CGameObject* MakeObject() override { return CreateGUIControl("INPUT").release(); }
    void Hold(CGameObject* object) override { g_pGUIMan->SetFocus(object); }
    CGameObject* Held() override { return g_pGUIMan->GetFocused(); }
};

// The hovered object, whose hint is drawn, and the hits of the pick.
class HoverTarget : public Holder {
public:
    void Hold(CGameObject* object) override
    {
        object->SetSize(Vector2(100.0f, 100.0f));
        m_router.Pick(object, Vector2(0.0f, 0.0f), nullptr);
        m_router.UpdateHovered();
    }
    CGameObject* Held() override
    {
        if (m_router.GetHovered() != nullptr)
            return m_router.GetHovered();
        for (CGameObject* hit : m_router.GetHits()) {
            if (hit != nullptr)
                return hit;
        }
        return nullptr;
    }

private:
    CPointerRouter m_router;
};

// An object whose input events go to the held object.
class EventReceiver : public Holder {
public:
    void Hold(CGameObject* object) override { m_sender.SetEventReceiver(object); }
    CGameObject* Held() override { return m_sender.GetEventReceiver(); }

private:
    CGameObject m_sender{"sender"};
};

// An object whose cursor is the held object.
class ObjectsCursor : public Holder {
public:
    void Hold(CGameObject* object) override { m_owner.SetCursor(object); }
    CGameObject* Held() override { return m_owner.GetCursorObject(); }

private:
    CGameObject m_owner{"owner"};
};

// A hovered object that showed its own cursor in place of the held object
// and gives the held object back as the object cursor when the mouse
// leaves it.
class ReplacedCursor : public Holder {
public:
    ~ReplacedCursor() override { Cursors().SetCursor(nullptr); }
    void Hold(CGameObject* object) override
    {
        Cursors().SetCursor(object);
        m_hovered.SetCursor(&m_ownCursor);
        m_hovered.OnMouseEnter();
    }
    CGameObject* Held() override
    {
        m_hovered.OnMouseLeave();
        CGameObject* given = Cursors().GetCursor();
        Cursors().SetCursor(given);
        m_hovered.OnMouseEnter();
        return given;
    }

private:
    static CCursorMan& Cursors() { return g_pGUIMan->GetCursorMan(); }
    CGameObject m_ownCursor{"own_cursor"};
    CGameObject m_hovered{"hovered"};
};

// Deletes its victim from inside the GUI manager's update walk.
class Ender : public CGameObject {
public:
    Ender() : CGameObject("ender") {}
    void Update() override
    {
        CGameObject::Update();
        delete std::exchange(m_victim, nullptr);
    }
    void SetVictim(CGameObject* victim) { m_victim = victim; }

private:
    CGameObject* m_victim = nullptr;
};

// A GUI pack around a root made here.
class RootPack : public CGUIPack {
public:
    explicit RootPack(CGameObject* root) { SetRoot(root); }
};

enum class Ending { WhileHeld, DuringWalk, AfterEarlyDeInit, HolderFirst };

const char* Describe(Ending ending)
{
    switch (ending) {
    case Ending::WhileHeld:
        return "ended while held";
    case Ending::DuringWalk:
        return "ended during a walk";
    case Ending::AfterEarlyDeInit:
        return "ended after an early DoDeInit";
    case Ending::HolderFirst:
        return "the holder ending first";
    }
    return "";
}

struct HolderKind {
    const char* name;
    std::function<std::unique_ptr<Holder>()> make;
};

template <typename T, typename... Args>
HolderKind Kind(const char* name, Args... args)
{
    return {name, [=]() -> std::unique_ptr<Holder> { return std::make_unique<T>(args...); }};
}

class ObjectEndTest : public testing::Test {
protected:
    void SetUp() override { g_pGUIMan = new CGUIMan(); }
    void TearDown() override
    {
        delete g_pGUIMan;
        g_pGUIMan = nullptr;
    }

    // Runs the GUI manager's update walk over a pack in which the object,
    // when it has no parent of its own, comes after the object that
    // deletes it.
    static void EndDuringWalk(CGameObject* object)
    {
        auto* root = new CGameObject("root");
        auto* ender = new Ender();
        auto* pack = new RootPack(root);
        root->AttachChild(ender);
        ASSERT_TRUE(g_pGUIMan->AddGUIPack(pack));
        if (object->GetParent() == nullptr)
            root->AttachChild(object);
        ender->SetVictim(object);
        g_pGUIMan->UpdateHover(false);
        g_pGUIMan->Update();
        g_pGUIMan->RemoveGUIPack(pack);
        g_pGUIMan->PostUpdate();
    }
};

} // namespace

TEST_F(ObjectEndTest, EveryHolderLetsGoOfAnObjectThatEndsHoweverItEnds)
{
    const HolderKind kinds[] = {
        Kind<WeakReference>("weak reference"),
        Kind<WatchedPointer>("watched pointer"),
        Kind<CursorSlot>("object cursor", false),
        Kind<CursorSlot>("standard cursor", true),
        Kind<ParticleSpace>("particle space"),
        Kind<LayoutDictionary>("layout dictionary"),
        Kind<GUIFocus>("GUI focus"),
        Kind<HoverTarget>("hover and hint target"),
        Kind<EventReceiver>("event receiver"),
        Kind<ObjectsCursor>("object's cursor"),
        Kind<ReplacedCursor>("replaced object cursor"),
    };
    for (const HolderKind& kind : kinds) {
        for (const Ending ending :
            {Ending::WhileHeld, Ending::DuringWalk, Ending::AfterEarlyDeInit, Ending::HolderFirst}) {
            SCOPED_TRACE(std::string(kind.name) + ", " + Describe(ending));
            std::unique_ptr<Holder> holder = kind.make();
            CGameObject* object = holder->MakeObject();
            ASSERT_NE(object, nullptr);
            EndProbe probe(object);
            if (ending == Ending::AfterEarlyDeInit)
                object->DoDeInit();
            holder->Hold(object);
            ASSERT_EQ(holder->Held(), object);

            switch (ending) {
            case Ending::WhileHeld:
            case Ending::AfterEarlyDeInit:
                delete object;
                break;
            case Ending::DuringWalk:
                EndDuringWalk(object);
                break;
            case Ending::HolderFirst:
                holder.reset();
                // Nothing of the holder is left listening; an object the
                // holder owned went with it.
                if (!probe.HasEnded()) {
                    EXPECT_EQ(object->GetListeners(), std::vector<IGameObjectListener*>{&probe});
                    delete object;
                }
                break;
            }
            EXPECT_TRUE(probe.HasEnded());
            if (holder != nullptr) {
                EXPECT_EQ(holder->Held(), nullptr);
            }
        }
    }
}

// A holder told of the end that takes the object up again is told too, so
// it still lets go of it.
TEST_F(ObjectEndTest, AHolderTakingTheObjectUpWhileItEndsIsToldAsWell)
{
    class TakesUpAgain : public IGameObjectListener {
    public:
        explicit TakesUpAgain(CObjectRef& ref) : m_ref(ref) {}
        void OnGameObjectDeInit(CGameObject* /*object*/) override {}
        void OnGameObjectEnd(CGameObject* object) override
        {
            object->RemoveListener(this);
            m_ref.Set(object);
        }

    private:
        CObjectRef& m_ref;
    };
    CObjectRef late;
    TakesUpAgain first(late);
    CObjectRef early;
    auto* object = new CGameObject("object");
    object->AddListener(&first);
    early.Set(object);
    delete object;
    EXPECT_EQ(early.Get(), nullptr);
    EXPECT_EQ(late.Get(), nullptr);
}

// A holder that goes while the object's de-initialisation is being told
// (its owner went at the news) is not told any more.
TEST_F(ObjectEndTest, AHolderGoingWhileTheDeInitIsToldIsNotToldAnyMore)
{
    class DropsHolder : public IGameObjectListener {
    public:
        explicit DropsHolder(std::unique_ptr<CParticleSystem>& holder) : m_holder(holder) {}
        void OnGameObjectDeInit(CGameObject* /*object*/) override { m_holder.reset(); }

    private:
        std::unique_ptr<CParticleSystem>& m_holder;
    };
    CGameObject space("space");
    auto system = std::make_unique<CParticleSystem>("particles");
    DropsHolder drops(system);
    space.AddListener(&drops);
    space.AttachChild(system.get());
    system->SetSpace(&space);
    space.DetachChild(system.get());
    ASSERT_EQ(system->GetSpace(), &space);
    space.DoDeInit();
    EXPECT_EQ(system, nullptr);
    EXPECT_EQ(space.GetListeners(), std::vector<IGameObjectListener*>{&drops});
    space.RemoveListener(&drops);
}
