// The particle-system scene object: its properties over the duplicated
// emitter, the delayed start, the space object, the update on the game
// clock, the records, and what its draw hands to the renderer's quad batch.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <tinyxml.h>
#include <vector>

#include "core/CFileSystemSource.h"
#include "core/CStore.h"
#include "core/CTimeMan.h"
#include "particle_test_effects.h"
#include "platform/crt/crt.h"
#include "platform/d3d9/D3D9Recording.h"
#include "platform/win32/Simulation.h"
#include "render/CMagicEmitter.h"
#include "render/CMagicParticleSystem.h"
#include "render/CMagicParticleSystemMan.h"
#include "render/CMagicParticleTypes.h"
#include "render/CRenderer.h"
#include "scene/CParticleSystem.h"
#include "scene/GameObjectFactory.h"
#include "scene/GameObjectTypes.h"

using namespace particletest;
using rendertest::TempFolder;

namespace {

// Both keys of the dust type's colour curve use this value, so a dust particle has this colour at
// any age and the draw test can compare vertex diffuse colours with it directly.
constexpr u32 kDustColor = 0xC0FF8040;

// Each test gets a fresh simulated clock, a renderer writing into its own temporary folder, a
// store over a temporary asset folder, and a particle manager and time manager installed as
// globals. TearDown clears those globals in reverse order.
class ParticleSystemTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Resetting the simulation first keeps message boxes and clock state from earlier tests
        // out of this one; the later check that no message box appeared depends on it.
        sim::Reset();
        sim::SetInstantSleep(true);
        // With a fixed frequency and counter, elapsed time comes only from Advance, so the delay
        // arithmetic in the tests is exact.
        sim::SetFrequency(1000000);
        sim::SetClock(1000000);
        // A failed ASSERT inside SetUp only returns from SetUp; gtest still runs TearDown, which
        // copes with globals that were never set.
        ASSERT_TRUE(rendertest::StartRenderer(m_folder, "fullscreen=\"0\""));

        // The effect IDs "fx" and "other" map to their .ptc files; the particle-system property
        // takes these IDs, not file paths.
        m_assets.Write("particles.xml",
            "<PARTICLES><PARTICLE ID=\"fx\" path=\"fx.ptc\"/><PARTICLE ID=\"other\" path=\"other.ptc\"/></PARTICLES>");
        m_assets.Write("fx.ptc", BuildEffect());
        // "other" also has an emitter named "steady", so a test can switch effects and keep the
        // same emitter name.
        SEffectDesc other;
        AddEmitter(other.root, Emitter("steady"));
        AddEmitter(other.root, Emitter("elsewhere"));
        m_assets.Write("other.ptc", Build(other));
        m_store = std::make_unique<CStore>();
        // The store reads assets from the temporary folder written above, so every effect file
        // must be written before the store is used.
        m_store->AddSource(new CFileSystemSource(m_assets.Path().string()));
        // The global is a raw pointer to the fixture-owned store, so TearDown must null it before
        // resetting m_store.
        g_pStore = m_store.get();
        g_pMagicParticleSystemMan = new CMagicParticleSystemMan();
        ASSERT_TRUE(g_pMagicParticleSystemMan->Init());
        g_pTimeMan = new CTimeMan();
        ASSERT_TRUE(g_pTimeMan->Init());
        // The time manager starts unpaused and is updated once, giving game time a base before any
        // test calls Advance.
        g_pTimeMan->SetPaused(false);
        g_pTimeMan->Update();
    }

    void TearDown() override
    {
        delete g_pTimeMan;
        g_pTimeMan = nullptr;
        delete g_pMagicParticleSystemMan;
        g_pMagicParticleSystemMan = nullptr;
        g_pStore = nullptr;
        m_store.reset();
        rendertest::StopRenderer();
    }

    // Builds the "fx" effect with five emitters: steady, burst, mixed (inside a folder), beam and
    // corrupt. Each test picks one of them by name.
    static std::string BuildEffect()
    {
        SEffectDesc effect;
        AddEmitter(effect.root, Emitter("steady"));

        SEmitterDesc burst = Emitter("burst");
        // No looping and a timeline from 0 to 200 ms make burst end on its own. The end-of-emitter
        // test expects its progress to stop at 0.2 seconds, because the seconds-valued properties
        // map to the library's milliseconds.
        burst.loopMode = 0;
        burst.interval1 = 0.0;
        burst.interval2 = 200.0;
        AddEmitter(effect.root, burst);

        // Two sub-emitters: bright additive glow, then dust in two frames.
        SEmitterDesc mixed = Emitter("mixed", {Type("glow", true)});
        SParticleTypeDesc dust = Type("dust");
        dust.colors = {{0.0f, kDustColor}, {1.0f, kDustColor}};
        // Two frames with different images give the dust particles different textures, so the draw
        // test can expect a texture change between runs of equal frames.
        dust.frames = {Frame(Png(4, 4, 0xFFFF0000)), Frame(Png(4, 4, 0xFF00FF00))};
        SSubEmitterDesc dustSub;
        dustSub.name = "dust";
        dustSub.types = {dust};
        mixed.subEmitters.push_back(dustSub);
        // Putting mixed inside a folder checks that emitters are found by name below the effect's
        // root.
        AddEmitter(AddFolder(effect.root, "Folder"), mixed);

        SParticleTypeDesc beam = Type("beam");
        // No spread and a single speed of 100 send every beam particle in the same direction, so
        // the mean position reveals which way the emitter faces.
        beam.spread = 0.0f;
        beam.speedMin = beam.speedMax = 100.0f;
        AddEmitter(effect.root, Emitter("beam", {beam}));

        SParticleTypeDesc corrupt = Type("frames");
        // The middle frame holds only a PNG header; particles on frame 1 must be left out of the
        // draw while frames 0 and 2 are drawn.
        corrupt.frames = {Frame(Png(4, 4, 0xFFFF0000)), Frame(HeaderOnlyPng()), Frame(Png(4, 4, 0xFF0000FF))};
        AddEmitter(effect.root, Emitter("corrupt", {corrupt}));
        return Build(effect);
    }

    // Moves the simulated clock and then lets the time manager read it. When the time manager is
    // paused, game time stays put even though the clock has moved.
    static void Advance(double seconds)
    {
        sim::AdvanceClockSeconds(seconds);
        g_pTimeMan->Update();
    }

    // A particle system showing one emitter of "fx", not started.
    static std::unique_ptr<CParticleSystem> Make(const std::string& emitter, const std::string& effect = "fx")
    {
        // The effect must be set before the emitter, because the emitter property refuses any name
        // while no effect is set.
        auto system = std::make_unique<CParticleSystem>("ps");
        system->GetParticleSystemProperty().Set(effect);
        system->GetEmitterProperty().Set(emitter);
        return system;
    }

    // Frame indices of the live particles of one sub-emitter's type, in
    // the library's order.
    static std::vector<i32> Frames(CParticleSystem& system, size_t child, int typeIndex = 0)
    {
        std::vector<i32> frames;
        CMagicParticleTypes& types = system.GetEmitter()->GetChildren()[child]->GetParticleTypes();
        CMagicParticleType* type = types.Lock(typeIndex);
        EXPECT_NE(nullptr, type);
        if (type == nullptr)
            return frames;
        for (CMagicParticle* p = &type->GetFirstParticle(); p->IsValid(); p = &p->Next())
            frames.push_back(p->GetFrame());
        types.Unlock();
        return frames;
    }

    D3D9Recorder& Recorder() const { return *D3D9GetRecorder(g_pRenderer->GetDevice()); }

    // Draws the object inside a frame and keeps what the device recorded.
    void DrawFrame(CParticleSystem& system)
    {
        // The log is cleared after BeginFrame and copied before EndFrame, so m_draws and m_calls
        // hold only what Render issued, with no frame setup or present calls.
        ASSERT_TRUE(g_pRenderer->CheckDevice());
        g_pRenderer->ClearFrame();
        g_pRenderer->BeginFrame();
        Recorder().ClearLog();
        system.Render();
        m_draws = Recorder().Draws();
        m_calls = Recorder().Calls();
        g_pRenderer->EndFrame();
        g_pRenderer->Present();
    }

    // Gives the order of destination-blend values set during Render, which shows whether the blend
    // was switched and then restored.
    std::vector<DWORD> DestBlendChanges() const
    {
        std::vector<DWORD> values;
        for (const D3D9RecordedCall& call : m_calls) {
            if (call.call == D3D9Call::SetRenderState && call.args[0] == D3DRS_DESTBLEND)
                values.push_back(call.args[1]);
        }
        return values;
    }

    // Each quad is two triangles. For example, 14 primitives count as 7 quads.
    static u32 Quads(const D3D9RecordedDraw& draw) { return draw.primitiveCount / 2; }

    // The renderer and the assets get separate temporary folders.
    TempFolder m_folder{"particle_system_test"};
    TempFolder m_assets{"particle_system_assets"};
    std::unique_ptr<CStore> m_store;
    std::vector<D3D9RecordedDraw> m_draws;
    std::vector<D3D9RecordedCall> m_calls;
};

} // namespace

TEST_F(ParticleSystemTest, IsAKindOfItsOwnFromBothFactories)
{
    std::unique_ptr<CGameObject> objects[] = {CreateGameObjectByTag("PARTICLE_SYSTEM"),
        CreateGameObjectByTypeId(TypeIdParticleSystem)};
    for (const std::unique_ptr<CGameObject>& object : objects) {
        ASSERT_NE(nullptr, object);
        EXPECT_EQ(8, object->GetTypeId());
        EXPECT_EQ(0x101u, object->GetClassMask());
        EXPECT_EQ("PARTICLE_SYSTEM", object->GetTypeName());
    }
}

// Only this system has loaded "fx", so the reference count of 1 is the system's own.
TEST_F(ParticleSystemTest, UnknownEffectOrEmitterEmptiesTheProperty)
{
    auto system = Make("steady");
    ASSERT_NE(nullptr, system->GetEmitter());
    CMagicParticleSystem* fx = system->GetResource();
    ASSERT_NE(nullptr, fx);
    EXPECT_EQ(1u, fx->GetRefCount());

    // An unknown emitter name leaves the property empty and drops the emitter; the effect stays
    // loaded.
    system->GetEmitterProperty().Set("missing");
    EXPECT_EQ("", system->GetEmitterProperty().Get());
    EXPECT_EQ(nullptr, system->GetEmitter());

    // Another effect with an emitter of the current name keeps the emitter.
    system->GetEmitterProperty().Set("steady");
    const CMagicEmitter* steady = system->GetEmitter();
    // Switching to "other" keeps the same emitter object, because "other" has a "steady" too, and
    // releases "fx", whose count falls to 0.
    system->GetParticleSystemProperty().Set("other");
    EXPECT_EQ("other", system->GetParticleSystemProperty().Get());
    EXPECT_EQ("steady", system->GetEmitterProperty().Get());
    EXPECT_EQ(steady, system->GetEmitter());
    EXPECT_EQ(0u, fx->GetRefCount());

    // An unknown effect clears the effect, the emitter and the resource together.
    system->GetParticleSystemProperty().Set("unknown");
    EXPECT_EQ("", system->GetParticleSystemProperty().Get());
    EXPECT_EQ("", system->GetEmitterProperty().Get());
    EXPECT_EQ(nullptr, system->GetEmitter());
    EXPECT_EQ(nullptr, system->GetResource());

    // Without an effect no name is accepted.
    system->GetEmitterProperty().Set("steady");
    EXPECT_EQ("", system->GetEmitterProperty().Get());
    // None of these failed lookups raised a message box.
    EXPECT_TRUE(sim::MessageBoxes().empty());
}

TEST_F(ParticleSystemTest, EmitterPropertiesStoreWhatTheLibraryReports)
{
    auto system = Make("steady");
    system->StartNow();
    ASSERT_TRUE(system->IsPlaying());
    const HM_EMITTER handle = system->GetEmitter()->GetHandle();

    // Seconds become library milliseconds: progress 2.0 reads back as 2000, and interval 2 of 3.5
    // as 3500.
    system->GetProgressProperty().Set(2.0f);
    EXPECT_DOUBLE_EQ(2000.0, Magic_GetPosition(handle));
    EXPECT_FLOAT_EQ(2.0f, system->GetProgressProperty().Get());
    system->GetInterval2Property().Set(3.5f);
    EXPECT_DOUBLE_EQ(3500.0, Magic_GetInterval2(handle));
    // With an emitter, alpha is forced to 255 and the tint is packed with red lowest: 10 + 20·256
    // + 30·65536 = 1971210.
    system->GetTintProperty().Set(Color(10, 20, 30, 40));
    EXPECT_EQ(Color(10, 20, 30, 255), system->GetTintProperty().Get());
    EXPECT_EQ(10 + 20 * 256 + 30 * 65536, Magic_GetTint(handle));
    system->GetEmitterScaleProperty().Set(2.0f);
    EXPECT_FLOAT_EQ(2.0f, Magic_GetScale(handle));
    system->GetMoveParticlesTogetherProperty().Set(true);
    EXPECT_TRUE(Magic_GetEmitterPositionMode(handle));
    system->GetLoopProperty().Set(2);
    EXPECT_EQ(2, Magic_GetLoopMode(handle));
    system->SetInterrupt(true);
    EXPECT_TRUE(system->GetInterrupt());

    // Without an emitter the value set is kept as it is.
    CParticleSystem idle("idle");
    // Without an emitter the alpha of 40 and the progress of 7 are stored unchanged.
    idle.GetTintProperty().Set(Color(10, 20, 30, 40));
    EXPECT_EQ(Color(10, 20, 30, 40), idle.GetTintProperty().Get());
    idle.GetProgressProperty().Set(7.0f);
    EXPECT_FLOAT_EQ(7.0f, idle.GetProgressProperty().Get());
    EXPECT_FALSE(idle.GetInterrupt());
}

TEST_F(ParticleSystemTest, ScriptedStartWaitsARandomDelayOfGameTime)
{
    auto system = Make("steady");
    // A random start delay of 0 starts the system at once.
    system->Start();
    EXPECT_TRUE(system->IsPlaying()); // no delay: at once
    system->Stop();
    EXPECT_FALSE(system->IsPlaying());

    system->GetRandomStartDelayProperty().Set(5.0f);
    // Seeding twice with the same value lets the test compute the exact delay Start will draw:
    // rand / 32767 × 5 seconds.
    crt_srand(100000);
    const float delay = static_cast<float>(crt_rand()) / 32767.0f * 5.0f;
    // The later steps advance by delay − 0.25 and then by 0.5, so the start must stay pending
    // after the first step and fire after the second. A delay above 0.5 leaves a margin.
    ASSERT_GT(delay, 0.5f);
    crt_srand(100000);
    const double now = g_pTimeMan->GetGameTime();
    system->Start();
    EXPECT_FALSE(system->IsPlaying());
    // The pending start is an absolute game time, now + delay, held as a float.
    EXPECT_FLOAT_EQ(static_cast<float>(now + delay), system->GetPendingStart());

    // Paused, game time stands still and so does the wait.
    g_pTimeMan->SetPaused(true);
    // Even a step longer than the delay doesn't fire the start while paused, because only game
    // time counts.
    Advance(delay + 1.0);
    system->Update();
    EXPECT_FALSE(system->IsPlaying());
    g_pTimeMan->SetPaused(false);

    Advance(delay - 0.25);
    system->Update();
    EXPECT_FALSE(system->IsPlaying());
    // A stop meanwhile leaves the start pending.
    system->Stop();
    Advance(0.5);
    system->Update();
    EXPECT_TRUE(system->IsPlaying());
    // Once the start fires, the pending start goes back to 0.
    EXPECT_EQ(0.0f, system->GetPendingStart());
}

TEST_F(ParticleSystemTest, XmlStartPlayingStartsAtOnceAndTheXmlValuesReachTheEmitter)
{
    TiXmlDocument document;
    document.Parse("<PARTICLE_SYSTEM name=\"ps\" particle_system=\"fx\" emitter=\"steady\" start_playing=\"1\" "
                   "random_start_delay=\"5\" interval1=\"0.5\" interval2=\"2\" loop=\"1\" tint=\"255;1;2;3\"/>");
    std::unique_ptr<CGameObject> object = CreateGameObjectByTag("PARTICLE_SYSTEM");
    ASSERT_TRUE(object->LoadXml(document.RootElement()));
    auto* system = static_cast<CParticleSystem*>(object.get());
    // start_playing starts the system at once even with random_start_delay 5, so nothing is left
    // pending.
    EXPECT_TRUE(system->IsPlaying());
    EXPECT_EQ(0.0f, system->GetPendingStart());
    const HM_EMITTER handle = system->GetEmitter()->GetHandle();
    EXPECT_DOUBLE_EQ(2000.0, Magic_GetInterval2(handle));
    EXPECT_EQ(1, Magic_GetLoopMode(handle));
    // The tint attribute has four parts, but the packed tint holds only the last three: 1 + 2·256
    // + 3·65536.
    EXPECT_EQ(1 + 2 * 256 + 3 * 65536, Magic_GetTint(handle));
    // Started: the timeline stands at interval 1.
    EXPECT_DOUBLE_EQ(500.0, Magic_GetPosition(handle));

    // Starting puts the timeline at interval 1 (500 ms); 0.25 s of game time moves progress to
    // 0.75.
    Advance(0.25);
    system->Update();
    EXPECT_NEAR(0.75f, system->GetProgressProperty().Get(), 1e-4f);

    // Without start_playing the loaded system stays stopped, and the name attribute becomes the
    // object name.
    TiXmlDocument quietDocument;
    quietDocument.Parse("<PARTICLE_SYSTEM name=\"quiet\" particle_system=\"fx\" emitter=\"steady\"/>");
    std::unique_ptr<CGameObject> quiet = CreateGameObjectByTag("PARTICLE_SYSTEM");
    ASSERT_TRUE(quiet->LoadXml(quietDocument.RootElement()));
    EXPECT_EQ("quiet", quiet->GetObjectName());
    EXPECT_FALSE(static_cast<CParticleSystem*>(quiet.get())->IsPlaying());
}

TEST_F(ParticleSystemTest, AnEmitterThatEndsStopsByItselfAndKeepsItsProgress)
{
    auto system = Make("burst");
    system->StartNow();
    double progress = 0.0;
    // Advances at most 100 steps of 0.05 s (5 s in all) and records progress until the emitter
    // ends on its own.
    for (int frame = 0; frame < 100 && system->IsPlaying(); ++frame) {
        Advance(0.05);
        system->Update();
        progress = system->GetProgressProperty().Get();
    }
    EXPECT_FALSE(system->IsPlaying());
    // Progress stops at the 200 ms end of burst's timeline, stays there after more game time, and
    // the emitter is kept.
    EXPECT_NEAR(0.2, progress, 1e-6);
    Advance(0.5);
    system->Update();
    EXPECT_NEAR(0.2, system->GetProgressProperty().Get(), 1e-6);
    EXPECT_NE(nullptr, system->GetEmitter());
}

TEST_F(ParticleSystemTest, SpaceObjectMustBeAnAncestorAndItsDeInitLeavesWorldSpace)
{
    auto root = std::make_unique<CGameObject>("root");
    auto* layer = new CGameObject("layer");
    auto* other = new CGameObject("other");
    root->AttachChild(layer);
    root->AttachChild(other);
    layer->SetPosition(Vector2(100.0f, 50.0f));
    CParticleSystem* system = Make("steady").release();
    layer->AttachChild(system);
    system->SetPosition(Vector2(10.0f, 20.0f));

    // Each case gives the path set, the space expected and the path stored. "anything/layer" still
    // resolves to the layer and is stored as its real path. A sibling, the system itself, a
    // missing object and an empty path all give no space and an empty path.
    const struct {
        const char* path;
        CGameObject* space;
        const char* stored;
    } cases[] = {
        {"root/layer", layer, "root/layer"},
        {"root", root.get(), "root"},
        {"anything/layer", layer, "root/layer"},
        {"root/other", nullptr, ""},
        {"root/layer/ps", nullptr, ""},
        {"root/nowhere", nullptr, ""},
        {"", nullptr, ""},
    };
    for (const auto& c : cases) {
        system->GetSpacePathProperty().Set(c.path);
        EXPECT_EQ(c.space, system->GetSpace()) << c.path;
        EXPECT_EQ(c.stored, system->GetSpacePathProperty().Get()) << c.path;
    }
    // Paths that are rejected register no listener on the object they named.
    EXPECT_TRUE(other->GetListeners().empty());
    EXPECT_TRUE(root->GetListeners().empty());

    system->GetSpacePathProperty().Set("root/layer");
    ASSERT_EQ(layer, system->GetSpace());
    // After several sets that pointed at the layer, the layer holds exactly one listener, so each
    // set replaces the registration made by the previous one.
    EXPECT_EQ(1u, layer->GetListeners().size());
    system->StartNow();
    DrawFrame(*system);
    ASSERT_FALSE(m_draws.empty());
    // Particles live in the layer's space, drawn with its transform flipped.
    EXPECT_FLOAT_EQ(-1.0f, m_draws[0].world.m[1][1]);
    // The draw's translation is the layer's position (100, 50), not the system's own (10, 20).
    EXPECT_FLOAT_EQ(100.0f, m_draws[0].world.m[3][0]);
    EXPECT_FLOAT_EQ(50.0f, m_draws[0].world.m[3][1]);

    // When the space de-initialises, the system drops the space, its path and its listener. It
    // then draws in world space: still flipped, with zero translation.
    layer->DoDeInit();
    EXPECT_EQ(nullptr, system->GetSpace());
    EXPECT_EQ("", system->GetSpacePathProperty().Get());
    EXPECT_TRUE(layer->GetListeners().empty());
    DrawFrame(*system);
    ASSERT_FALSE(m_draws.empty());
    EXPECT_FLOAT_EQ(-1.0f, m_draws[0].world.m[1][1]);
    EXPECT_FLOAT_EQ(0.0f, m_draws[0].world.m[3][0]);
    EXPECT_FLOAT_EQ(0.0f, m_draws[0].world.m[3][1]);

    // A particle system that goes first stops listening.
    system->GetSpacePathProperty().Set("root");
    EXPECT_EQ(1u, root->GetListeners().size());
    // Deleting the system while its space lives removes its listener from the space.
    delete system;
    EXPECT_TRUE(root->GetListeners().empty());
}

TEST_F(ParticleSystemTest, EmitterTakesItsPlaceAndDirectionFromTheWorldOrTheSpace)
{
    // Mean particle position in the library's space (y down).
    const auto centre = [](CParticleSystem& system) {
        CMagicParticleTypes& types = system.GetEmitter()->GetChildren()[0]->GetParticleTypes();
        CMagicParticleType* type = types.Lock(0);
        Vector2 sum;
        int count = 0;
        for (CMagicParticle* p = &type->GetFirstParticle(); p->IsValid(); p = &p->Next(), ++count)
            sum = sum + Vector2(p->GetRecord()->x, p->GetRecord()->y);
        types.Unlock();
        // The count check avoids dividing by zero when no particle is alive.
        return count != 0 ? sum * (1.0f / static_cast<float>(count)) : sum;
    };

    // Unturned, the beam goes up the screen (towards -y in the library).
    auto system = Make("beam");
    // At (200, 100) the emitter sits at y = −100 in the library's space. Beam particles move
    // towards more negative y, so their mean lies below −120.
    system->SetPosition(Vector2(200.0f, 100.0f));
    system->StartNow();
    Vector2 c = centre(*system);
    EXPECT_NEAR(200.0f, c.x, 1.0f);
    EXPECT_LT(c.y, -120.0f);

    // Turned a quarter counter-clockwise, it goes left.
    system->SetAngle(1.5707964f);
    system->StartNow();
    c = centre(*system);
    EXPECT_LT(c.x, 180.0f);
    EXPECT_NEAR(-100.0f, c.y, 1.0f);

    // In the space of a turned parent the emitter is placed and turned
    // relative to it: up in the parent's space.
    CGameObject root("root");
    auto* layer = new CGameObject("layer");
    root.AttachChild(layer);
    layer->SetPosition(Vector2(500.0f, 300.0f));
    layer->SetAngle(1.5707964f);
    CParticleSystem* child = Make("beam").release();
    layer->AttachChild(child);
    // The emitter is placed at the child's position relative to the layer, (10, 0), and points up
    // in the layer's space, so the mean y goes below −20 even though the layer is at (500, 300)
    // and turned.
    child->SetPosition(Vector2(10.0f, 0.0f));
    child->GetSpacePathProperty().Set("root/layer");
    ASSERT_EQ(layer, child->GetSpace());
    child->StartNow();
    c = centre(*child);
    EXPECT_NEAR(10.0f, c.x, 1.0f);
    EXPECT_LT(c.y, -20.0f);
}

TEST_F(ParticleSystemTest, ResolveReferencesFindsTheSpaceOfALoadedTree)
{
    TiXmlDocument document;
    document.Parse("<LAYER name=\"root\" position=\"30.000000;40.000000\">"
                   "<PARTICLE_SYSTEM name=\"ps\" particle_system=\"fx\" emitter=\"steady\" space_path=\"root\"/>"
                   "</LAYER>");
    std::unique_ptr<CGameObject> root = CreateGameObjectByTag("LAYER");
    ASSERT_TRUE(root->LoadXml(document.RootElement()));
    auto* system = static_cast<CParticleSystem*>(root->FindChild("ps"));
    ASSERT_NE(nullptr, system);
    // The space path from the XML refers to the enclosing layer, so it resolves only once
    // ResolveReferences runs over the finished tree.
    root->ResolveReferences();
    EXPECT_EQ(root.get(), system->GetSpace());
    EXPECT_EQ("root", system->GetSpacePathProperty().Get());
}

TEST_F(ParticleSystemTest, DrawBatchesByTextureWithAdditiveBlendForIntensiveTypes)
{
    auto system = Make("mixed");
    system->SetPosition(Vector2(300.0f, 200.0f));
    system->StartNow();
    const std::vector<i32> glow = Frames(*system, 0);
    const std::vector<i32> dust = Frames(*system, 1);
    ASSERT_GT(glow.size(), 10u);
    ASSERT_GT(dust.size(), 10u);

    // Dust runs of equal frames, then glow: sub-emitters last to first.
    std::vector<u32> expectedQuads;
    for (size_t i = 0; i < dust.size(); ++i) {
        if (i == 0 || dust[i] != dust[i - 1])
            expectedQuads.push_back(0);
        ++expectedQuads.back();
    }
    // The first dustDraws draws are dust, because sub-emitters are drawn from last to first.
    const size_t dustDraws = expectedQuads.size();
    expectedQuads.push_back(static_cast<u32>(glow.size()));

    DrawFrame(*system);
    ASSERT_EQ(expectedQuads.size(), m_draws.size());
    for (size_t i = 0; i < m_draws.size(); ++i) {
        const D3D9RecordedDraw& draw = m_draws[i];
        EXPECT_TRUE(draw.indexed);
        EXPECT_EQ(CRenderer::TexturedFVF, draw.fvf);
        EXPECT_EQ(expectedQuads[i], Quads(draw)) << "draw " << i;
        EXPECT_NE(nullptr, draw.textures[0]);
        // Dust draws use inverse source alpha; the glow type draws with additive blending
        // (destination ONE).
        const DWORD blend = i < dustDraws ? D3DBLEND_INVSRCALPHA : D3DBLEND_ONE;
        EXPECT_EQ(blend, draw.renderStates[D3DRS_DESTBLEND]) << "draw " << i;
        EXPECT_FLOAT_EQ(-1.0f, draw.world.m[1][1]);
        // Neighbouring dust draws must change texture; otherwise two runs would have been merged
        // into one draw.
        if (i > 0 && i < dustDraws) {
            EXPECT_NE(m_draws[i - 1].textures[0], draw.textures[0]);
        }
    }
    // The blend goes back to normal once the bright type is drawn.
    EXPECT_EQ((std::vector<DWORD>{D3DBLEND_ONE, D3DBLEND_INVSRCALPHA}), DestBlendChanges());

    // Dust quads: the particle's colour, the whole texture, corners around
    // the emitter in the library's space (y down).
    const D3D9RecordedDraw& first = m_draws[0];
    ASSERT_GE(first.vertices.size(), 4u);
    float cx = 0.0f;
    float cy = 0.0f;
    // Every dust vertex carries kDustColor. Averaging the corners gives the mean position, which
    // should lie near the emitter at (300, −200) in y-down space.
    for (size_t v = 0; v < 4 * Quads(first); ++v) {
        EXPECT_EQ(kDustColor, first.vertices[v].diffuse);
        cx += first.vertices[v].x;
        cy += first.vertices[v].y;
    }
    cx /= static_cast<float>(4 * Quads(first));
    cy /= static_cast<float>(4 * Quads(first));
    EXPECT_NEAR(300.0f, cx, 30.0f);
    EXPECT_NEAR(-200.0f, cy, 30.0f);
    // Vertex 0 takes texture coordinate (0,0) and vertex 2 takes (1,1), so each quad spans the
    // whole frame texture.
    EXPECT_FLOAT_EQ(0.0f, first.vertices[0].u);
    EXPECT_FLOAT_EQ(0.0f, first.vertices[0].v);
    EXPECT_FLOAT_EQ(1.0f, first.vertices[2].u);
    EXPECT_FLOAT_EQ(1.0f, first.vertices[2].v);
}

TEST_F(ParticleSystemTest, ParticlesOfACorruptFrameAreNotDrawn)
{
    auto system = Make("corrupt");
    system->StartNow();
    const std::vector<i32> frames = Frames(*system, 0);
    // Counts live particles per frame index; the test needs at least one particle on the corrupt
    // frame 1 and at least one on a good frame.
    std::map<i32, u32> perFrame;
    for (i32 frame : frames)
        ++perFrame[frame];
    ASSERT_GT(perFrame[1], 0u);
    ASSERT_GT(perFrame[0] + perFrame[2], 0u);

    DrawFrame(*system);
    u32 quads = 0;
    for (const D3D9RecordedDraw& draw : m_draws)
        quads += Quads(draw);
    // Only the particles on frames 0 and 2 become quads; those on frame 1 are skipped.
    EXPECT_EQ(perFrame[0] + perFrame[2], quads);
}

TEST_F(ParticleSystemTest, NothingIsDrawnWhenStoppedAndItIsNeverHit)
{
    auto system = Make("steady");
    // A system that was never started draws nothing; the same holds once it has been started and
    // stopped.
    DrawFrame(*system);
    EXPECT_TRUE(m_draws.empty());
    system->StartNow();
    system->Stop();
    DrawFrame(*system);
    EXPECT_TRUE(m_draws.empty());

    // Its rectangle lies under the point, yet the mouse never finds it.
    system->Refresh();
    EXPECT_FALSE(system->HitTest(Vector2(0.0f, 0.0f)));
    EXPECT_EQ(nullptr, system->FindObjectAt(Vector2(0.0f, 0.0f)));
    CGameObject plain("plain");
    plain.Refresh();
    EXPECT_TRUE(plain.HitTest(Vector2(0.0f, 0.0f)));
}

TEST_F(ParticleSystemTest, RecordKeepsPlaybackAndAPendingStartFiresAtTheSameGameTime)
{
    auto system = Make("steady");
    system->GetInterval2Property().Set(2.0f);
    system->GetRandomStartDelayProperty().Set(5.0f);
    // Seeding makes the random delay, and so the pending start, non-zero and repeatable.
    crt_srand(100000);
    system->Start();
    const float pending = system->GetPendingStart();
    ASSERT_GT(pending, 0.0f);

    CMemoryStream stream(nullptr, 0, 64);
    ASSERT_TRUE(system->Serialize(&stream));
    // The game object's record, then the playing flag and the pending start.
    ASSERT_GE(stream.GetSize(), 5u);
    // The record ends with 5 bytes: a 1-byte playing flag (0 here) followed by the pending start
    // as a 4-byte float.
    const u8* tail = stream.GetBuffer() + stream.GetSize() - 5;
    EXPECT_EQ(0, tail[0]);
    float stored = 0.0f;
    std::memcpy(&stored, tail + 1, 4);
    EXPECT_EQ(pending, stored);

    stream.Seek(0, 0);
    CParticleSystem loaded("loaded");
    // Loading restores the effect, the emitter, interval 2 and the pending start, but not
    // playback, since the flag was 0.
    ASSERT_TRUE(loaded.Deserialize(&stream));
    EXPECT_EQ("steady", loaded.GetEmitterProperty().Get());
    ASSERT_NE(nullptr, loaded.GetEmitter());
    EXPECT_FALSE(loaded.IsPlaying());
    EXPECT_EQ(pending, loaded.GetPendingStart());
    EXPECT_DOUBLE_EQ(2000.0, Magic_GetInterval2(loaded.GetEmitter()->GetHandle()));

    // Moves game time to 0.1 s before the stored start; a further 0.2 s passes it. The wait
    // therefore resumes against the same absolute game time.
    Advance(pending - g_pTimeMan->GetGameTime() - 0.1);
    loaded.Update();
    EXPECT_FALSE(loaded.IsPlaying());
    Advance(0.2);
    loaded.Update();
    EXPECT_TRUE(loaded.IsPlaying());

    // A playing system comes back playing.
    CMemoryStream playing(nullptr, 0, 64);
    ASSERT_TRUE(loaded.Serialize(&playing));
    // A playing system writes 1 as the flag and comes back playing.
    EXPECT_EQ(1, playing.GetBuffer()[playing.GetSize() - 5]);
    playing.Seek(0, 0);
    CParticleSystem again("again");
    ASSERT_TRUE(again.Deserialize(&playing));
    EXPECT_TRUE(again.IsPlaying());

    // A record cut short is refused.
    CMemoryStream cut(stream.GetBuffer(), stream.GetSize() - 2, 64);
    CParticleSystem broken("broken");
    EXPECT_FALSE(broken.Load(&cut));
}

TEST_F(ParticleSystemTest, CloneHasItsOwnEmitterAndPlaysLikeTheOriginal)
{
    auto system = Make("steady");
    system->StartNow();
    std::unique_ptr<CGameObject> copy = system->Clone();
    ASSERT_NE(nullptr, copy);
    ASSERT_EQ(TypeIdParticleSystem, copy->GetTypeId());
    auto* clone = static_cast<CParticleSystem*>(copy.get());
    EXPECT_EQ("steady", clone->GetEmitterProperty().Get());
    ASSERT_NE(nullptr, clone->GetEmitter());
    // The clone gets its own emitter but shares the effect resource, whose count rises to 2 and
    // falls back to 1 once the clone is destroyed.
    EXPECT_NE(system->GetEmitter(), clone->GetEmitter());
    EXPECT_TRUE(clone->IsPlaying());
    EXPECT_EQ(2u, system->GetResource()->GetRefCount());
    copy.reset();
    EXPECT_EQ(1u, system->GetResource()->GetRefCount());
}
