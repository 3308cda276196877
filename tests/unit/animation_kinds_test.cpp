// Frame-sequence animations (frame timing, smoothing weights, records with
// empty frames) and composite animations (tracks, offsets, the inner
// animations they drive, removal while running, XML, copies and records).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <tinyxml.h>
#include <vector>

#include "core/CFileSystemSource.h"
#include "core/CFloatProperty.h"
#include "core/CMaterialProperty.h"
#include "core/CMemoryStream.h"
#include "core/CStore.h"
#include "core/CTimeMan.h"
#include "core/Utils.h"
#include "platform/win32/Simulation.h"
#include "render/CSmoothMaterial.h"
#include "render/CTexture.h"
#include "render/CTextureMan.h"
#include "scene/AnimationFactory.h"
#include "scene/CAnimationMan.h"
#include "scene/CAnimationSet.h"
#include "scene/CAttachedAnimations.h"
#include "scene/CCompositeAnimation.h"
#include "scene/CFloatPropertyAnimation.h"
#include "scene/CFloatPropertyKey.h"
#include "scene/CFrameSequenceAnimation.h"
#include "scene/CPropertyAnimation.h"
#include "scene/CSprite.h"
#include "support/ClockTest.h"
#include "support/RenderTestUtil.h"

using namespace rendertest;

namespace {

// A sprite with two float properties of its own to animate.
class Target : public CSprite {
public:
    // Adds both members to the sprite's own property set, so the property paths "alpha" and "beta"
    // used by the inner animations below resolve to them.
    Target() : CSprite("target")
    {
        m_properties.AddProperty(&alpha);
        m_properties.AddProperty(&beta);
    }
    // DoDeInit runs while alpha and beta still exist. The set is then cleared because the members
    // are destroyed before the CSprite base, and the base's property set would otherwise still
    // hold their addresses.
    ~Target() override
    {
        DoDeInit();
        m_properties.Clear();
    }
    // The names given here are the strings the tests pass to GetPropertyPathProperty().Set to aim
    // an animation at this member.
    CFloatProperty alpha{"alpha", 0.0f, 0.0f};
    CFloatProperty beta{"beta", 0.0f, 0.0f};
};

// An inner animation that logs its start and stop hooks with the game time.
class HookLog : public CFloatPropertyAnimation {
public:
    // Only a reference to the log is kept, so the vector must outlive the animation. In the hook
    // test it lives on the test's stack and outlives the target.
    HookLog(CGameObject* target, const std::string& name, std::vector<std::string>& log)
        : CFloatPropertyAnimation(target, name),
          m_log(log)
    {
    }
    ~HookLog() override { DoDeInit(); }
    // The entry is recorded before the base hook runs, with the game time at one decimal. At the
    // half-second frame steps of the hook test, this gives entries such as "c start 0.5".
    void OnStart() override
    {
        m_log.push_back(Format("%s start %.1f", GetAnimationName().c_str(), g_pTimeMan->GetGameTime()));
        CFloatPropertyAnimation::OnStart();
    }
    void OnStop() override
    {
        m_log.push_back(Format("%s stop %.1f", GetAnimationName().c_str(), g_pTimeMan->GetGameTime()));
        CFloatPropertyAnimation::OnStop();
    }

private:
    std::vector<std::string>& m_log;
};

// ClockTest supplies the game clock that Advance moves. Each test gets a fresh Target, refreshed
// before any animation is added to it.
class AnimationKindsTest : public ClockTest {
protected:
    void SetUp() override
    {
        ClockTest::SetUp();
        sim::ClearMessageBoxes();
        m_target = std::make_unique<Target>();
        m_target->Refresh();
    }
    // The target goes first, so its animations drop their frames before the texture manager is
    // deleted. m_store is set only after StartTextures has started the renderer, so it also serves
    // as the sign that StopRenderer is needed. g_pStore is cleared before the store itself is
    // freed.
    void TearDown() override
    {
        m_target.reset();
        delete g_pTextureMan;
        g_pTextureMan = nullptr;
        if (m_store != nullptr)
            StopRenderer();
        g_pStore = nullptr;
        m_store.reset();
        ClockTest::TearDown();
    }
    // A texture manager whose list holds the textures "a", "b" and "c".
    void StartTextures()
    {
        ASSERT_TRUE(StartRenderer(m_folder, "fullscreen=\"0\""));
        const std::string png = EncodePng(2, 2, std::vector<u32>(4, 0xFFFF0000));
        std::string list = "<TEXTURES>";
        for (const char* id : {"a", "b", "c"}) {
            m_folder.Write(std::string(id) + ".png", png);
            list += std::string("<T ID=\"") + id + "\" path=\"" + id + ".png\"/>";
        }
        m_folder.Write("textures.xml", list + "</TEXTURES>");
        m_store = std::make_unique<CStore>();
        m_store->AddSource(new CFileSystemSource(m_folder.Path().string()));
        g_pStore = m_store.get();
        g_pTextureMan = new CTextureMan();
        ASSERT_TRUE(g_pTextureMan->Init());
    }
    // The set takes ownership and returns its own pointer. The static_cast is unchecked, so the
    // tag must name an animation of type T (for example "COMPOSITE" for CCompositeAnimation).
    template <typename T>
    T* Add(CAnimationSet& set, const std::string& tag, const std::string& name)
    {
        auto animation = CreateAnimationByTag(m_target.get(), tag);
        animation->SetAnimationName(name);
        return static_cast<T*>(set.Add(std::move(animation)));
    }
    // An inner float animation of the composite from `from` to `to` over
    // `duration` seconds on the named property.
    CFloatPropertyAnimation* Inner(CCompositeAnimation* composite, const std::string& name, const std::string& property,
        float duration, float from, float to)
    {
        auto* animation = Add<CFloatPropertyAnimation>(composite->GetInnerSet(), "FLOAT_PROPERTY", name);
        animation->GetPropertyPathProperty().Set(property);
        animation->SetDuration(duration);
        animation->AddKey(std::make_unique<CFloatPropertyKey>(0.0f, from));
        animation->AddKey(std::make_unique<CFloatPropertyKey>(duration, to));
        return animation;
    }
    // Every composite here is called "boat" and lives in the target's own animation set. Its inner
    // animations go into its inner set, not the target's.
    CCompositeAnimation* Composite(float duration)
    {
        auto* composite = Add<CCompositeAnimation>(m_target->GetAnimationSet(), "COMPOSITE", "boat");
        composite->SetDuration(duration);
        return composite;
    }
    // Returns null when the track is idle at the current time, for example in a gap between
    // entries. The track index is not checked against GetTracks().size().
    static CAnimation* Current(CCompositeAnimation* composite, size_t track)
    {
        AnimationTrackEntry* entry = composite->GetTracks()[track]->GetCurrent();
        return entry != nullptr ? entry->animation : nullptr;
    }

    TempFolder m_folder{"animation_kinds_test"};
    std::unique_ptr<CStore> m_store;
    std::unique_ptr<Target> m_target;
};

// Returns null if the text does not parse. The element belongs to the document, which must outlive
// it.
TiXmlElement* ParseInto(TiXmlDocument& document, const char* text)
{
    document.Parse(text);
    return document.RootElement();
}

} // namespace

// ------------------------------------------------------- frame sequences

TEST_F(AnimationKindsTest, FramesSpreadOverTheDurationWithDefinedIndices)
{
    StartTextures();
    auto* sequence = Add<CFrameSequenceAnimation>(m_target->GetAnimationSet(), "FRAMESEQUENCE", "flame");
    EXPECT_EQ(sequence->GetTypeId(), 9u);
    EXPECT_EQ(sequence->GetClassMask(), 0x406u);
    for (const char* id : {"a", "b", "c", "a"}) {
        CTexture* texture = g_pTextureMan->AcquireTexture(id);
        sequence->AddFrame(texture);
        texture->Release();
    }
    // A null frame passed to AddFrame is not stored, so the count below stays at the four
    // textures.
    sequence->AddFrame(nullptr);
    ASSERT_EQ(sequence->GetFrames().size(), 4u);
    EXPECT_EQ(sequence->GetFrameIndex(), 0u);
    sequence->SetDuration(2.0f);
    // With four frames over 2 seconds, each frame spans 0.5 s. So 0.49 is still frame 0, 0.5 is
    // frame 1, and 1.2 / 0.5 = 2.4 gives frame 2. 2.0 / 0.5 = 4 is past the list and gives the
    // last frame, 3.
    const struct {
        float progress;
        u32 index;
    } cases[] = {{0.0f, 0}, {0.49f, 0}, {0.5f, 1}, {1.2f, 2}, {2.0f, 3}};
    for (const auto& c : cases) {
        sequence->SetProgress(c.progress);
        EXPECT_EQ(sequence->GetFrameIndex(), c.index) << c.progress;
    }
    // Values the setter never lets through still give a defined frame.
    for (float odd : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -5.0f, 1e30f}) {
        sequence->GetProgressProperty().SetValue(odd);
        EXPECT_LE(sequence->GetFrameIndex(), 3u) << odd;
    }
    // Set through the property is expected to give a factor of 1.0. The XML attribute below is
    // expected to keep 3 as written.
    sequence->GetSmoothFactorProperty().Set(3.0f);
    EXPECT_EQ(sequence->GetSmoothFactor(), 1.0f);
    TiXmlDocument document;
    sequence->LoadXml(ParseInto(document, "<FRAMESEQUENCE smooth_factor=\"3\"/>"));
    EXPECT_EQ(sequence->GetSmoothFactor(), 3.0f);
}

TEST_F(AnimationKindsTest, SmoothingWeightsAtTheEndsOfLoopingAndPlainSequences)
{
    StartTextures();
    auto* sequence = Add<CFrameSequenceAnimation>(m_target->GetAnimationSet(), "FRAMESEQUENCE", "flame");
    sequence->GetPropertyPathProperty().Set("default");
    TiXmlDocument document;
    // Three frames over 3 seconds give one second per frame, with frame centres at 0.5, 1.5 and
    // 2.5.
    sequence->LoadXml(ParseInto(document,
        "<FRAMESEQUENCE property=\"default\" duration=\"3\" smooth=\"1\" "
        "smooth_factor=\"0.5\"><FRAMES><F texture=\"a\"/><F texture=\"b\"/>"
        "<F texture=\"c\"/></FRAMES></FRAMESEQUENCE>"));
    sequence->MakeActive();
    // The type is asserted before the cast result is used, since the smoothing values below read
    // CSmoothMaterial members.
    auto* material = static_cast<CSmoothMaterial*>(m_target->GetDefaultMaterial());
    ASSERT_EQ(material->GetTypeId(), CSmoothMaterial::TypeId);
    // At a frame's centre the weight is 0 and both textures match. Near a frame's start the
    // alternate texture is the previous frame; near its end it is the next one. Past either end of
    // the list, the neighbour wraps only when looping and is otherwise the frame itself. 0.1 and
    // 2.9, each 0.4 from a centre, give 0.7 and 0.3.
    const struct {
        bool loop;
        float progress;
        const char* main;
        const char* alt;
        float weight;
    } cases[] = {
        {true, 0.1f, "c", "a", 0.7f},  // the first frame fades in from the last
        {false, 0.1f, "a", "a", 0.7f}, // without loop it blends with itself
        {false, 0.5f, "a", "a", 0.0f},
        {false, 2.9f, "c", "c", 0.3f},
        {true, 2.9f, "c", "a", 0.3f},
        {true, 1.5f, "b", "b", 0.0f},
    };
    for (const auto& c : cases) {
        sequence->GetLoopProperty().Set(c.loop);
        sequence->SetProgress(c.progress);
        EXPECT_EQ(material->GetTextureProperty().Get(), c.main) << c.progress << " loop " << c.loop;
        EXPECT_EQ(material->GetAltTextureProperty().Get(), c.alt) << c.progress << " loop " << c.loop;
        EXPECT_NEAR(material->GetSmoothFactor(), c.weight, 1e-5f) << c.progress << " loop " << c.loop;
    }
    // A path that names no material leaves the sequence inactive.
    sequence->GetPropertyPathProperty().Set("alpha");
    EXPECT_EQ(sequence->GetMaterialProperty(), nullptr);
    EXPECT_FALSE(sequence->IsActive());
}

TEST_F(AnimationKindsTest, AFrameWithoutTextureStaysEmptyThroughARecord)
{
    StartTextures();
    auto* sequence = Add<CFrameSequenceAnimation>(m_target->GetAnimationSet(), "FRAMESEQUENCE", "flame");
    TiXmlDocument document;
    // "lost" is not in the texture list and the third F names no texture. Both still take a frame
    // slot as null, keeping four frames so the timing of "c" is unchanged.
    sequence->LoadXml(ParseInto(document,
        "<FRAMESEQUENCE property=\"default\" duration=\"3\" loop=\"1\">"
        "<FRAMES><F texture=\"a\"/><F texture=\"lost\"/><F/><F texture=\"c\"/>"
        "</FRAMES></FRAMESEQUENCE>"));
    ASSERT_EQ(sequence->GetFrames().size(), 4u);
    EXPECT_EQ(sequence->GetFrames()[1], nullptr);
    EXPECT_EQ(sequence->GetFrames()[2], nullptr);
    sequence->SetProgress(1.0f);
    CMemoryStream stream(nullptr, 0, 256);
    ASSERT_TRUE(sequence->Save(&stream));

    // The record is read back into a fresh animation made by type ID, as a loader would. Null
    // frames stay null, while the material, progress and loop flag are restored.
    auto loaded = CreateAnimationByTypeId(m_target.get(), AnimationTypeFrameSequence);
    stream.Seek(0, 0);
    ASSERT_TRUE(loaded->Deserialize(&stream));
    auto* copy = static_cast<CFrameSequenceAnimation*>(loaded.get());
    ASSERT_EQ(copy->GetFrames().size(), 4u);
    EXPECT_EQ(copy->GetFrames()[0]->GetID(), "a");
    EXPECT_EQ(copy->GetFrames()[1], nullptr);
    EXPECT_EQ(copy->GetFrames()[3]->GetID(), "c");
    EXPECT_EQ(copy->GetMaterialProperty(), &m_target->GetDefaultMaterialProperty());
    EXPECT_EQ(copy->GetProgress(), 1.0f);
    EXPECT_TRUE(copy->IsLooping());

    // A frame naming a texture that does not exist fails the record.
    CFrameSequenceAnimation stranger(m_target.get(), "s");
    CTexture* a = g_pTextureMan->AcquireTexture("a");
    stranger.AddFrame(a);
    a->Release();
    CMemoryStream unknown(nullptr, 0, 256);
    ASSERT_TRUE(stranger.Save(&unknown));
    std::string bytes(reinterpret_cast<const char*>(unknown.GetBuffer()), unknown.GetSize());
    // Overwriting the last byte of the record is expected to make its frame name a texture that is
    // not in the list, and so fail the load.
    bytes[bytes.size() - 1] = 'z';
    CMemoryStream damaged(bytes.data(), static_cast<u32>(bytes.size()), 64);
    CFrameSequenceAnimation target(m_target.get(), "t");
    EXPECT_FALSE(target.Load(&damaged));
    // Every shortened copy of the record, sampled every 5 bytes from empty up to one byte short,
    // must be refused.
    for (u32 size = 0; size + 1 < unknown.GetSize(); size += 5) {
        CMemoryStream cut(unknown.GetBuffer(), size, 64);
        EXPECT_FALSE(target.Load(&cut)) << size;
    }
}

// ------------------------------------------------------------ composites

TEST_F(AnimationKindsTest, EntriesOnOneTrackTakeTurnsAndRestAtTheirEndOrStart)
{
    // a (0–1 s) and b (1–2 s) both drive alpha and share track 0. The beta entry at 0.5 takes a
    // second track.
    CCompositeAnimation* composite = Composite(3.0f);
    EXPECT_EQ(composite->GetClassMask(), 0xAu);
    auto* a = Inner(composite, "a", "alpha", 1.0f, 0.0f, 10.0f);
    auto* b = Inner(composite, "b", "alpha", 1.0f, 100.0f, 200.0f);
    auto* other = Inner(composite, "c", "beta", 2.0f, 0.0f, 20.0f);
    composite->AddEntry(a, 0.0f);
    composite->AddEntry(b, 1.0f);
    composite->AddEntry(other, 0.5f);
    ASSERT_EQ(composite->GetTracks().size(), 2u);
    composite->MakeActive();

    // At 1.5, b is 0.5 into its span (alpha 150) and c is 1.0 into its 2 seconds (beta 10). At
    // 2.5, track 0 is idle and alpha keeps b's end value of 200. At 1.0, a is still current at
    // progress 1, because a span holds both ends. SetProgress drives the entries without ever
    // playing them.
    const struct {
        float progress;
        CAnimation* current;
        float currentProgress;
        float alpha;
        float beta;
    } cases[] = {
        {0.5f, a, 0.5f, 5.0f, 0.0f},
        {1.0f, a, 1.0f, 10.0f, 5.0f},
        {1.5f, b, 0.5f, 150.0f, 10.0f},
        {2.5f, nullptr, 0.0f, 200.0f, 20.0f},
    };
    for (const auto& c : cases) {
        composite->SetProgress(c.progress);
        EXPECT_EQ(Current(composite, 0), c.current) << c.progress;
        if (c.current != nullptr) {
            EXPECT_FLOAT_EQ(c.current->GetProgress(), c.currentProgress) << c.progress;
        }
        EXPECT_FLOAT_EQ(m_target->alpha.Get(), c.alpha) << c.progress;
        EXPECT_FLOAT_EQ(m_target->beta.Get(), c.beta) << c.progress;
        EXPECT_FALSE(a->IsPlaying());
    }
    // Left past its midpoint an entry rests at its end; jumping back across
    // b's midpoint returns it to its start.
    EXPECT_EQ(a->GetProgress(), 1.0f);
    EXPECT_EQ(b->GetProgress(), 1.0f);
    EXPECT_FALSE(b->IsActive());
    // From 0.2 to 1.8, a is left past its midpoint and so rests at 1.0, while b is 0.8 in. Going
    // 1.1 then 0.5 leaves b at 0.1, before its midpoint, so it falls back to 0.
    composite->SetProgress(0.2f);
    EXPECT_EQ(Current(composite, 0), a);
    composite->SetProgress(1.8f);
    EXPECT_EQ(a->GetProgress(), 1.0f);
    EXPECT_FLOAT_EQ(b->GetProgress(), 0.8f);
    composite->SetProgress(1.1f);
    composite->SetProgress(0.5f);
    EXPECT_EQ(b->GetProgress(), 0.0f);

    // Deactivating the composite deactivates only what it had activated.
    EXPECT_TRUE(a->IsActive());
    EXPECT_TRUE(other->IsActive());
    composite->MakeInactive();
    EXPECT_FALSE(a->IsActive());
    EXPECT_FALSE(other->IsActive());
    EXPECT_FALSE(b->IsActive());
}

TEST_F(AnimationKindsTest, GapsLoopingEntriesAndShortComposites)
{
    // Nothing covers 1.0 to 2.0, so 1.5 is a gap. Once a loops, it fills the gap, and 1.6 runs it
    // at 1.6 mod 1 = 0.6.
    CCompositeAnimation* composite = Composite(3.0f);
    auto* a = Inner(composite, "a", "alpha", 1.0f, 0.0f, 10.0f);
    auto* b = Inner(composite, "b", "alpha", 1.0f, 100.0f, 200.0f);
    composite->AddEntry(a, 0.0f);
    composite->AddEntry(b, 2.0f);
    composite->MakeActive();
    composite->SetProgress(1.5f);
    EXPECT_EQ(Current(composite, 0), nullptr);
    a->GetLoopProperty().Set(true);
    composite->SetProgress(1.6f);
    EXPECT_EQ(Current(composite, 0), a);
    EXPECT_NEAR(a->GetProgress(), 0.6f, 1e-5f);

    // After the duration is cut to 1, the track's length follows the composite and not the end of
    // b's span at 3.
    composite->SetDuration(1.0f);
    composite->SetProgress(1.0f);
    EXPECT_EQ(composite->GetTracks()[0]->GetTime(), 1.0f);
    EXPECT_EQ(composite->GetTracks()[0]->GetLength(), 1.0f);
}

TEST_F(AnimationKindsTest, APlayingCompositeStartsAndStopsItsEntriesOnTheGameClock)
{
    CCompositeAnimation* composite = Composite(2.0f);
    auto* a = Inner(composite, "a", "alpha", 1.0f, 0.0f, 10.0f);
    auto* b = Inner(composite, "b", "alpha", 1.0f, 100.0f, 200.0f);
    a->GetOnStartProperty().Set("a started");
    composite->AddEntry(a, 0.0f);
    composite->AddEntry(b, 1.0f);
    composite->MakeActive();
    composite->Play();
    // The steps add up to 0.25, 0.75, 1.25, 1.75 and 2.75 seconds. That puts a at 2.5 and 7.5,
    // then b at 0.25 and 0.75 of 100–200. The last step passes the 2-second end, so everything
    // stops with alpha at 200.
    const struct {
        double advance;
        float alpha;
    } steps[] = {{0.25, 2.5f}, {0.5, 7.5f}, {0.5, 125.0f}, {0.5, 175.0f}, {1.0, 200.0f}};
    for (const auto& step : steps) {
        Advance(step.advance);
        m_target->Update();
        EXPECT_NEAR(m_target->alpha.Get(), step.alpha, 1e-3f) << step.advance;
    }
    EXPECT_FALSE(composite->IsPlaying());
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_FALSE(b->IsPlaying());
}

TEST_F(AnimationKindsTest, TracksRunTheStartAndStopHooksAtTheirOffsets)
{
    CCompositeAnimation* composite = Composite(3.0f);
    std::vector<std::string> log;
    const struct {
        const char* name;
        const char* property;
        float offset;
    } entries[] = {{"a", "alpha", 0.0f}, {"b", "alpha", 1.0f}, {"c", "beta", 0.5f}};
    for (const auto& e : entries) {
        // HookLog is built directly and added to the inner set. Its property path is set through
        // the CPropertyAnimation base, since Inner cannot build this type.
        CAnimation* inner = composite->GetInnerSet().Add(std::make_unique<HookLog>(m_target.get(), e.name, log));
        static_cast<CPropertyAnimation*>(inner)->GetPropertyPathProperty().Set(e.property);
        inner->SetDuration(1.0f);
        composite->AddEntry(inner, e.offset);
    }
    composite->MakeActive();
    composite->Play();
    for (int step = 0; step < 8; ++step) {
        Advance(0.5);
        m_target->Update();
    }
    // Frames come every half second. A span holds both its ends, so a
    // leaves (and b takes its track) in the first frame past 1.0, c in the
    // first past 1.5 and b in the first past 2.0.
    EXPECT_EQ(log,
        (std::vector<std::string>{"a start 0.0", "c start 0.5", "a stop 1.5", "b start 1.5", "c stop 2.0",
            "b stop 2.5"}));
}

TEST_F(AnimationKindsTest, AnInnerAnimationRemovedWhileRunningLeavesEveryTrack)
{
    CCompositeAnimation* composite = Composite(3.0f);
    auto* a = Inner(composite, "a", "alpha", 1.0f, 0.0f, 10.0f);
    auto* b = Inner(composite, "b", "alpha", 1.0f, 100.0f, 200.0f);
    composite->AddEntry(a, 0.0f);
    composite->AddEntry(b, 1.0f);
    // a is entered twice, at 0 and at 2, around b. Removing it must drop both entries and the
    // track's pointer to it.
    composite->AddEntry(a, 2.0f);
    composite->MakeActive();
    composite->Play();
    Advance(0.5);
    m_target->Update();
    EXPECT_EQ(Current(composite, 0), a);

    ASSERT_TRUE(composite->GetInnerSet().Remove("a"));
    EXPECT_EQ(composite->GetEntries().size(), 1u);
    EXPECT_EQ(Current(composite, 0), nullptr);
    EXPECT_EQ(composite->GetTracks()[0]->GetEntries().size(), 1u);
    // Six steps of 0.4 take the clock from 0.5 to 2.9. The remaining b entry runs from 1 to 2 and
    // leaves alpha at its end value of 200.
    for (int i = 0; i < 6; ++i) {
        Advance(0.4);
        m_target->Update();
    }
    EXPECT_EQ(m_target->alpha.Get(), 200.0f);
    // The freed track position takes a new animation of the same kind.
    auto* c = Inner(composite, "c", "alpha", 1.0f, 0.0f, 1.0f);
    composite->AddEntry(c, 0.0f);
    EXPECT_EQ(composite->GetTracks().size(), 1u);
}

TEST_F(AnimationKindsTest, CompositesComeFromXmlCopiesAndRecords)
{
    TiXmlDocument document;
    auto* composite = Add<CCompositeAnimation>(m_target->GetAnimationSet(), "COMPOSITE", "boat");
    // The entry without an offset gets 0. The entry naming "missing" matches no inner animation
    // and is dropped, leaving two entries on two tracks.
    composite->LoadXml(ParseInto(document,
        "<COMPOSITE name=\"boat\" duration=\"2\" loop=\"1\"><INTERNAL><ANIMATIONS>"
        "<FLOAT_PROPERTY name=\"bob\" property=\"alpha\" duration=\"2\"><KEYS>"
        "<FLOAT_KEY time=\"0\" value=\"0\"/><FLOAT_KEY time=\"2\" value=\"4\"/></KEYS></FLOAT_PROPERTY>"
        "<FLOAT_PROPERTY name=\"wave\" property=\"beta\" duration=\"1\"/>"
        "</ANIMATIONS><ANIM_OFFSETS><E animation=\"bob\"/><E animation=\"wave\" offset=\"0.5\"/>"
        "<E animation=\"missing\" offset=\"1\"/></ANIM_OFFSETS></INTERNAL></COMPOSITE>"));
    ASSERT_EQ(composite->GetInnerSet().GetCount(), 2u);
    ASSERT_EQ(composite->GetEntries().size(), 2u);
    EXPECT_EQ(composite->GetEntries()[1]->offset, 0.5f);
    EXPECT_EQ(composite->GetTracks().size(), 2u);
    CAnimation* bob = composite->GetInnerSet().Find("bob");
    EXPECT_EQ(bob->GetOwnerComposite(), composite);
    EXPECT_EQ(bob->GetTarget(), m_target.get());

    composite->MakeActive();
    // bob runs from 0 to 4 over 2 seconds, so progress 1.0 puts alpha at 2.
    composite->SetProgress(1.0f);
    EXPECT_FLOAT_EQ(m_target->alpha.Get(), 2.0f);

    CCompositeAnimation copy(m_target.get(), "copy");
    // The copy gets inner animations of its own, with matching names and offsets, not pointers
    // into the source's inner set.
    copy.CopyFrom(composite);
    ASSERT_EQ(copy.GetEntries().size(), 2u);
    EXPECT_NE(copy.GetEntries()[0]->animation, bob);
    EXPECT_EQ(copy.GetEntries()[0]->animation->GetAnimationName(), "bob");
    EXPECT_EQ(copy.GetEntries()[1]->offset, 0.5f);

    CMemoryStream stream(nullptr, 0, 512);
    ASSERT_TRUE(composite->Save(&stream));
    auto loaded = CreateAnimationByTypeId(m_target.get(), AnimationTypeComposite);
    stream.Seek(0, 0);
    ASSERT_TRUE(loaded->Deserialize(&stream));
    auto* restored = static_cast<CCompositeAnimation*>(loaded.get());
    ASSERT_EQ(restored->GetEntries().size(), 2u);
    EXPECT_EQ(restored->GetEntries()[1]->animation->GetAnimationName(), "wave");
    EXPECT_TRUE(restored->IsActive());
    EXPECT_EQ(restored->GetProgress(), 1.0f);
    ASSERT_EQ(restored->GetTracks().size(), 2u);
    EXPECT_EQ(restored->GetTracks()[0]->GetCurrent()->animation->GetAnimationName(), "bob");
    EXPECT_TRUE(restored->GetTracks()[0]->IsActive());
    EXPECT_EQ(restored->GetTracks()[0]->GetTime(), 1.0f);
    // DoDeInit runs before the restored composite is freed, as the destructors of the fixture's
    // types do.
    loaded->DoDeInit();
    loaded.reset();

    // Every shortened record fails, and an entry naming no inner animation
    // fails too.
    for (u32 size = 0; size + 1 < stream.GetSize(); size += 9) {
        CMemoryStream cut(stream.GetBuffer(), size, 64);
        CCompositeAnimation target(m_target.get(), "t");
        EXPECT_FALSE(target.Load(&cut)) << size;
    }
    std::string bytes(reinterpret_cast<const char*>(stream.GetBuffer()), stream.GetSize());
    // rfind changes only the last "wave" in the record. Per the comment above, the test expects
    // this to be the entry's reference, so the load must fail on an entry naming no inner
    // animation.
    const size_t wave = bytes.rfind("wave");
    ASSERT_NE(wave, std::string::npos);
    bytes[wave] = 'x';
    CMemoryStream damaged(bytes.data(), static_cast<u32>(bytes.size()), 64);
    CCompositeAnimation target(m_target.get(), "t");
    EXPECT_FALSE(target.Load(&damaged));
    composite->MakeInactive();
}
