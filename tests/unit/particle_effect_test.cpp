// The particle-library wrapper and the particle-effect resource: effect
// files loaded from memory with their folders, emitters and frame
// textures, duplicates, the particle-type lock, and the resource manager
// over "particles.xml".
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/CFileSystemSource.h"
#include "core/CStore.h"
#include "particle_test_effects.h"
#include "platform/d3d9/D3D9Recording.h"
#include "platform/win32/Simulation.h"
#include "render/CMagicEmitter.h"
#include "render/CMagicFile.h"
#include "render/CMagicParticleSystem.h"
#include "render/CMagicParticleSystemMan.h"
#include "render/CMagicParticleTypes.h"
#include "render/CRenderer.h"

using namespace particletest;
using rendertest::TempFolder;

namespace {

// Each test gets a reset simulation and a windowed renderer, which is stopped again in TearDown.
// Textures are made on the renderer's device, so the managed-pool counter sees them.
class ParticleEffectTest : public testing::Test {
protected:
    void SetUp() override
    {
        sim::Reset();
        sim::SetInstantSleep(true);
        ASSERT_TRUE(rendertest::StartRenderer(m_folder, "fullscreen=\"0\""));
    }

    void TearDown() override { rendertest::StopRenderer(); }

    // Live managed-pool device resources: the textures of the effects.
    UINT ManagedTextures() const { return D3D9GetRecorder(g_pRenderer->GetDevice())->LiveResources(D3DPOOL_MANAGED); }

    // An emitter without a name is listed as "(null)", so a null name never reaches the
    // std::string constructor.
    static std::vector<std::string> Names(const CMagicFile& file)
    {
        std::vector<std::string> names;
        for (const auto& emitter : file.GetEmitters())
            names.push_back(emitter->GetName() ? emitter->GetName() : "(null)");
        return names;
    }

    TempFolder m_folder{"particle_effect_test"};
};

} // namespace

TEST_F(ParticleEffectTest, NestedFoldersLoadDepthFirstAndTheWalkReturnsToTheRoot)
{
    SEffectDesc effect;
    AddEmitter(effect.root, Emitter("top"));
    SFolderDesc& a = AddFolder(effect.root, "A");
    AddEmitter(a, Emitter("a1"));
    AddEmitter(AddFolder(AddFolder(a, "B"), "C"), Emitter("c1"));
    AddEmitter(a, Emitter("a2"));
    AddFolder(effect.root, "Empty");
    // Loaded from the root's own folder: only found when the walk came back up.
    AddEmitter(effect.root, Emitter("last"));

    CMagicFile file;
    ASSERT_TRUE(file.Load(Stream(Build(effect)).get()));
    // The order is depth first. Folder A's a1, then c1 two levels down, then a2 after the walk
    // comes back to A. "last" shows that the walk came back to the root.
    EXPECT_EQ((std::vector<std::string>{"top", "a1", "c1", "a2", "last"}), Names(file));

    // Every emitter wraps its one sub-emitter, which owns nothing, and each
    // sub-emitter's type got its own texture list, numbered in load order.
    ASSERT_EQ(5u, file.GetTextureLists().size());
    // The ids count up from 0 across all emitters in load order, so the five lists hold ids 0 to
    // 4.
    int expectedId = 0;
    for (const auto& emitter : file.GetEmitters()) {
        // Top-level emitters own their library handle. The sub-emitter they wrap borrows it.
        EXPECT_TRUE(emitter->OwnsHandle());
        ASSERT_EQ(1u, emitter->GetChildren().size());
        CMagicEmitter& sub = *emitter->GetChildren()[0];
        EXPECT_FALSE(sub.OwnsHandle());
        EXPECT_TRUE(sub.GetChildren().empty());
        // Each Lock is paired with an Unlock before the next emitter is locked, because only one
        // lock may be held at a time.
        CMagicParticleType* type = sub.GetParticleTypes().Lock(0);
        ASSERT_NE(nullptr, type);
        EXPECT_EQ(expectedId++, type->GetTextureID());
        sub.GetParticleTypes().Unlock();
    }

    // Loading again starts from nothing.
    ASSERT_TRUE(file.Load(Stream(Build(effect)).get()));
    EXPECT_EQ(5u, file.GetEmitters().size());
    EXPECT_EQ(5u, file.GetTextureLists().size());
}

TEST_F(ParticleEffectTest, RefusedFilesLeaveTheFileEmpty)
{
    SEffectDesc effect;
    AddEmitter(effect.root, Emitter("fx"));
    const std::string good = Build(effect);
    // Cuts off the last ten bytes.
    const std::string truncated = good.substr(0, good.size() - 10);
    std::string damaged = good;
    // Flips some bits of the middle byte.
    damaged[damaged.size() / 2] ^= 0x5A;

    CMagicFile file;
    ASSERT_TRUE(file.Load(Stream(good).get()));
    // The count taken while the good file is loaded. Its one emitter has one type with one frame,
    // so it holds one texture.
    const UINT managed = ManagedTextures();
    // The inputs are an empty stream, the truncated file, the damaged file, and a four-byte
    // string. Each one must leave the file with no emitters and no texture lists.
    for (const std::string& bytes : {std::string(), truncated, damaged, std::string("QPTC")}) {
        EXPECT_FALSE(file.Load(Stream(bytes).get())) << bytes.size() << " bytes";
        EXPECT_TRUE(file.GetEmitters().empty());
        EXPECT_TRUE(file.GetTextureLists().empty());
    }
    // The first refused load released the good file's one texture, and no refused load added one.
    // That is why the count is one lower.
    EXPECT_EQ(managed - 1, ManagedTextures());
    EXPECT_FALSE(file.Load(nullptr));
}

TEST_F(ParticleEffectTest, CorruptFramesKeepEmptySlots)
{
    SParticleTypeDesc type = Type("dots");
    // Frames 0 and 2 are real images of 4x4 and 2x2 pixels. Frame 1 has only a PNG header. Frame 3
    // is plain text.
    type.frames = {Frame(Png(4, 4, 0xFFFF0000)), Frame(HeaderOnlyPng()), Frame(Png(2, 2, 0xFF00FF00)),
        Frame({'n', 'o', 't', ' ', 'p', 'n', 'g'})};
    SEffectDesc effect;
    AddEmitter(effect.root, Emitter("fx", {type}));

    CMagicFile file;
    ASSERT_TRUE(file.Load(Stream(Build(effect)).get()));
    const CMagicFile::TextureList* list = file.GetTextureList(0);
    ASSERT_NE(nullptr, list);
    // The list keeps a slot for every frame, so frame indices stay aligned even where the texture
    // failed.
    ASSERT_EQ(4u, list->size());
    ASSERT_NE(nullptr, (*list)[0]);
    EXPECT_EQ(nullptr, (*list)[1]); // the decoder refuses it
    ASSERT_NE(nullptr, (*list)[2]);
    EXPECT_EQ(nullptr, (*list)[3]); // the library refuses it
    EXPECT_EQ(4u, (*list)[0]->texture->GetWidth());
    EXPECT_EQ(2u, (*list)[2]->texture->GetWidth());
    // The frame textures carry no id, but they are still registered with the renderer.
    EXPECT_TRUE((*list)[0]->texture->GetID().empty());
    EXPECT_TRUE(g_pRenderer->IsTextureRegistered((*list)[0]->texture.get()));
    EXPECT_NE((*list)[0]->record, (*list)[2]->record);
    // The effect has only one particle type, so only list 0 exists. Index 1 and negative indices
    // return null.
    EXPECT_EQ(nullptr, file.GetTextureList(1));
    EXPECT_EQ(nullptr, file.GetTextureList(-1));

    EXPECT_EQ(nullptr, CreateEmitterTexture(nullptr));
}

TEST_F(ParticleEffectTest, DuplicateOutlivesItsFileAndKeepsItsTextureIds)
{
    SEffectDesc effect;
    AddEmitter(effect.root, Emitter("one"));
    AddEmitter(effect.root, Emitter("two"));
    auto file = std::make_unique<CMagicFile>();
    ASSERT_TRUE(file->Load(Stream(Build(effect)).get()));

    // Duplicates the second emitter, whose type got texture list 1.
    std::unique_ptr<CMagicEmitter> copy = file->GetEmitters()[1]->Duplicate();
    ASSERT_NE(nullptr, copy);
    EXPECT_TRUE(copy->OwnsHandle());
    EXPECT_NE(file->GetEmitters()[1]->GetHandle(), copy->GetHandle());
    // The copy has its own handle, so it keeps running after the file and its emitters are gone.
    file.reset();

    EXPECT_STREQ("two", copy->GetName());
    copy->Restart();
    EXPECT_TRUE(copy->Update(100.0));
    ASSERT_EQ(1u, copy->GetChildren().size());
    CMagicParticleTypes& types = copy->GetChildren()[0]->GetParticleTypes();
    ASSERT_EQ(1, types.GetCount());
    CMagicParticleType* type = types.Lock(0);
    ASSERT_NE(nullptr, type);
    // The copy keeps texture id 1 from the original's type.
    EXPECT_EQ(1, type->GetTextureID());
    int particles = 0;
    // The particles form a chain that ends at the first entry that is not valid.
    for (CMagicParticle* p = &type->GetFirstParticle(); p->IsValid(); p = &p->Next())
        ++particles;
    // One 100 ms update after Restart is expected to produce more than ten particles.
    EXPECT_GT(particles, 10);
    types.Unlock();
}

TEST_F(ParticleEffectTest, EmitterSettingsPassThroughInTheLibraryUnits)
{
    SEffectDesc effect;
    AddEmitter(effect.root, Emitter("fx"));
    CMagicFile file;
    ASSERT_TRUE(file.Load(Stream(Build(effect)).get()));
    CMagicEmitter& emitter = *file.GetEmitters()[0];

    const HM_EMITTER handle = emitter.GetHandle();

    // The tint goes over packed as the library has it; alpha is dropped.
    emitter.SetTint(Color(10, 20, 30, 77));
    EXPECT_EQ(Color(10, 20, 30, 255), emitter.GetTint());
    // The packing works out to 10 + 5120 + 1966080 = 1971210.
    EXPECT_EQ(10 + 20 * 256 + 30 * 65536, Magic_GetTint(handle));

    // Times are milliseconds on both sides: the timeline stands where it
    // was set, an update step of 100 moves it by 100, and a repeating
    // emitter (loop mode 1) passing interval 2 at 3000 jumps back to
    // interval 1 at 500.
    emitter.SetLoopMode(MAGIC_LOOP_REPEAT);
    emitter.SetInterval2(3000.0);
    EXPECT_DOUBLE_EQ(3000.0, Magic_GetInterval2(handle));
    emitter.SetPosition(2500.0);
    EXPECT_DOUBLE_EQ(2500.0, Magic_GetPosition(handle));
    EXPECT_DOUBLE_EQ(2500.0, emitter.GetPosition());
    EXPECT_TRUE(emitter.Update(100.0));
    EXPECT_DOUBLE_EQ(2600.0, emitter.GetPosition());
    EXPECT_TRUE(emitter.Update(500.0));
    // The timeline goes 2600 + 500 = 3100, which is 100 past interval 2 (3000). It wraps to
    // interval 1 plus that 100, which is 600.
    EXPECT_DOUBLE_EQ(600.0, emitter.GetPosition());
    EXPECT_DOUBLE_EQ(3000.0, emitter.GetInterval2());

    // Loop mode 2 keeps emitting past interval 2; loop mode 0 ends there
    // once the particles are gone.
    emitter.SetLoopMode(MAGIC_LOOP_FOREVER);
    EXPECT_EQ(MAGIC_LOOP_FOREVER, emitter.GetLoopMode());
    emitter.SetPosition(2900.0);
    EXPECT_TRUE(emitter.Update(60000.0));
    // Forever mode does not wrap: 2900 + 60000 = 62900.
    EXPECT_DOUBLE_EQ(62900.0, emitter.GetPosition());
    emitter.SetLoopMode(MAGIC_LOOP_ONCE);
    EXPECT_EQ(MAGIC_LOOP_ONCE, Magic_GetLoopMode(handle));
    emitter.SetPosition(2900.0);
    // Update returns false once a once-only emitter has ended.
    EXPECT_FALSE(emitter.Update(60000.0));

    // The scale is a plain factor on every particle's size: a copy scaled
    // by 2.5 replays the same run with particles 2.5 times as large.
    emitter.SetLoopMode(MAGIC_LOOP_REPEAT);
    // With random mode off, the original and the copy emit the same particles, so their sizes can
    // be compared one by one.
    emitter.SetRandomMode(false);
    std::unique_ptr<CMagicEmitter> scaled = emitter.Duplicate();
    ASSERT_NE(nullptr, scaled);
    scaled->SetScale(2.5f);
    EXPECT_FLOAT_EQ(2.5f, Magic_GetScale(scaled->GetHandle()));
    EXPECT_FLOAT_EQ(2.5f, scaled->GetScale());
    // Both emitters restart together so that their runs line up.
    emitter.Restart();
    scaled->Restart();
    // Collects the sizes of the particles of the first type. Unlock runs even when Lock returned
    // null.
    auto sizes = [](CMagicEmitter& of) {
        std::vector<float> sizes;
        CMagicParticleTypes& types = of.GetChildren()[0]->GetParticleTypes();
        CMagicParticleType* type = types.Lock(0);
        if (type != nullptr)
            for (CMagicParticle* p = &type->GetFirstParticle(); p->IsValid(); p = &p->Next())
                sizes.push_back(p->GetRecord()->size);
        types.Unlock();
        return sizes;
    };
    const std::vector<float> plain = sizes(emitter), large = sizes(*scaled);
    ASSERT_FALSE(plain.empty());
    ASSERT_EQ(plain.size(), large.size());
    for (size_t i = 0; i < plain.size(); ++i)
        EXPECT_NEAR(plain[i] * 2.5f, large[i], 1e-3f * large[i]) << i;

    // Interrupted, the emitter makes no new particles and ends once the
    // live ones are gone.
    emitter.SetInterrupt(true);
    EXPECT_TRUE(Magic_IsInterrupt(handle));
    EXPECT_TRUE(emitter.IsInterrupt());
    const size_t live = sizes(emitter).size();
    emitter.Update(10.0);
    // After 10 ms the emitter has made no new particles, so the live count can only stay the same
    // or fall.
    EXPECT_LE(sizes(emitter).size(), live);
    // Once 60000 ms have passed, every live particle is gone and Update reports that the emitter
    // has ended.
    EXPECT_FALSE(emitter.Update(60000.0));
    EXPECT_TRUE(sizes(emitter).empty());
}

TEST_F(ParticleEffectTest, ParticleTypesAnswerNeutrallyWhileUnlocked)
{
    SEffectDesc effect;
    AddEmitter(effect.root, Emitter("fx", {Type("normal"), Type("bright", true)}));
    CMagicFile file;
    ASSERT_TRUE(file.Load(Stream(Build(effect)).get()));
    CMagicEmitter& sub = *file.GetEmitters()[0]->GetChildren()[0];
    CMagicEmitter& other = *file.GetEmitters()[0];
    CMagicParticleTypes& types = sub.GetParticleTypes();

    // Type 1 is "bright", which was built with the intensive flag.
    CMagicParticleType* type = types.Lock(1);
    ASSERT_NE(nullptr, type);
    EXPECT_TRUE(type->IsIntensive());
    EXPECT_EQ(1, type->GetTextureCount());
    // One lock at a time in the whole program.
    EXPECT_EQ(nullptr, types.Lock(0));
    EXPECT_EQ(nullptr, other.GetParticleTypes().Lock(0));
    types.Unlock();

    // After Unlock, the same pointer answers with neutral values: no textures, id -1, not
    // intensive, and no valid particles.
    EXPECT_FALSE(type->IsLocked());
    EXPECT_EQ(0, type->GetTextureCount());
    EXPECT_EQ(nullptr, type->GetTexture(0));
    EXPECT_EQ(-1, type->GetTextureID());
    EXPECT_FALSE(type->IsIntensive());
    type->SetTextureID(7);
    EXPECT_FALSE(type->GetFirstParticle().IsValid());
    EXPECT_EQ(nullptr, type->GetFirstParticle().GetRectangle(nullptr));

    type = types.Lock(1);
    ASSERT_NE(nullptr, type);
    // Locking again shows the value from the load, so the setter had no effect while unlocked.
    EXPECT_EQ(1, type->GetTextureID()); // the unlocked SetTextureID did nothing
    types.Unlock();
    // The sub-emitter has two types, so index 2 is out of range.
    EXPECT_EQ(nullptr, types.Lock(2));
}

// --------------------------------------------------------- the resource

namespace {

// This fixture adds the resource layer. It uses an effect with three emitters, two of them named
// "a"; the deeper "a" has two particle types. The index lists four ids: a good file, an empty
// file, a half file, and a path that has no file.
class ParticleSystemResourceTest : public ParticleEffectTest {
protected:
    void SetUp() override
    {
        ParticleEffectTest::SetUp();
        SEffectDesc effect;
        AddEmitter(AddFolder(effect.root, "One"), Emitter("a"));
        SFolderDesc& two = AddFolder(effect.root, "Two");
        AddEmitter(two, Emitter("b"));
        AddEmitter(AddFolder(two, "Deeper"), Emitter("a", {Type("second_a"), Type("more")}));
        m_effect = Build(effect);

        m_assets.Write("particles.xml",
            "<PARTICLES>"
            "<PARTICLE ID=\"fx\" path=\"Particles/fx.ptc\"/>"
            "<PARTICLE ID=\"empty\" path=\"Particles/empty.ptc\"/>"
            "<PARTICLE ID=\"truncated\" path=\"Particles/truncated.ptc\"/>"
            "<PARTICLE ID=\"absent\" path=\"Particles/absent.ptc\"/>"
            "</PARTICLES>");
        m_assets.Write("Particles/fx.ptc", m_effect);
        m_assets.Write("Particles/empty.ptc", "");
        m_assets.Write("Particles/truncated.ptc", m_effect.substr(0, m_effect.size() / 2));
        // The store reads from the assets folder and is made global before the manager's Init.
        // TearDown undoes these steps in reverse order.
        m_store = std::make_unique<CStore>();
        m_store->AddSource(new CFileSystemSource(m_assets.Path().string()));
        g_pStore = m_store.get();
        g_pMagicParticleSystemMan = new CMagicParticleSystemMan();
        ASSERT_TRUE(g_pMagicParticleSystemMan->Init());
    }

    void TearDown() override
    {
        delete g_pMagicParticleSystemMan;
        g_pMagicParticleSystemMan = nullptr;
        g_pStore = nullptr;
        m_store.reset();
        ParticleEffectTest::TearDown();
    }

    TempFolder m_assets{"particle_effect_assets"};
    std::unique_ptr<CStore> m_store;
    std::string m_effect;
};

} // namespace

TEST_F(ParticleSystemResourceTest, EmittersAreFoundByNameAcrossFolders)
{
    CMagicParticleSystem resource("fx");
    ASSERT_TRUE(resource.Load(Stream(m_effect).get()));
    EXPECT_TRUE(resource.IsLoaded());
    // The three emitters come from the nested folders, flattened into file order.
    ASSERT_EQ(3u, resource.GetEmitters().size());

    CMagicEmitter* b = resource.FindEmitter("b");
    ASSERT_NE(nullptr, b);
    EXPECT_STREQ("b", b->GetName());
    // Two emitters named "a": the later in file order is found.
    CMagicEmitter* a = resource.FindEmitter("a");
    ASSERT_NE(nullptr, a);
    // The later "a" is index 2, the one in Two/Deeper.
    EXPECT_EQ(resource.GetEmitters()[2], a);
    EXPECT_EQ(2, a->GetChildren()[0]->GetParticleTypes().GetCount());
    EXPECT_EQ(nullptr, resource.FindEmitter("c"));
    // The name has to match exactly: "A" differs in case, and no emitter is named "c" or has an
    // empty name.
    EXPECT_EQ(nullptr, resource.FindEmitter("A"));
    EXPECT_EQ(nullptr, resource.FindEmitter(""));

    // Clear drops the loaded file, so lookups return null afterwards.
    resource.Clear();
    EXPECT_EQ(nullptr, resource.GetFile());
    EXPECT_EQ(nullptr, resource.FindEmitter("b"));
}

TEST_F(ParticleSystemResourceTest, TheManagerLoadsEachFileOnceAndRefusesBadOnes)
{
    CMagicParticleSystem* fx = g_pMagicParticleSystemMan->AcquireParticleSystem("fx");
    ASSERT_NE(nullptr, fx);
    // The second acquire returns the cached object and adds a reference, so the count is 2.
    EXPECT_EQ(fx, g_pMagicParticleSystemMan->AcquireParticleSystem("fx"));
    EXPECT_EQ(2u, fx->GetRefCount());
    EXPECT_EQ("Particles/fx.ptc", fx->GetPath());
    EXPECT_NE(nullptr, fx->FindEmitter("b"));

    // None of these ids gives a resource or stays in the cache, and none of them raises a message
    // box.
    for (const char* id : {"empty", "truncated", "absent", "unlisted", ""}) {
        EXPECT_EQ(nullptr, g_pMagicParticleSystemMan->AcquireParticleSystem(id)) << id;
        EXPECT_FALSE(g_pMagicParticleSystemMan->IsCached(id)) << id;
    }
    EXPECT_TRUE(sim::MessageBoxes().empty());
    // Two releases balance the two acquires.
    fx->Release();
    fx->Release();
}

TEST_F(ParticleSystemResourceTest, DeletingTheResourceDeletesItsTextures)
{
    const UINT before = ManagedTextures();
    CMagicParticleSystem* fx = g_pMagicParticleSystemMan->AcquireParticleSystem("fx");
    ASSERT_NE(nullptr, fx);
    // Four particle types, one frame each.
    EXPECT_EQ(before + 4, ManagedTextures());
    // The effect has three emitters, but four particle types, so there are four lists.
    EXPECT_EQ(4u, fx->GetFile()->GetTextureLists().size());

    fx->Release();
    // Once the last reference is released, FreeUnused removes the resource and its textures go
    // with it.
    g_pMagicParticleSystemMan->FreeUnused();
    EXPECT_FALSE(g_pMagicParticleSystemMan->IsCached("fx"));
    EXPECT_EQ(before, ManagedTextures());
}
