// Animations: timing on the game clock, run state, keys and interpolation,
// property animations, records, animation sets, attached animations and
// the animation manager.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <list>
#include <memory>
#include <random>
#include <string>
#include <tinyxml.h>
#include <unistd.h>
#include <vector>

#include "core/CColorProperty.h"
#include "core/CFileSystemSource.h"
#include "core/CFloatProperty.h"
#include "core/CMemoryStream.h"
#include "core/CRectFProperty.h"
#include "core/CStore.h"
#include "core/CTimeMan.h"
#include "core/CVector2Property.h"
#include "core/Utils.h"
#include "platform/win32/Simulation.h"
#include "scene/AnimationFactory.h"
#include "scene/CAnimationMan.h"
#include "scene/CAnimationSet.h"
#include "scene/CAttachedAnimations.h"
#include "scene/CColorPropertyAnimation.h"
#include "scene/CColorPropertyKey.h"
#include "scene/CFloatPropertyAnimation.h"
#include "scene/CFloatPropertyKey.h"
#include "scene/CGameObject.h"
#include "scene/CMoveAnimation.h"
#include "scene/CRectFPropertyAnimation.h"
#include "scene/CRectFPropertyKey.h"
#include "scene/CVector2PropertyAnimation.h"
#include "scene/CVector2PropertyKey.h"
#include "scene/ScriptHandler.h"
#include "support/ClockTest.h"

namespace {

// A simple animation that records its callbacks and can run a hook from
// its progress callback (which runs inside Tick).
class Recorder : public CSimpleAnimation {
public:
    Recorder(CGameObject* target, const std::string& name) : CSimpleAnimation(target, name) {}
    // DoDeInit runs here while the object is still a Recorder, so any virtual callback it makes
    // during teardown reaches the overrides below while `log` is still alive.
    ~Recorder() override { DoDeInit(); }
    // Fires on each progress change: from SetProgress, from each tick, and when MakeActive applies
    // the animation. The entry is logged and the hook is run before the base handling, so the log
    // shows the order in which callbacks across several objects happen.
    void OnPropertyChanged(CProperty* property) override
    {
        log.push_back(Format("progress %g", GetProgress()));
        if (onProgress)
            onProgress();
        CSimpleAnimation::OnPropertyChanged(property);
    }
    // Logged without calling the base, so a duration change shows up as exactly one "duration"
    // entry after any clamping of progress that it caused.
    void OnDurationChanged(CProperty*) override { log.push_back(Format("duration %g", GetDuration())); }
    void Activate() override
    {
        log.push_back("activate");
        CSimpleAnimation::Activate();
    }
    void Deactivate() override
    {
        log.push_back("deactivate");
        CSimpleAnimation::Deactivate();
    }
    // Recorders of one target never conflict unless both are in `group`.
    bool IsSame(CAnimation* other) override
    {
        auto* recorder = dynamic_cast<Recorder*>(other);
        // With the default group 0, a recorder matches only itself, so several recorders can be
        // active on one target at once; giving two recorders the same non-zero group makes
        // activating one replace the other.
        return other == this || (recorder != nullptr && recorder->group == group && group != 0);
    }
    // Entries in call order; the tests clear it to look only at what follows a given step.
    std::vector<std::string> log;
    // Empty by default; when set, it runs inside OnPropertyChanged and so can change the animation
    // set or the active list in the middle of a tick.
    std::function<void()> onProgress;
    int group = 0;
};

// A plain object with a float, a vector, a rectangle and a colour property
// of its own beside the game object's.
class Target : public CGameObject {
public:
    // Registering the three members makes the property paths "alpha", "frame" and "tint" resolve
    // on this object, beside the game object's own properties such as "angle", "position" and
    // "scale".
    Target() : CGameObject("target")
    {
        m_properties.AddProperty(&alpha);
        m_properties.AddProperty(&frame);
        m_properties.AddProperty(&tint);
    }
    ~Target() override
    {
        DoDeInit();
        // The members alpha, frame and tint are destroyed before the CGameObject base is, so the
        // list is emptied here to leave it holding no pointers to them.
        m_properties.Clear();
    }
    // All three start at their zero or default values, so a value read back differs from the start
    // only if an active animation wrote it.
    CFloatProperty alpha{"alpha", 0.0f, 0.0f};
    CRectFProperty frame{"frame", RectF(), RectF()};
    CColorProperty tint{"tint", Color(), Color()};
};

// Inherits the game clock, `timeMan`, `animationMan` and `Advance` from ClockTest; time moves only
// through Advance.
class AnimationTest : public ClockTest {
protected:
    void TearDown() override
    {
        // The target and the animation set it owns go first, while the clock and the manager they
        // may call into still exist.
        target.reset();
        ClockTest::TearDown();
    }

    // Builds the animation on the fixture's target and hands ownership to the target's animation
    // set. The pointer returned is the one the set stored, so it stays valid until the set removes
    // it.
    template <typename T>
    T* AddAnimation(const std::string& name, const std::string& property = "")
    {
        auto animation = std::make_unique<T>(target.get(), name);
        // `if constexpr` drops the property-path call for kinds such as Recorder that are not
        // property animations and have no such method, so the template still compiles for them.
        if constexpr (std::is_base_of_v<CPropertyAnimation, T>)
            animation->GetPropertyPathProperty().Set(property);
        return static_cast<T*>(target->GetAnimationSet().Add(std::move(animation)));
    }

    // Texts of the message boxes the simulated platform has shown so far, in the order they
    // appeared.
    static std::vector<std::string> Panics()
    {
        std::vector<std::string> texts;
        for (const auto& box : sim::MessageBoxes())
            texts.push_back(box.text);
        return texts;
    }

    // Each test gets a fresh target with an empty animation set.
    std::unique_ptr<Target> target = std::make_unique<Target>();
};

} // namespace

// ------------------------------------------------------------- factories

TEST_F(AnimationTest, FactoriesCreateTheConcreteKindsOnly)
{
    struct Case {
        std::string tag;
        int typeId;
        u32 mask;
    };
    // Each factory tag is paired with the type id and class mask the created object must report;
    // the masks are compared as given.
    const Case cases[] = {
        {"FLOAT_PROPERTY", 4, 0x36},
        {"VECTOR2_PROPERTY", 5, 0x56},
        {"COLOR_PROPERTY", 6, 0x96},
        {"RECTF_PROPERTY", 7, 0x116},
        {"MOVE", 8, 0x256},
        {"COMPOSITE", 2, 0xA},
        {"FRAMESEQUENCE", 9, 0x406},
    };
    for (const Case& c : cases) {
        auto byTag = CreateAnimationByTag(target.get(), c.tag);
        ASSERT_NE(byTag, nullptr) << c.tag;
        EXPECT_EQ(byTag->GetTypeId(), static_cast<u32>(c.typeId));
        EXPECT_EQ(byTag->GetClassMask(), c.mask);
        EXPECT_EQ(byTag->GetTypeName(), c.tag);
        EXPECT_EQ(byTag->GetTarget(), target.get());
        EXPECT_EQ(byTag->GetAnimationName(), "");
        // With a null target, creation by id still yields the same kind, so the target is not
        // needed to choose the kind.
        auto byId = CreateAnimationByTypeId(nullptr, c.typeId);
        ASSERT_NE(byId, nullptr);
        EXPECT_EQ(byId->GetTypeName(), c.tag);
    }
    // Tags match case-sensitively. The base tags "ANIMATION" and "KEY" and the empty tag create
    // nothing.
    for (const char* tag : {"ANIMATION", "float_property", "KEY", ""})
        EXPECT_EQ(CreateAnimationByTag(nullptr, tag), nullptr) << tag;
    // Ids 1 and 3 lie inside the range of the ids above but still create nothing, just as 0,
    // negative and large ids do.
    for (int id : {0, 1, 3, 10, -1, 1000})
        EXPECT_EQ(CreateAnimationByTypeId(nullptr, id), nullptr) << id;
}

TEST_F(AnimationTest, SerialNamesCountUpInHexadecimal)
{
    CFloatPropertyAnimation first(nullptr, "");
    // The first animation's name is read as a hex number, so the check holds whatever count
    // earlier tests left behind.
    const unsigned long base = std::stoul(first.GetName(), nullptr, 16);
    std::vector<std::unique_ptr<CFloatPropertyAnimation>> more;
    for (int i = 0; i < 11; ++i)
        more.push_back(std::make_unique<CFloatPropertyAnimation>(nullptr, ""));
    // more[0] gets base+1, so more[9] is base+10 and is written in lower-case hex with no prefix,
    // as "%lx" formats it.
    EXPECT_EQ(more[9]->GetName(), Format("%lx", base + 10));
    EXPECT_EQ(std::stoul(more[10]->GetName(), nullptr, 16), base + 11);
}

// ---------------------------------------------------------------- timing

TEST_F(AnimationTest, ZeroDurationStopsAtTheFirstTickWithProgressZero)
{
    auto* a = AddAnimation<Recorder>("a");
    a->MakeActive();
    a->Play();
    EXPECT_TRUE(a->IsPlaying());
    // With duration 0, the first tick ends the animation: it stops, and progress stays at 0 rather
    // than becoming the duration.
    target->Update();
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_EQ(a->GetProgress(), 0.0f);
}

TEST_F(AnimationTest, NonLoopingAnimationStopsExactlyAtItsEnd)
{
    auto* a = AddAnimation<Recorder>("a");
    a->SetDuration(1.0f);
    a->SetProgress(0.8f);
    a->MakeActive();
    a->Play();
    // Starting from 0.8 of a 1-second run, 0.1 s of clock time gives 0.9, which is still short of
    // the end.
    Advance(0.1);
    target->Update();
    EXPECT_TRUE(a->IsPlaying());
    EXPECT_NEAR(a->GetProgress(), 0.9f, 1e-5);
    Advance(0.1);
    target->Update();
    // The second 0.1 s reaches 1.0, the duration, so the animation stops. Progress is then exactly
    // 1.0 rather than left a rounding step away.
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_EQ(a->GetProgress(), 1.0f);
}

TEST_F(AnimationTest, LoopingAnimationWrapsAndNeverStops)
{
    auto* a = AddAnimation<Recorder>("a");
    a->SetDuration(2.0f);
    a->GetLoopProperty().Set(true);
    a->SetProgress(1.5f);
    a->MakeActive();
    a->Play();
    Advance(1.0);
    target->Update();
    // 1.5 + 1.0 = 2.5, which wraps by the 2-second duration to 0.5.
    EXPECT_NEAR(a->GetProgress(), 0.5f, 1e-5);
    Advance(100.25);
    target->Update();
    EXPECT_TRUE(a->IsPlaying());
    // The total 2.5 + 100.25 = 102.75 wraps to 0.75; the looser tolerance allows for float error
    // in a time this large.
    EXPECT_NEAR(a->GetProgress(), 0.75f, 1e-3);
}

TEST_F(AnimationTest, PausedClockHoldsProgressAndOnlyActivePlayingAnimationsAdvance)
{
    auto* active = AddAnimation<Recorder>("active");
    auto* inactive = AddAnimation<Recorder>("inactive");
    for (CAnimation* a : {static_cast<CAnimation*>(active), static_cast<CAnimation*>(inactive)}) {
        a->SetDuration(10.0f);
        a->Play();
    }
    active->MakeActive();
    Advance(1.0);
    target->Update();
    // Both animations play, but only the active one moves: 1 s of a 10-second run gives progress
    // 1.0, and the inactive one stays at 0.
    EXPECT_NEAR(active->GetProgress(), 1.0f, 1e-5);
    EXPECT_EQ(inactive->GetProgress(), 0.0f);

    timeMan.SetPaused(true);
    Advance(5.0);
    target->Update();
    // Five seconds pass on a paused clock and are not counted.
    EXPECT_NEAR(active->GetProgress(), 1.0f, 1e-5);
    timeMan.SetPaused(false);
    Advance(0.5);
    target->Update();
    // After unpausing, only the 0.5 s since then counts (1.0 + 0.5); the paused stretch causes no
    // jump.
    EXPECT_NEAR(active->GetProgress(), 1.5f, 1e-5);
}

TEST_F(AnimationTest, PlayTwiceKeepsTheStartAndProgressSetWhilePlayingLastsOneTick)
{
    auto* a = AddAnimation<Recorder>("a");
    a->SetDuration(10.0f);
    a->MakeActive();
    a->Play();
    Advance(1.0);
    a->Play();
    // The second Play, one second later, leaves the start time at 0 rather than restarting.
    EXPECT_EQ(a->GetStartTime(), 0.0f);
    a->SetProgress(5.0f);
    EXPECT_EQ(a->GetProgress(), 5.0f);
    target->Update();
    // A progress set while playing is held only until the next tick, which works it out again from
    // the start time: 1 s elapsed gives 1.0, not 5 + 1.
    EXPECT_NEAR(a->GetProgress(), 1.0f, 1e-5);

    // Stop, set, play: the new position is the new start.
    a->Stop();
    // Set while stopped, 5.0 becomes the base that the next Play counts from, so one second later
    // progress is 6.0.
    a->SetProgress(5.0f);
    a->Play();
    Advance(1.0);
    target->Update();
    EXPECT_NEAR(a->GetProgress(), 6.0f, 1e-5);
}

TEST_F(AnimationTest, ProgressIsClampedAndLoweringDurationClampsBeforeItsCallback)
{
    auto* a = AddAnimation<Recorder>("a");
    a->SetDuration(4.0f);
    // Progress is clamped to [0, duration]: 7 becomes 4 here and -1 becomes 0 below.
    a->SetProgress(7.0f);
    EXPECT_EQ(a->GetProgress(), 4.0f);
    a->SetProgress(-1.0f);
    EXPECT_EQ(a->GetProgress(), 0.0f);
    a->SetProgress(3.0f);
    a->log.clear();
    a->SetDuration(2.0f);
    EXPECT_EQ(a->GetProgress(), 2.0f);
    // Lowering the duration from 4 to 2 with progress at 3 clamps progress to 2 first. Its
    // callback is therefore logged before the duration callback.
    EXPECT_EQ(a->log, (std::vector<std::string>{"progress 2", "duration 2"}));
}

TEST_F(AnimationTest, MakeActiveWithoutTargetDoesNothing)
{
    Recorder a(nullptr, "a");
    // With no target there is no active list to join, so nothing changes and Activate is never
    // called.
    a.MakeActive();
    EXPECT_FALSE(a.IsActive());
    EXPECT_TRUE(a.log.empty());
}

TEST_F(AnimationTest, HandlerTextGetsOnlyItsFirstPlaceholderReplaced)
{
    // Only the first "{0}" is replaced, and the second stays as written.
    EXPECT_EQ(FormatHandlerText("f({0}, {0})", 7), "f(7, {0})");
    // Text without a placeholder passes through unchanged.
    EXPECT_EQ(FormatHandlerText("g()", 7), "g()");
    // Negative numbers keep their sign.
    EXPECT_EQ(FormatHandlerText("{0}", -1), "-1");
}

// ------------------------------------------------ one active per target

TEST_F(AnimationTest, MostRecentlyActivatedAnimationOfAGroupWins)
{
    // a and b both drive "alpha", so they are in one group; c drives the game object's "angle" and
    // is in another.
    auto* a = AddAnimation<CFloatPropertyAnimation>("a", "alpha");
    auto* b = AddAnimation<CFloatPropertyAnimation>("b", "alpha");
    auto* c = AddAnimation<CFloatPropertyAnimation>("c", "angle");
    a->AddKey(std::make_unique<CFloatPropertyKey>(0.0f, 1.0f));
    b->AddKey(std::make_unique<CFloatPropertyKey>(0.0f, 2.0f));
    c->AddKey(std::make_unique<CFloatPropertyKey>(0.0f, 3.0f));

    a->MakeActive();
    // With a single key, becoming active already writes that key's value, without any tick.
    EXPECT_EQ(target->alpha.Get(), 1.0f);
    c->MakeActive();
    b->MakeActive();
    EXPECT_FALSE(a->IsActive());
    EXPECT_TRUE(b->IsActive());
    EXPECT_TRUE(c->IsActive());
    // Activating b replaced a in the "alpha" group and applied b's value, while c, in another
    // group, stayed active.
    EXPECT_EQ(target->alpha.Get(), 2.0f);
    EXPECT_EQ(target->GetAngle(), 3.0f);
    const std::list<CAnimation*> expected{c, b};
    // The active list holds the survivors in the order they were activated: c, then b.
    EXPECT_EQ(target->GetAttachedAnimations().GetActive(), expected);

    // Deactivating one that is not the active one of its group changes nothing.
    a->MakeInactive();
    EXPECT_TRUE(b->IsActive());
    b->MakeInactive();
    EXPECT_FALSE(b->IsActive());
    EXPECT_EQ(target->GetAttachedAnimations().GetActive(), std::list<CAnimation*>{c});
    // None of these steps raised an error message box.
    EXPECT_TRUE(Panics().empty());
}

TEST_F(AnimationTest, ReplacedAnimationIsDeactivatedBeforeTheNewOneApplies)
{
    auto* a = AddAnimation<Recorder>("a");
    auto* b = AddAnimation<Recorder>("b");
    // A shared non-zero group makes the two recorders conflict, so activating b must first put a
    // out.
    a->group = b->group = 1;
    // b's hook writes into a's log, so one vector records the order of steps across both objects.
    std::vector<std::string>* shared = &a->log;
    b->onProgress = [&] { shared->push_back("b applies"); };
    a->MakeActive();
    a->log.clear();
    b->MakeActive();
    // Expected: a's deactivation is logged before b's first application, so the two never write
    // the target together.
    EXPECT_EQ(a->log, (std::vector<std::string>{"deactivate", "b applies"}));
}

TEST_F(AnimationTest, AnimationLeavingTheListDuringTheWalkIsNotTicked)
{
    auto* first = AddAnimation<Recorder>("first");
    auto* second = AddAnimation<Recorder>("second");
    auto* third = AddAnimation<Recorder>("third");
    for (Recorder* r : {first, second, third}) {
        r->SetDuration(10.0f);
        r->MakeActive();
        r->Play();
    }
    // Runs during the tick walk when `first` is ticked: it removes `second` from the set (deleting
    // it) and takes `third` off the active list before either is reached.
    first->onProgress = [&] {
        target->GetAnimationSet().Remove("second");
        third->MakeInactive();
        third->log.push_back("made inactive");
    };
    third->log.clear();
    Advance(1.0);
    target->Update();
    // Removal from the set takes the animation off the target's active list, and the walk did not
    // tick it.
    EXPECT_EQ(target->GetAnimationSet().Find("second"), nullptr);
    // Only the deactivation and the hook's own entry appear, with no "progress" entry, so `third`
    // was skipped once it left the list.
    EXPECT_EQ(third->log, (std::vector<std::string>{"deactivate", "made inactive"}));
}

TEST_F(AnimationTest, DeletedAnimationLeavesItsTargetsActiveList)
{
    auto* a = AddAnimation<Recorder>("a");
    a->MakeActive();
    // Deleting the animations through the set also empties the target's active list, leaving no
    // dangling pointers in it.
    target->GetAnimationSet().Clear();
    EXPECT_TRUE(target->GetAttachedAnimations().GetActive().empty());
}

// ---------------------------------------------------------- interpolation

TEST_F(AnimationTest, FloatKeysInterpolateLinearlyAndHoldBeyondTheEnds)
{
    auto* a = AddAnimation<CFloatPropertyAnimation>("a", "alpha");
    // Keys are added out of time order and are sorted by time, so the key at 0 comes first.
    a->AddKey(std::make_unique<CFloatPropertyKey>(2.0f, 20.0f));
    a->AddKey(std::make_unique<CFloatPropertyKey>(0.0f, 10.0f));
    a->SetDuration(5.0f);
    a->MakeActive();
    // Traced: 0.5 lies a quarter of the way from (0, 10) to (2, 20), giving 12.5. Past the last
    // key, at 3.0 (still inside the 5-second duration), the value holds at 20.
    const std::pair<float, float> cases[] = {{0.0f, 10.0f}, {0.5f, 12.5f}, {1.0f, 15.0f}, {2.0f, 20.0f}, {3.0f, 20.0f}};
    for (const auto& [progress, value] : cases) {
        a->SetProgress(progress);
        EXPECT_FLOAT_EQ(target->alpha.Get(), value) << progress;
    }
}

TEST_F(AnimationTest, KeysCloserThanATenThousandthHoldTheEarlierValue)
{
    auto* a = AddAnimation<CFloatPropertyAnimation>("a", "alpha");
    a->AddKey(std::make_unique<CFloatPropertyKey>(1.0f, 0.0f));
    // The keys are 0.00005 apart, under the 0.0001 spacing that is treated as one instant.
    a->AddKey(std::make_unique<CFloatPropertyKey>(1.00005f, 100.0f));
    a->SetDuration(2.0f);
    a->MakeActive();
    a->SetProgress(1.00003f);
    // Linear interpolation would give 60 here; instead the earlier key's value 0 holds.
    EXPECT_EQ(target->alpha.Get(), 0.0f);
}

TEST_F(AnimationTest, SingleKeyHoldsEverywhereAndInactiveAnimationsApplyNothing)
{
    auto* a = AddAnimation<CFloatPropertyAnimation>("a", "alpha");
    a->AddKey(std::make_unique<CFloatPropertyKey>(1.0f, 7.0f));
    a->SetDuration(3.0f);
    a->SetProgress(2.0f);
    // An inactive animation writes nothing, so alpha keeps its start value 0.
    EXPECT_EQ(target->alpha.Get(), 0.0f);
    a->MakeActive();
    EXPECT_EQ(target->alpha.Get(), 7.0f);
    a->SetProgress(0.0f);
    // A single key at 1.0 gives its value at every progress, both before and after its time.
    EXPECT_EQ(target->alpha.Get(), 7.0f);
}

TEST_F(AnimationTest, VectorRectangleAndColourKeysInterpolatePerComponent)
{
    // "position" and the matching vector-kind path are properties of the game object itself, not
    // members that Target added.
    auto* v = AddAnimation<CVector2PropertyAnimation>("v", "position");
    v->AddKey(std::make_unique<CVector2PropertyKey>(0.0f, Vector2(0.0f, 10.0f)));
    v->AddKey(std::make_unique<CVector2PropertyKey>(1.0f, Vector2(10.0f, 30.0f)));
    auto* r = AddAnimation<CRectFPropertyAnimation>("r", "frame");
    r->AddKey(std::make_unique<CRectFPropertyKey>(0.0f, RectF(0, 0, 0, 0)));
    r->AddKey(std::make_unique<CRectFPropertyKey>(1.0f, RectF(2, 4, 6, 8)));
    auto* c = AddAnimation<CColorPropertyAnimation>("c", "tint");
    c->AddKey(std::make_unique<CColorPropertyKey>(0.0f, Color(0, 255, 10, 0)));
    c->AddKey(std::make_unique<CColorPropertyKey>(1.0f, Color(255, 0, 11, 255)));
    for (CAnimation* a : {static_cast<CAnimation*>(v), static_cast<CAnimation*>(r), static_cast<CAnimation*>(c)}) {
        a->SetDuration(1.0f);
        a->MakeActive();
        a->SetProgress(0.5f);
    }
    // Traced: halfway from (0, 10) to (10, 30) is (5, 20). The rectangle halves the same way, to
    // (1, 2, 3, 4).
    EXPECT_EQ(target->GetPosition(), Vector2(5.0f, 20.0f));
    EXPECT_EQ(target->frame.Get(), RectF(1, 2, 3, 4));
    // 127.5 and -127.5 truncate toward zero; 10.5 as well.
    EXPECT_EQ(target->tint.Get(), Color(127, 128, 10, 127));
    // The transform follows the animated position.
    EXPECT_EQ(target->GetWorldMatrix().m[2][0], 5.0f);
}

TEST_F(AnimationTest, MoveAnimationOffsetsFromItsOriginAndRestoresIt)
{
    // The position at the moment of activation becomes the origin that the keys offset from.
    target->SetPosition(Vector2(100.0f, 50.0f));
    auto* m = AddAnimation<CMoveAnimation>("m", "position");
    m->AddKey(std::make_unique<CVector2PropertyKey>(0.0f, Vector2(0.0f, 0.0f)));
    m->AddKey(std::make_unique<CVector2PropertyKey>(1.0f, Vector2(10.0f, 0.0f)));
    m->SetDuration(1.0f);
    m->MakeActive();
    // Progress 0 gives the first key's zero offset, so the position is unchanged.
    EXPECT_EQ(target->GetPosition(), Vector2(100.0f, 50.0f));
    m->SetProgress(1.0f);
    // The key offset (10, 0) is added to the origin (100, 50).
    EXPECT_EQ(target->GetPosition(), Vector2(110.0f, 50.0f));
    m->MakeActive(); // already active: the origin stays
    // Had the origin been taken again, it would now be (110, 50), and later offsets would build
    // up.
    EXPECT_EQ(m->GetOrigin(), Vector2(100.0f, 50.0f));
    m->MakeInactive();
    // Becoming inactive writes the origin back, undoing the offset.
    EXPECT_EQ(target->GetPosition(), Vector2(100.0f, 50.0f));
}

TEST_F(AnimationTest, AnimationsRefuseTargetsAndKeysOfAnotherValueKind)
{
    struct Case {
        std::unique_ptr<CPropertyAnimation> animation;
        const char* property;
        bool accepted;
    };
    // Each kind resolves only a property of its own value kind; "angle" is a float property and
    // "scale" a Vector2 one. A move animation needs a Vector2 property, so it refuses "tint". An
    // unknown path resolves to nothing.
    Case cases[] = {
        {std::make_unique<CFloatPropertyAnimation>(target.get(), "a"), "angle", true},
        {std::make_unique<CFloatPropertyAnimation>(target.get(), "b"), "position", false},
        {std::make_unique<CVector2PropertyAnimation>(target.get(), "c"), "angle", false},
        {std::make_unique<CVector2PropertyAnimation>(target.get(), "d"), "scale", true},
        {std::make_unique<CMoveAnimation>(target.get(), "e"), "tint", false},
        {std::make_unique<CRectFPropertyAnimation>(target.get(), "f"), "tint", false},
        {std::make_unique<CRectFPropertyAnimation>(target.get(), "g"), "frame", true},
        {std::make_unique<CColorPropertyAnimation>(target.get(), "h"), "frame", false},
        {std::make_unique<CColorPropertyAnimation>(target.get(), "i"), "tint", true},
        {std::make_unique<CColorPropertyAnimation>(target.get(), "j"), "nothing", false},
    };
    for (Case& c : cases) {
        c.animation->GetPropertyPathProperty().Set(c.property);
        EXPECT_EQ(c.animation->GetTargetProperty() != nullptr, c.accepted)
            << c.animation->GetTypeName() << " on " << c.property;
    }
    CFloatPropertyAnimation a(target.get(), "k");
    // AddKey refuses a key of another value kind and a null key, and adds only the float key.
    EXPECT_FALSE(a.AddKey(std::make_unique<CColorPropertyKey>()));
    EXPECT_FALSE(a.AddKey(nullptr));
    EXPECT_TRUE(a.AddKey(std::make_unique<CFloatPropertyKey>()));
    EXPECT_EQ(a.GetKeys().size(), 1u);
}

TEST_F(AnimationTest, PathChangeToNothingDeactivates)
{
    auto* a = AddAnimation<CFloatPropertyAnimation>("a", "alpha");
    a->MakeActive();
    ASSERT_TRUE(a->IsActive());
    // Changing the path to one that resolves to nothing while active takes the animation off its
    // target's active list.
    a->GetPropertyPathProperty().Set("missing");
    EXPECT_FALSE(a->IsActive());
}

// ------------------------------------------------------------------- XML

TEST_F(AnimationTest, XmlKeysAreSortedAndForeignOrUnknownKeysAreSkipped)
{
    TiXmlDocument document;
    // The root tag selects the kind. Its attributes give the name, the duration, looping (from
    // "1"), the property path and the on-start handler text, which is kept with "{0}" unreplaced.
    document.Parse(R"xml(<FLOAT_PROPERTY name="fade" duration="2" loop="1" property="alpha" on_start="s({0})">
        <KEYS>
          <FLOAT_KEY time="2" value="20"/>
          <COLOR_KEY time="0.5" value="1;2;3;4"/>
          <BOGUS_KEY time="0.7"/>
          <FLOAT_KEY time="1" value="10"/>
        </KEYS>
      </FLOAT_PROPERTY>)xml");
    ASSERT_FALSE(document.Error());
    auto animation = CreateAnimationByTag(target.get(), "FLOAT_PROPERTY");
    animation->LoadXml(document.RootElement());
    auto* a = static_cast<CFloatPropertyAnimation*>(animation.get());
    EXPECT_EQ(a->GetAnimationName(), "fade");
    EXPECT_EQ(a->GetDuration(), 2.0f);
    EXPECT_TRUE(a->IsLooping());
    EXPECT_EQ(a->GetOnStartProperty().Get(), "s({0})");
    EXPECT_EQ(a->GetTargetProperty(), &target->alpha);
    // Of the four keys, the colour key does not match the float kind and BOGUS_KEY is an unknown
    // kind, so both are skipped.
    ASSERT_EQ(a->GetKeys().size(), 2u);
    EXPECT_EQ(a->GetKeys()[0]->GetTime(), 1.0f);
    // The float keys were given at times 2 then 1 and come back sorted.
    EXPECT_EQ(a->GetKeys()[1]->GetTime(), 2.0f);
}

// A property animation that names no kind of keys takes none, and says so.
TEST_F(AnimationTest, XmlKeysOfAnAnimationWithoutAKindOfKeysAreSkipped)
{
    TiXmlDocument document;
    document.Parse(R"xml(<PROPERTY name="plain"><KEYS><FLOAT_KEY time="1" value="10"/></KEYS></PROPERTY>)xml");
    ASSERT_FALSE(document.Error());
    CPropertyAnimation plain(target.get(), "plain");
    // The warning goes to stderr, which is captured so its text can be searched.
    testing::internal::CaptureStderr();
    plain.LoadXml(document.RootElement());
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(plain.GetKeys().empty());
    // The message names the key's tag, the animation's tag and its name, so it can be found in a
    // large file.
    EXPECT_NE(told.find("<FLOAT_KEY> in the keys of <PROPERTY> \"plain\", which takes no keys (skipped)"),
        std::string::npos)
        << told;
}

TEST_F(AnimationTest, ColourKeyDefaultsDifferBetweenXmlAndConstruction)
{
    TiXmlDocument document;
    document.Parse(R"xml(<COLOR_KEY time="1"/>)xml");
    auto fromXml = CreateAnimationKey("COLOR_KEY");
    fromXml->LoadXml(document.RootElement());
    // A COLOR_KEY without a value attribute loads as all four channels at 255.
    EXPECT_EQ(static_cast<CColorPropertyKey*>(fromXml.get())->GetValue(), Color(255, 255, 255, 255));
    auto byId = CreateAnimationKeyByTypeId(4);
    // A colour key built from type id 4 starts with all four channels at 0, unlike the XML
    // default.
    EXPECT_EQ(static_cast<CColorPropertyKey*>(byId.get())->GetValue(), Color(0, 0, 0, 0));
    TiXmlDocument second;
    second.Parse(R"xml(<COLOR_KEY time="1" value="128;255;0;16"/>)xml");
    fromXml->LoadXml(second.RootElement());
    // Traced from the input: the first of the four numbers lands in Color's last argument, and the
    // other three move one place forward.
    EXPECT_EQ(static_cast<CColorPropertyKey*>(fromXml.get())->GetValue(), Color(255, 0, 16, 128));
    EXPECT_EQ(CreateAnimationKey("KEY"), nullptr);
    EXPECT_EQ(CreateAnimationKeyByTypeId(0), nullptr);
    // Only certain ids are key kinds: 0 and 5 create nothing, nor does the base tag "KEY".
    EXPECT_EQ(CreateAnimationKeyByTypeId(5), nullptr);
}

// --------------------------------------------------------------- records

TEST_F(AnimationTest, RecordsRoundTripForEveryPropertyAnimationKind)
{
    // The move animation takes this position as its origin when it becomes active below, so the
    // record's origin can be checked afterwards.
    target->SetPosition(Vector2(3.0f, 4.0f));
    auto* f = AddAnimation<CFloatPropertyAnimation>("f", "alpha");
    f->AddKey(std::make_unique<CFloatPropertyKey>(0.5f, 1.5f));
    auto* v = AddAnimation<CVector2PropertyAnimation>("v", "scale");
    v->AddKey(std::make_unique<CVector2PropertyKey>(0.25f, Vector2(1, 2)));
    auto* r = AddAnimation<CRectFPropertyAnimation>("r", "frame");
    r->AddKey(std::make_unique<CRectFPropertyKey>(0.75f, RectF(1, 2, 3, 4)));
    auto* c = AddAnimation<CColorPropertyAnimation>("c", "tint");
    c->AddKey(std::make_unique<CColorPropertyKey>(1.0f, Color(1, 2, 3, 4)));
    c->AddKey(std::make_unique<CColorPropertyKey>(2.0f, Color(5, 6, 7, 8)));
    auto* m = AddAnimation<CMoveAnimation>("m", "position");
    m->AddKey(std::make_unique<CVector2PropertyKey>(0.0f, Vector2(0, 0)));
    // The same duration, on-stop handler, active state and playing state for every kind, so each
    // record carries non-default run state.
    for (CAnimation* a : std::initializer_list<CAnimation*>{f, v, r, c, m}) {
        a->SetDuration(3.0f);
        a->GetOnStopProperty().Set("stopped({0})");
        a->MakeActive();
        a->Play();
    }
    Advance(1.0);
    // One second into a 3-second run, every animation has a non-zero progress and start time to be
    // saved.
    target->Update();

    for (CAnimation* a : std::initializer_list<CAnimation*>{f, v, r, c, m}) {
        CMemoryStream stream(nullptr, 0, 64);
        ASSERT_TRUE(a->Serialize(&stream)) << a->GetTypeName();
        // Rewound so the reader starts at the record's first byte.
        stream.Seek(0, 0);
        // A blank animation of the same kind, built from the saved type id, reads the record.
        auto copy = CreateAnimationByTypeId(target.get(), static_cast<int>(a->GetTypeId()));
        ASSERT_TRUE(copy->Deserialize(&stream)) << a->GetTypeName();
        // The reader must take exactly the bytes the writer wrote.
        EXPECT_EQ(stream.GetRemaining(), 0u);
        EXPECT_EQ(copy->GetAnimationName(), a->GetAnimationName());
        EXPECT_EQ(copy->GetDuration(), 3.0f);
        EXPECT_EQ(copy->GetProgress(), a->GetProgress());
        EXPECT_EQ(copy->GetOnStopProperty().Get(), "stopped({0})");
        EXPECT_TRUE(copy->IsPlaying());
        EXPECT_TRUE(copy->IsActive());
        EXPECT_EQ(copy->GetStartTime(), a->GetStartTime());
        auto* source = static_cast<CPropertyAnimation*>(a);
        auto* loaded = static_cast<CPropertyAnimation*>(copy.get());
        // The property path resolves again on load, to the same property of the target.
        EXPECT_EQ(loaded->GetTargetProperty(), source->GetTargetProperty());
        ASSERT_EQ(loaded->GetKeys().size(), source->GetKeys().size());
        // Keys are compared by the bytes each one saves, which covers time and value without
        // knowing the key kind.
        for (size_t i = 0; i < loaded->GetKeys().size(); ++i) {
            CMemoryStream left(nullptr, 0, 64), right(nullptr, 0, 64);
            source->GetKeys()[i]->Save(&left);
            loaded->GetKeys()[i]->Save(&right);
            ASSERT_EQ(left.GetSize(), right.GetSize());
            EXPECT_EQ(0, memcmp(left.GetBuffer(), right.GetBuffer(), left.GetSize()));
        }
        // Loading resets the copy's old active flag but does not list it:
        // only its record's flags are restored.
        EXPECT_FALSE(target->GetAttachedAnimations().Contains(copy.get()));
    }
    // A move record also carries its origin: (3, 4), taken when m became active.
    CMoveAnimation loadedMove(target.get(), "");
    CMemoryStream stream(nullptr, 0, 64);
    ASSERT_TRUE(m->Save(&stream));
    stream.Seek(0, 0);
    ASSERT_TRUE(loadedMove.Load(&stream));
    EXPECT_EQ(loadedMove.GetOrigin(), Vector2(3.0f, 4.0f));
}

TEST_F(AnimationTest, RecordsOfAnotherKindOrWithForeignKeysFailToLoad)
{
    auto* f = AddAnimation<CFloatPropertyAnimation>("f", "alpha");
    f->AddKey(std::make_unique<CFloatPropertyKey>(0.5f, 1.5f));
    CMemoryStream stream(nullptr, 0, 64);
    ASSERT_TRUE(f->Save(&stream));

    stream.Seek(0, 0);
    CColorPropertyAnimation other(target.get(), "");
    // A float record fails to load as a colour animation right after its first four bytes; the
    // kind check comes before any other field is read.
    EXPECT_FALSE(other.Load(&stream));
    EXPECT_EQ(stream.GetPosition(), 4u);

    // The same record with its key marked as a colour key.
    std::vector<u8> bytes(stream.GetBuffer(), stream.GetBuffer() + stream.GetSize());
    // The last key's type id sits 12 bytes before the end, followed by 8 bytes. The check that it
    // reads 1 confirms the offset before 4, the colour key id used elsewhere here, is written in
    // its place.
    const size_t keyTypeAt = bytes.size() - 8 - 4;
    ASSERT_EQ(bytes[keyTypeAt], 1u);
    bytes[keyTypeAt] = 4;
    CMemoryStream patched(bytes.data(), static_cast<u32>(bytes.size()), 64);
    CFloatPropertyAnimation loaded(target.get(), "");
    EXPECT_FALSE(loaded.Load(&patched));
    // A record that fails on a key leaves the animation with no keys.
    EXPECT_TRUE(loaded.GetKeys().empty());

    // A short record fails as well.
    CMemoryStream shortStream(bytes.data(), static_cast<u32>(bytes.size() - 1), 64);
    // One byte short, the record fails to load.
    EXPECT_FALSE(loaded.Load(&shortStream));
}

TEST_F(AnimationTest, CopyBetweenKindsCopiesPropertiesButNotKeys)
{
    auto* f = AddAnimation<CFloatPropertyAnimation>("f", "alpha");
    f->AddKey(std::make_unique<CFloatPropertyKey>(0.5f, 1.5f));
    f->SetDuration(4.0f);
    CColorPropertyAnimation colour(target.get(), "");
    colour.AddKey(std::make_unique<CColorPropertyKey>(1.0f, Color(1, 2, 3, 4)));
    // Copying between kinds takes the shared properties (name, duration, path) but no keys, and
    // the colour animation keeps its own key.
    colour.CopyFrom(f);
    EXPECT_EQ(colour.GetAnimationName(), "f");
    EXPECT_EQ(colour.GetDuration(), 4.0f);
    EXPECT_EQ(colour.GetPropertyPath(), "alpha");
    // The copied path resolves to nothing, because alpha is a float property.
    EXPECT_EQ(colour.GetTargetProperty(), nullptr); // alpha is no colour
    ASSERT_EQ(colour.GetKeys().size(), 1u);
    EXPECT_EQ(colour.GetKeys()[0]->GetKeyType(), static_cast<u32>(AnimationKeyColor));

    CFloatPropertyAnimation copy(target.get(), "");
    copy.CopyFrom(f);
    ASSERT_EQ(copy.GetKeys().size(), 1u);
    // Within one kind, keys are copied as new objects, not shared with the source.
    EXPECT_NE(copy.GetKeys()[0].get(), f->GetKeys()[0].get());
    EXPECT_EQ(copy.GetTargetProperty(), &target->alpha);
    // Copying does not carry the source's active state.
    EXPECT_FALSE(copy.IsActive());
}

// A move animation is a Vector2 animation: keys pass between the two both
// ways; only a move animation passes on its origin.
TEST_F(AnimationTest, MoveAndVector2AnimationsCopyEachOthersKeys)
{
    target->SetPosition(Vector2(100.0f, 50.0f));
    auto* moveSource = AddAnimation<CMoveAnimation>("m", "position");
    moveSource->AddKey(std::make_unique<CVector2PropertyKey>(1.0f, Vector2(10.0f, 0.0f)));
    // This activation is what gives moveSource its origin.
    moveSource->MakeActive(); // takes the origin (100, 50)
    auto* vectorSource = AddAnimation<CVector2PropertyAnimation>("v", "position");
    vectorSource->AddKey(std::make_unique<CVector2PropertyKey>(2.0f, Vector2(3.0f, 4.0f)));

    struct Case {
        const char* name;
        std::unique_ptr<CVector2PropertyAnimation> copy;
        CPropertyAnimation* source;
        float keyTime;
    };
    // Each copy must end up with one key, at the source key's time, as a new object.
    Case cases[] = {
        {"move from vector2", std::make_unique<CMoveAnimation>(target.get(), ""), vectorSource, 2.0f},
        {"vector2 from move", std::make_unique<CVector2PropertyAnimation>(target.get(), ""), moveSource, 1.0f},
        {"move from move", std::make_unique<CMoveAnimation>(target.get(), ""), moveSource, 1.0f},
    };
    for (Case& c : cases) {
        c.copy->CopyFrom(c.source);
        ASSERT_EQ(c.copy->GetKeys().size(), 1u) << c.name;
        EXPECT_EQ(c.copy->GetKeys()[0]->GetTime(), c.keyTime) << c.name;
        EXPECT_NE(c.copy->GetKeys()[0].get(), c.source->GetKeys()[0].get()) << c.name;
    }
    // A Vector2 source has no origin to pass on, so the move copy keeps the default (0, 0).
    EXPECT_EQ(static_cast<CMoveAnimation*>(cases[0].copy.get())->GetOrigin(), Vector2(0.0f, 0.0f));
    // Move to move copies the origin (100, 50).
    EXPECT_EQ(static_cast<CMoveAnimation*>(cases[2].copy.get())->GetOrigin(), Vector2(100.0f, 50.0f));
}

// ---------------------------------------------------------- animation sets

TEST_F(AnimationTest, SetNamesAreMadeUnique)
{
    CAnimationSet set(nullptr, nullptr);
    // Duplicates get "_0", "_1" and so on added to the name. A second empty name becomes "_0".
    for (const char* name : {"walk", "walk", "walk", "", ""})
        set.Add(std::make_unique<CFloatPropertyAnimation>(nullptr, name));
    for (const char* name : {"walk", "walk_0", "walk_1", "", "_0"}) {
        ASSERT_NE(set.Find(name), nullptr) << name;
        EXPECT_EQ(set.Find(name)->GetAnimationName(), name);
    }
    CAnimationSet other(nullptr, nullptr);
    // Adding "walk_0" first means the third "walk" cannot take that name, so it becomes "walk_1":
    // suffixes that are already taken are skipped.
    other.Add(std::make_unique<CFloatPropertyAnimation>(nullptr, "walk_0"));
    other.Add(std::make_unique<CFloatPropertyAnimation>(nullptr, "walk"));
    other.Add(std::make_unique<CFloatPropertyAnimation>(nullptr, "walk"));
    EXPECT_NE(other.Find("walk_1"), nullptr);
    EXPECT_TRUE(set.Remove("walk_0"));
    // Remove reports whether a name was found, so a second removal of the same name returns false.
    EXPECT_FALSE(set.Remove("walk_0"));
    // Five were added and one removed.
    EXPECT_EQ(set.GetCount(), 4u);
}

TEST_F(AnimationTest, SetRecordKeepsKeyOrderAndFailsOnUnknownKinds)
{
    auto* a = AddAnimation<CFloatPropertyAnimation>("zeta", "alpha");
    AddAnimation<CColorPropertyAnimation>("alpha", "tint");
    AddAnimation<CMoveAnimation>("mid", "position");
    a->AddKey(std::make_unique<CFloatPropertyKey>(0.0f, 1.0f));
    CMemoryStream stream(nullptr, 0, 64);
    ASSERT_TRUE(target->GetAnimationSet().Save(&stream));

    stream.Seek(0, 0);
    Target other;
    // Loading a saved set into another object rebinds every animation to that object and resolves
    // its paths there.
    ASSERT_TRUE(other.GetAnimationSet().Load(&stream));
    std::vector<std::string> names;
    u32 lastKey = 0;
    for (const auto& [key, animation] : other.GetAnimationSet().GetAnimations()) {
        names.push_back(animation->GetAnimationName());
        EXPECT_EQ(animation->GetTarget(), &other);
        // The loaded animations are walked in non-decreasing key order.
        EXPECT_GE(key, lastKey);
        lastKey = key;
    }
    EXPECT_EQ(names.size(), 3u);
    EXPECT_EQ(static_cast<CFloatPropertyAnimation*>(other.GetAnimationSet().Find("zeta"))->GetTargetProperty(),
        &other.alpha);

    // An unknown type id in front of a record fails the set.
    std::vector<u8> bytes(stream.GetBuffer(), stream.GetBuffer() + stream.GetSize());
    // Byte 4 is the start of the first record's type id, just after the 4-byte count; 3 is an id
    // the factory refuses, so the whole set fails to load.
    bytes[4] = 3;
    CMemoryStream patched(bytes.data(), static_cast<u32>(bytes.size()), 64);
    sim::ClearMessageBoxes();
    EXPECT_FALSE(other.GetAnimationSet().Load(&patched));
}

TEST_F(AnimationTest, SetLoadsXmlTemplatesWithUniqueNames)
{
    TiXmlDocument document;
    document.Parse(R"xml(<ANIMATIONS>
        <FLOAT_PROPERTY name="fade" duration="1"/>
        <UNKNOWN name="x"/>
        <FLOAT_PROPERTY name="fade" duration="2"/>
        <ANIMATION name="base"/>
      </ANIMATIONS>)xml");
    CAnimationSet set(nullptr, nullptr);
    set.LoadXml(document.RootElement());
    // UNKNOWN and the base ANIMATION tag create nothing and are skipped, leaving the two "fade"
    // entries.
    EXPECT_EQ(set.GetCount(), 2u);
    ASSERT_NE(set.Find("fade_0"), nullptr);
    // The second "fade" took the name "fade_0" and keeps its own duration of 2.
    EXPECT_EQ(set.Find("fade_0")->GetDuration(), 2.0f);
}

// --------------------------------------------------- attached animations

TEST_F(AnimationTest, AttachedRecordSkipsUnknownAndForeignAnimations)
{
    auto* a = AddAnimation<CFloatPropertyAnimation>("a", "alpha");
    auto* b = AddAnimation<CFloatPropertyAnimation>("b", "angle");
    Target other;
    auto* foreign = static_cast<CFloatPropertyAnimation*>(
        other.GetAnimationSet().Add(std::make_unique<CFloatPropertyAnimation>(&other, "f")));
    // Registering gives each animation an id; a saved list names animations only by these ids.
    for (CAnimation* x : {static_cast<CAnimation*>(a), static_cast<CAnimation*>(b), static_cast<CAnimation*>(foreign)})
        animationMan->GetRegistry().Add(x);

    // Unregistered animations cannot be saved in the list.
    CAnimationSet loose(target.get(), nullptr);
    auto* unregistered = loose.Add(std::make_unique<CFloatPropertyAnimation>(target.get(), "u"));
    CAttachedAnimations list(target.get());
    list.Add(unregistered);
    CMemoryStream failing(nullptr, 0, 64);
    // An animation with no registry id cannot be written, so saving the list fails.
    EXPECT_FALSE(list.Save(&failing));

    CMemoryStream stream(nullptr, 0, 64);
    // The count 4 is followed by b, an animation of another target, the unknown id 999, and a.
    const u32 ids[] = {4, static_cast<u32>(b->GetId()), static_cast<u32>(foreign->GetId()), 999,
        static_cast<u32>(a->GetId())};
    for (u32 id : ids)
        stream.WriteValue(id);
    stream.Seek(0, 0);
    CAttachedAnimations loaded(target.get());
    ASSERT_TRUE(loaded.Load(&stream));
    // The foreign and unknown ids are skipped without failing, and the rest are listed in stream
    // order.
    EXPECT_EQ(loaded.GetActive(), (std::list<CAnimation*>{b, a}));
    EXPECT_FALSE(b->IsActive()); // loading activates nothing

    CMemoryStream twice(nullptr, 0, 64);
    const u32 twiceIds[] = {2, static_cast<u32>(a->GetId()), static_cast<u32>(a->GetId())};
    for (u32 id : twiceIds)
        twice.WriteValue(id);
    twice.Seek(0, 0);
    // The same animation named twice makes the list refuse the second one, and the load fails.
    EXPECT_FALSE(loaded.Load(&twice));
}

// Both lists of saved animation IDs (an object's attached animations and
// the manager's auto-release list) read back as their own readers did,
// over random lists of own, foreign, unknown and repeated IDs, whole or cut
// short.
TEST_F(AnimationTest, SavedIdListsReadAsTheirOwnReadersDid)
{
    Target other;
    std::vector<u32> known;
    for (const char* name : {"a", "b", "c"}) {
        // One animation is on "alpha" and two on "angle", so the list holds animations of
        // different groups.
        CAnimation* own = AddAnimation<CFloatPropertyAnimation>(name, name == std::string("a") ? "alpha" : "angle");
        animationMan->GetRegistry().Add(own);
        known.push_back(static_cast<u32>(own->GetId()));
    }
    auto* foreign = other.GetAnimationSet().Add(std::make_unique<CFloatPropertyAnimation>(&other, "f"));
    animationMan->GetRegistry().Add(foreign);
    known.push_back(static_cast<u32>(foreign->GetId()));
    // 999 names no registered animation.
    known.push_back(999);

    // The readers as they were.
    const auto attachedAsBefore = [&](CAttachedAnimations& list, CStream* stream) {
        u32 count = 0;
        if (stream == nullptr || !stream->ReadValue(count))
            return false;
        for (u32 i = 0; i < count; ++i) {
            u32 id = 0;
            if (!stream->ReadValue(id))
                return false;
            auto* animation = dynamic_cast<CAnimation*>(animationMan->GetRegistry().Get(id));
            if (animation == nullptr || animation->GetTarget() != target.get())
                continue;
            if (!list.Add(animation))
                return false;
        }
        return true;
    };
    // Reference reader for the manager's list: it first empties the list by loading a zero count,
    // then adds every known id without checking the target.
    const auto autoReleaseAsBefore = [&](CStream* stream) {
        CMemoryStream none(nullptr, 0, 64);
        none.WriteValue(u32{0});
        none.Seek(0, 0);
        EXPECT_TRUE(animationMan->Load(&none)); // empties the list
        u32 count = 0;
        if (stream == nullptr || !stream->ReadValue(count))
            return false;
        for (u32 i = 0; i < count; ++i) {
            u32 id = 0;
            if (!stream->ReadValue(id))
                return false;
            if (auto* animation = dynamic_cast<CAnimation*>(animationMan->GetRegistry().Get(id)))
                animationMan->AddAutoRelease(animation);
        }
        return true;
    };

    // The fixed seed makes every round the same on each run.
    std::mt19937 random(39);
    int refused = 0;
    int read = 0;
    for (int round = 0; round < 600; ++round) {
        SCOPED_TRACE(round);
        CMemoryStream whole(nullptr, 0, 64);
        const u32 count = random() % 7;
        // In one round in eight the count is overstated by 3, so the reader runs out of data.
        whole.WriteValue(random() % 8 == 0 ? count + 3 : count);
        for (u32 i = 0; i < count; ++i)
            whole.WriteValue(known[random() % known.size()]);
        std::vector<u8> bytes(whole.GetBuffer(), whole.GetBuffer() + whole.GetSize());
        // In one round in six the bytes are cut at a random length, from empty to whole.
        if (random() % 6 == 0)
            bytes.resize(random() % (bytes.size() + 1));
        const u32 size = static_cast<u32>(bytes.size());

        CAttachedAnimations now(target.get());
        CAttachedAnimations before(target.get());
        CMemoryStream nowStream(bytes.data(), size, 64);
        CMemoryStream beforeStream(bytes.data(), size, 64);
        // Both readers get identical copies of the same bytes, and their results and lists must
        // agree.
        const bool nowRead = now.Load(&nowStream);
        ASSERT_EQ(nowRead, attachedAsBefore(before, &beforeStream));
        ASSERT_EQ(now.GetActive(), before.GetActive());
        refused += nowRead ? 0 : 1;
        read += nowRead && !now.GetActive().empty() ? 1 : 0;

        CMemoryStream managerStream(bytes.data(), size, 64);
        const bool managerRead = animationMan->Load(&managerStream);
        // Copied before the reference reader runs, because that reader first empties the same
        // manager's list.
        const std::list<CAnimation*> managerList = animationMan->GetAutoRelease();
        CMemoryStream managerBefore(bytes.data(), size, 64);
        ASSERT_EQ(managerRead, autoReleaseAsBefore(&managerBefore));
        ASSERT_EQ(managerList, animationMan->GetAutoRelease());
    }
    // Both outcomes came up many times.
    EXPECT_GT(refused, 50);
    EXPECT_GT(read, 50);
}

// ------------------------------------------------------ animation manager

TEST_F(AnimationTest, ManagerReleasesFinishedAutoReleaseAnimations)
{
    auto* done = AddAnimation<Recorder>("done");
    auto* looping = AddAnimation<Recorder>("looping");
    auto* gone = AddAnimation<Recorder>("gone");
    for (Recorder* r : {done, looping, gone}) {
        // Only registered animations can be listed for automatic release.
        animationMan->GetRegistry().Add(r);
        r->SetDuration(1.0f);
        r->MakeActive();
        r->Play();
        animationMan->AddAutoRelease(r);
    }
    looping->GetLoopProperty().Set(true);
    animationMan->AddAutoRelease(done); // listed twice
    const u32 goneId = static_cast<u32>(gone->GetId());
    target->GetAnimationSet().Remove("gone");
    // After the repeat of `done` and the removal of `gone`, the list holds three entries; removing
    // `gone` also took it out of the registry.
    EXPECT_EQ(animationMan->GetAutoRelease().size(), 3u);
    EXPECT_EQ(animationMan->GetRegistry().Get(goneId), nullptr);

    // Nothing has finished yet, since all are still playing, so nothing is released.
    animationMan->ReleaseFinished();
    EXPECT_EQ(animationMan->GetAutoRelease().size(), 3u);
    Advance(2.0);
    // Two seconds is past the 1-second duration, so done stops, while looping wraps and keeps
    // playing.
    target->Update();
    animationMan->ReleaseFinished();
    EXPECT_EQ(target->GetAnimationSet().Find("done"), nullptr);
    EXPECT_EQ(target->GetAnimationSet().Find("looping"), looping);
    // The finished animation was deleted from its set, and only the looping one remains listed and
    // registered.
    EXPECT_EQ(animationMan->GetAutoRelease(), std::list<CAnimation*>{looping});
    EXPECT_EQ(animationMan->GetRegistry().GetCount(), 1u);
}

TEST_F(AnimationTest, ManagerRefusesUnregisteredAutoReleaseAndSkipsUnknownSavedIds)
{
    auto* a = AddAnimation<Recorder>("a");
    animationMan->AddAutoRelease(a);
    // An unregistered animation raises this error box and is not listed.
    EXPECT_EQ(Panics(), std::vector<std::string>{"Animation ID error"});
    EXPECT_TRUE(animationMan->GetAutoRelease().empty());

    animationMan->GetRegistry().Add(a);
    a->Play();
    animationMan->AddAutoRelease(a);
    CMemoryStream stream(nullptr, 0, 64);
    ASSERT_TRUE(animationMan->Save(&stream));
    stream.WriteValue(u32{77}); // an extra entry naming nothing
    std::vector<u8> bytes(stream.GetBuffer(), stream.GetBuffer() + stream.GetSize());
    // On a little-endian build, byte 0 is the low byte of the saved count. Changing it from 1 to 2
    // makes the reader reach the appended 77, which names nothing and is skipped.
    bytes[0] = 2;
    CMemoryStream patched(bytes.data(), static_cast<u32>(bytes.size()), 64);
    ASSERT_TRUE(animationMan->Load(&patched));
    EXPECT_EQ(animationMan->GetAutoRelease(), std::list<CAnimation*>{a});

    // Clearing the registry takes the animations off the list as well.
    animationMan->GetRegistry().Clear();
    EXPECT_TRUE(animationMan->GetAutoRelease().empty());
    EXPECT_EQ(a->GetListener(), nullptr);
}

TEST_F(AnimationTest, ManagerLoadsTheTemplateFile)
{
    namespace fs = std::filesystem;
    // The process id keeps the directory apart from other runs. The trailing empty part ends the
    // path with a separator, so "Animations" can be appended directly.
    const std::string base = fs::temp_directory_path() / ("anim_templates_" + std::to_string(getpid())) / "";
    fs::create_directories(base + "Animations");
    CStore store;
    store.AddSource(new CFileSystemSource(base));
    // Init reads the file through this global store; it is reset before the local store goes out
    // of scope.
    g_pStore = &store;
    const auto write = [&](const std::string& text) { std::ofstream(base + "Animations/Animations.xml") << text; };

    struct Case {
        const char* text; // null: no file
        bool loads;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {nullptr, false, {"Animations.xml not found"}},
        {"<ANIMS><ANIMATIONS", false, {"Error parsing Animations/Animations.xml"}},
        {"<ANIMS><OTHER/></ANIMS>", false, {"No ANIMATIONS in Animations/Animations.xml"}},
        {"<ANIMS/>", false, {"No ANIMATIONS in Animations/Animations.xml"}},
        {"", false, {"Error parsing Animations/Animations.xml"}},
        {"<ANIMS><ANIMATIONS/></ANIMS>", true, {}},
        {"<X><ANIMATIONS><FLOAT_PROPERTY name='fade'/><MOVE name='fade'/></ANIMATIONS></X>", true, {}},
    };
    for (const Case& c : cases) {
        // The file is removed before each case, so the case with a null text sees no file.
        fs::remove(base + "Animations/Animations.xml");
        if (c.text != nullptr)
            write(c.text);
        sim::ClearMessageBoxes();
        CAnimationMan manager;
        // Each case uses a new manager, so one case's success cannot carry over.
        EXPECT_EQ(manager.Init(), c.loads) << (c.text ? c.text : "none");
        EXPECT_EQ(manager.IsInitialised(), c.loads);
        EXPECT_EQ(Panics(), c.messages);
    }
    CAnimationMan manager;
    ASSERT_TRUE(manager.Init());
    // In the global set, the second "fade" is renamed "fade_0" as in any set, even though it is of
    // another kind.
    ASSERT_NE(manager.GetGlobalSet().Find("fade_0"), nullptr);
    EXPECT_EQ(manager.GetGlobalSet().Find("fade_0")->GetTypeName(), "MOVE");
    // Animations in the global set have no target.
    EXPECT_EQ(manager.GetGlobalSet().Find("fade")->GetTarget(), nullptr);
    g_pStore = nullptr;
    fs::remove_all(base);
}
