// The particle library: effect files from memory, folders, emitters,
// frames, duplicates, the timeline, the simulation and the lock rule.
#include "magic/CEffectWriter.h"
#include "magic/magic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {

using namespace magic;

std::vector<char> MakePng(int width, int height)
{
    // One RGBA pixel takes 4 bytes, so the buffer holds width * height * 4 bytes, all set to 0xFF,
    // and every pixel is opaque white.
    std::vector<unsigned char> pixels(std::size_t(width * height * 4), 0xFF);
    int length = 0;
    // The stride is width * 4 because rows are packed with no padding. The encoder writes the PNG
    // into its own allocation and reports the size in length.
    unsigned char* png = stbi_write_png_to_mem(pixels.data(), width * 4, width, height, 4, &length);
    // The encoded bytes are copied out so that the encoder's buffer can be released on the next
    // line with the matching free macro.
    std::vector<char> bytes(png, png + length);
    STBIW_FREE(png);
    return bytes;
}

std::shared_ptr<const CFrame> Frame(std::vector<char> bytes)
{
    // Each frame owns its encoded bytes. A shared pointer lets one frame be listed by several
    // types, for example when a sub-emitter or type desc is copied.
    return std::make_shared<const CFrame>(std::move(bytes));
}

// This builds a type that passes the open-time range checks. Life 400..800 ms is positive with min
// <= max, the colour keys run forward from 0 to 1, and there is one 4x4 frame. Tests change single
// fields of this baseline to reach one rule at a time.
SParticleTypeDesc MakeType(const std::string& name, std::uint32_t pool = 200)
{
    SParticleTypeDesc type;
    type.name = name;
    type.maxParticles = pool;
    type.rate = 100.0f;
    type.lifeMin = 400.0f;
    type.lifeMax = 800.0f;
    type.speedMin = 20.0f;
    type.speedMax = 60.0f;
    type.spread = 90.0f;
    type.gravityY = 30.0f;
    type.sizeMin = 8.0f;
    type.sizeMax = 16.0f;
    type.spinMin = -90.0f;
    type.spinMax = 90.0f;
    type.colors = {{0.0f, 0xFF204060u}, {1.0f, 0x00204060u}};
    type.frames = {Frame(MakePng(4, 4))};
    return type;
}

SEmitterDesc MakeEmitter(const std::string& name, std::uint32_t seed = 7)
{
    SEmitterDesc emitter;
    emitter.name = name;
    emitter.seed = seed;
    // Interval 2 is 1000 ms with interval 1 left at its default. The timeline test's numbers
    // depend on this, such as the end of emission at 1000 and the wrap range [200, 1000).
    emitter.interval2 = 1000.0;
    SSubEmitterDesc sub;
    sub.name = name + "_sub";
    sub.types.push_back(MakeType("dots"));
    emitter.subEmitters.push_back(sub);
    return emitter;
}

void AddEmitter(SFolderDesc& folder, SEmitterDesc emitter)
{
    // An entry records the order of children: true plus an index into emitters, or false plus an
    // index into folders. This is how the folder walk sees "top", "A", "Empty", "last" in the
    // order they were added, not grouped by kind.
    folder.entries.push_back({true, std::uint32_t(folder.emitters.size())});
    folder.emitters.push_back(std::move(emitter));
}

SFolderDesc& AddFolder(SFolderDesc& folder, const std::string& name)
{
    folder.entries.push_back({false, std::uint32_t(folder.folders.size())});
    folder.folders.emplace_back();
    folder.folders.back().name = name;
    // The returned reference points into the parent's folders vector. It stays valid only until
    // another folder is added to the same parent, because that push can reallocate.
    return folder.folders.back();
}

SParticleTypeDesc& FirstType(SEffectDesc& effect)
{
    // This assumes at least one emitter with one sub-emitter and one type, which MakeEmitter
    // always provides.
    return effect.root.emitters[0].subEmitters[0].types[0];
}

std::vector<char> Build(const SEffectDesc& effect)
{
    // The writer encodes whatever it is given, including out-of-range values. That is what lets
    // the range test produce well-framed files that the open must then refuse.
    return CEffectWriter().Write(effect);
}

std::vector<char> SingleEmitterFile(std::uint32_t seed = 7)
{
    SEffectDesc effect;
    AddEmitter(effect.root, MakeEmitter("fx", seed));
    return Build(effect);
}

HM_FILE Open(const std::vector<char>& bytes)
{
    HM_FILE file = 0;
    // EXPECT is used rather than ASSERT so that a failed open still returns, with file left at 0,
    // to the caller's checks.
    EXPECT_EQ(MAGIC_SUCCESS, Magic_OpenFileInMemory(bytes.data(), std::uint32_t(bytes.size()), &file));
    EXPECT_NE(0, file);
    return file;
}

HM_EMITTER LoadOnly(const std::vector<char>& bytes, const char* name = "fx")
{
    const HM_FILE file = Open(bytes);
    HM_EMITTER emitter = 0;
    EXPECT_EQ(MAGIC_SUCCESS, Magic_LoadEmitter(file, name, &emitter));
    // The file is closed before the emitter is used. Every test built on LoadOnly therefore relies
    // on a loaded emitter working on after its file is closed.
    EXPECT_EQ(MAGIC_SUCCESS, Magic_CloseFile(file));
    return emitter;
}

// Every particle of every type of every sub-emitter, as raw records.
std::vector<MAGIC_PARTICLE> Snapshot(HM_EMITTER emitter)
{
    std::vector<MAGIC_PARTICLE> all;
    // Only sub-emitters are visited for types: a top-level emitter reports no types of its own.
    // Each type is unlocked before the next is locked, because only one lock may be held at a
    // time.
    for (int s = 0; s < Magic_GetEmitterCount(emitter); ++s) {
        const HM_EMITTER sub = Magic_GetEmitter(emitter, s);
        for (int t = 0; t < Magic_GetParticlesTypeCount(sub); ++t) {
            EXPECT_EQ(MAGIC_SUCCESS, Magic_LockParticlesType(sub, t));
            while (const MAGIC_PARTICLE* p = Magic_GetNextParticle())
                all.push_back(*p);
            Magic_UnlockParticlesType();
        }
    }
    return all;
}

bool SameParticles(const std::vector<MAGIC_PARTICLE>& a, const std::vector<MAGIC_PARTICLE>& b)
{
    // The comparison is byte-for-byte over the raw records. The empty check keeps memcmp from
    // being called on the data pointers of two empty vectors.
    return a.size() == b.size()
        && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(MAGIC_PARTICLE)) == 0);
}

// The folder walk the engine does: depth first, back up with "..".
void Walk(HM_FILE file, const std::string& path, std::vector<std::string>& seen)
{
    // An empty path selects the root, as the first call from the folder test does.
    ASSERT_EQ(MAGIC_SUCCESS, Magic_SetCurrentFolder(file, path.c_str()));
    MAGIC_FIND_DATA find;
    // Folders and emitters come back mixed, in the file's entry order. find.emitter tells which
    // kind the current name is.
    for (const char* name = Magic_FindFirst(file, &find, MAGIC_FIND_ALL); name; name = Magic_FindNext(file, &find)) {
        if (find.emitter) {
            HM_EMITTER emitter = 0;
            ASSERT_EQ(MAGIC_SUCCESS, Magic_LoadEmitter(file, name, &emitter));
            seen.push_back(std::string("E:") + Magic_GetEmitterName(emitter));
            Magic_UnloadEmitter(emitter);
        } else {
            seen.push_back(std::string("F:") + name);
            // The child name is relative to the current folder. The inner call ends with "..",
            // which puts the file back here, so this level's listing resumes where it left off, as
            // the expected depth-first order requires.
            Walk(file, name, seen);
        }
    }
    // At the root, ".." stays at the root. The outermost call therefore leaves the file at the
    // root, which the folder test checks next.
    ASSERT_EQ(MAGIC_SUCCESS, Magic_SetCurrentFolder(file, ".."));
}

TEST(MagicFile, OpensFromMemoryWithAndWithoutSize)
{
    const std::vector<char> bytes = SingleEmitterFile();
    HM_FILE file = 0;
    // This overload takes no size, so the length must come from the data itself.
    ASSERT_EQ(MAGIC_SUCCESS, Magic_OpenFileInMemory(bytes.data(), &file));
    EXPECT_NE(0, file);
    EXPECT_EQ(MAGIC_SUCCESS, Magic_CloseFile(file));
    // A handle that was closed once is refused the second time.
    EXPECT_NE(MAGIC_SUCCESS, Magic_CloseFile(file)); // already closed

    // Bytes after the declared length are not part of the file.
    std::vector<char> longer = bytes;
    longer.resize(bytes.size() + 100, 'x');
    file = Open(longer);
    EXPECT_EQ(MAGIC_SUCCESS, Magic_CloseFile(file));
}

TEST(MagicFile, RefusesEmptyTruncatedAndDamagedFiles)
{
    const std::vector<char> bytes = SingleEmitterFile();
    // The output starts non-zero so the next check can see that a failed open resets it to 0.
    HM_FILE file = 123;
    EXPECT_NE(MAGIC_SUCCESS, Magic_OpenFileInMemory(nullptr, &file));
    EXPECT_EQ(0, file);
    // A size of 0 is refused even though the pointer is valid.
    EXPECT_NE(MAGIC_SUCCESS, Magic_OpenFileInMemory(bytes.data(), 0u, &file));

    // Every shorter prefix is refused when the size is known.
    for (std::size_t size = 0; size < bytes.size(); ++size)
        ASSERT_NE(MAGIC_SUCCESS, Magic_OpenFileInMemory(bytes.data(), std::uint32_t(size), &file)) << size;

    // Without a size: a truncated file lying in a larger zeroed buffer (as
    // in a memory stream) is caught by the checksum, an empty one by the
    // signature.
    for (std::size_t cut : {bytes.size() / 2, bytes.size() - 1}) {
        // The first cut bytes of a good file are followed by zeros up to 64 bytes past the full
        // length. The reader therefore finds readable memory but the wrong content: half the file,
        // or all but the last byte.
        std::vector<char> buffer(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut));
        buffer.resize(bytes.size() + 64, 0);
        EXPECT_NE(MAGIC_SUCCESS, Magic_OpenFileInMemory(buffer.data(), &file)) << cut;
    }
    const std::vector<char> zeros(64, 0);
    // A buffer of zeros only must fail at the signature, before any length is read from it.
    EXPECT_NE(MAGIC_SUCCESS, Magic_OpenFileInMemory(zeros.data(), &file));

    // Any damaged byte in the body is refused.
    std::vector<char> damaged = bytes;
    // One bit is flipped in the middle byte. The frame and length stay intact, so only the content
    // check can catch it.
    damaged[damaged.size() / 2] ^= 0x40;
    EXPECT_NE(MAGIC_SUCCESS, Magic_OpenFileInMemory(damaged.data(), std::uint32_t(damaged.size()), &file));
    // The handle is reset to 0 on this failure too.
    EXPECT_EQ(0, file);
}

// Well-framed files whose values the simulation cannot take are refused
// as a whole.
TEST(MagicFile, RefusesValuesOutOfRange)
{
    using Mutate = void (*)(SEffectDesc&);
    // Each case changes one thing in an otherwise valid single-emitter effect. Every mutation must
    // make the whole file fail to open, with no partial load.
    const std::pair<const char*, Mutate> cases[] = {
        {"empty pool", [](SEffectDesc& e) { FirstType(e).maxParticles = 0; }},
        {"pool too large", [](SEffectDesc& e) { FirstType(e).maxParticles = kMaxParticlesPerType + 1; }},
        {"pools of the file too large",
            [](SEffectDesc& e) {
                // Each of the five types (the original plus four copies) is at the per-type limit
                // on its own. Only their total over the file is meant to break the rule.
                FirstType(e).maxParticles = kMaxParticlesPerType;
                for (int i = 0; i < 4; ++i)
                    e.root.emitters[0].subEmitters[0].types.push_back(FirstType(e));
            }},
        {"life min above max",
            [](SEffectDesc& e) {
                FirstType(e).lifeMin = 900.0f;
                FirstType(e).lifeMax = 800.0f;
            }},
        {"zero life", [](SEffectDesc& e) { FirstType(e).lifeMin = 0.0f; }},
        {"not a number", [](SEffectDesc& e) { FirstType(e).speedMax = std::nanf(""); }},
        {"infinite gravity", [](SEffectDesc& e) { FirstType(e).gravityY = INFINITY; }},
        {"no colour keys", [](SEffectDesc& e) { FirstType(e).colors.clear(); }},
        {"colour keys backwards",
            [](SEffectDesc& e) {
                // The first key sits at 0.5 and the second at 0.2, so the positions go down
                // instead of up.
                FirstType(e).colors = {{0.5f, 0xFFFFFFFFu}, {0.2f, 0u}};
            }},
        {"loop mode", [](SEffectDesc& e) { e.root.emitters[0].loopMode = 3; }},
        {"colour mode", [](SEffectDesc& e) { e.root.emitters[0].colorMode = -1; }},
        {"intervals backwards", [](SEffectDesc& e) { e.root.emitters[0].interval1 = 2000.0; }},
        {"tint with alpha", [](SEffectDesc& e) { e.root.emitters[0].tint = 0x01000000u; }},
        {"name with a slash", [](SEffectDesc& e) { e.root.emitters[0].name = "a/b"; }},
        {"empty emitter name", [](SEffectDesc& e) { e.root.emitters[0].name.clear(); }},
        {"names used twice", [](SEffectDesc& e) { AddEmitter(e.root, e.root.emitters[0]); }},
        {"root with a name", [](SEffectDesc& e) { e.root.name = "root"; }},
    };
    // A fresh effect is built for each case, so a mutation never carries over into the next one.
    for (const auto& [what, mutate] : cases) {
        SEffectDesc effect;
        AddEmitter(effect.root, MakeEmitter("fx"));
        mutate(effect);
        const std::vector<char> bytes = Build(effect);
        HM_FILE file = 0;
        EXPECT_NE(MAGIC_SUCCESS, Magic_OpenFileInMemory(bytes.data(), std::uint32_t(bytes.size()), &file)) << what;
        EXPECT_EQ(0, file) << what;
    }
}

// The tree is: root = top, A{a1, B{b1}, a2}, Empty, last. It has an empty folder and a nested one
// between emitters, so the walk order shows both depth-first descent and return.
TEST(MagicFile, FoldersAreWalkedDepthFirstAndEndAtTheRoot)
{
    SEffectDesc effect;
    AddEmitter(effect.root, MakeEmitter("top"));
    SFolderDesc& a = AddFolder(effect.root, "A");
    AddEmitter(a, MakeEmitter("a1"));
    SFolderDesc& b = AddFolder(a, "B");
    AddEmitter(b, MakeEmitter("b1"));
    AddEmitter(a, MakeEmitter("a2"));
    AddFolder(effect.root, "Empty");
    AddEmitter(effect.root, MakeEmitter("last"));
    // The built bytes are a temporary that is gone after this line. The rest of the test relies on
    // the open file not reading from the caller's buffer.
    const HM_FILE file = Open(Build(effect));

    std::vector<std::string> seen;
    Walk(file, "", seen);
    const std::vector<std::string> expected = {"E:top", "F:A", "E:a1", "F:B", "E:b1", "E:a2", "F:Empty", "E:last"};
    EXPECT_EQ(expected, seen);

    // Back at the root: the next listing is the root's; ".." stays there
    // and an unknown folder changes nothing.
    MAGIC_FIND_DATA find;
    // FindFirst restarts the listing of the current folder. "top" shows that the walk left the
    // file at the root.
    EXPECT_STREQ("top", Magic_FindFirst(file, &find, MAGIC_FIND_ALL));
    EXPECT_NE(MAGIC_SUCCESS, Magic_SetCurrentFolder(file, "Nowhere"));
    // The failed change of folder left the root current.
    EXPECT_STREQ("top", Magic_FindFirst(file, &find, MAGIC_FIND_ALL));

    // Only folders, only emitters.
    EXPECT_STREQ("A", Magic_FindFirst(file, &find, MAGIC_FIND_FOLDERS));
    EXPECT_EQ(0, find.emitter);
    EXPECT_STREQ("Empty", Magic_FindNext(file, &find));
    // Past the end, FindNext keeps returning null rather than wrapping around.
    EXPECT_EQ(nullptr, Magic_FindNext(file, &find));
    EXPECT_EQ(nullptr, Magic_FindNext(file, &find));
    // A path can go down more than one level in one call.
    ASSERT_EQ(MAGIC_SUCCESS, Magic_SetCurrentFolder(file, "A/B"));
    EXPECT_STREQ("b1", Magic_FindFirst(file, &find, MAGIC_FIND_EMITTERS));
    EXPECT_NE(0, find.emitter);
    EXPECT_EQ(MAGIC_SUCCESS, Magic_CloseFile(file));
}

TEST(MagicFile, EmittersAreFoundByNameInTheirFolders)
{
    SEffectDesc effect;
    // AddFolder's reference is used at once, before any other folder is added to the root, so it
    // is still valid.
    AddEmitter(AddFolder(effect.root, "One"), MakeEmitter("a"));
    AddEmitter(AddFolder(effect.root, "Two"), MakeEmitter("b"));
    const HM_FILE file = Open(Build(effect));

    HM_EMITTER emitter = 0;
    // Names are looked up only in the current folder, which is the root here.
    EXPECT_NE(MAGIC_SUCCESS, Magic_LoadEmitter(file, "b", &emitter)); // not in the root
    EXPECT_EQ(0, emitter);
    ASSERT_EQ(MAGIC_SUCCESS, Magic_SetCurrentFolder(file, "Two"));
    ASSERT_EQ(MAGIC_SUCCESS, Magic_LoadEmitter(file, "b", &emitter));
    EXPECT_STREQ("b", Magic_GetEmitterName(emitter));
    EXPECT_NE(MAGIC_SUCCESS, Magic_LoadEmitter(file, "missing", &emitter));
    // A path may begin with ".." and then go down again.
    ASSERT_EQ(MAGIC_SUCCESS, Magic_SetCurrentFolder(file, "../One"));
    HM_EMITTER other = 0;
    ASSERT_EQ(MAGIC_SUCCESS, Magic_LoadEmitter(file, "a", &other));
    EXPECT_STREQ("a", Magic_GetEmitterName(other));
    // Each load gives a new handle.
    EXPECT_NE(other, emitter);

    // One level of sub-emitters, which have names of their own and no
    // sub-emitters.
    ASSERT_EQ(1, Magic_GetEmitterCount(other));
    const HM_EMITTER sub = Magic_GetEmitter(other, 0);
    EXPECT_NE(0, sub);
    EXPECT_STREQ("a_sub", Magic_GetEmitterName(sub));
    EXPECT_EQ(0, Magic_GetEmitterCount(sub));
    // An index past the sub-emitter count gives a 0 handle, not a failure code.
    EXPECT_EQ(0, Magic_GetEmitter(other, 1));
    EXPECT_EQ(0, Magic_GetParticlesTypeCount(other));
    EXPECT_EQ(1, Magic_GetParticlesTypeCount(sub));
    // A sub-emitter handle cannot be unloaded on its own. It lives and dies with its parent.
    EXPECT_NE(MAGIC_SUCCESS, Magic_UnloadEmitter(sub)); // belongs to its emitter

    Magic_CloseFile(file);
    Magic_UnloadEmitter(emitter);
    Magic_UnloadEmitter(other);
    // Once the parent is unloaded, its sub-emitter handle is stale, and name lookups on it give
    // null.
    EXPECT_EQ(nullptr, Magic_GetEmitterName(sub));
}

TEST(MagicFile, CorruptFrameGivesARecordWithoutData)
{
    const std::vector<char> good = MakePng(8, 4);
    SEmitterDesc emitter = MakeEmitter("fx");
    // The middle frame is not a PNG. It must still take a slot, so the indexes of the frames
    // around it stay 0, 1 and 2.
    emitter.subEmitters[0].types[0].frames = {Frame(good), Frame({'n', 'o', 't', ' ', 'p', 'n', 'g'}),
        Frame(MakePng(2, 2))};
    SEffectDesc effect;
    AddEmitter(effect.root, emitter);
    const HM_EMITTER e = LoadOnly(Build(effect));
    // Texture calls act on the locked type, so a lock is needed first.
    ASSERT_EQ(MAGIC_SUCCESS, Magic_LockParticlesType(Magic_GetEmitter(e, 0), 0));
    ASSERT_EQ(3, Magic_GetTextureCount());
    const MAGIC_TEXTURE* first = Magic_GetTexture(0);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, first->data);
    // The record holds the encoded PNG bytes as stored in the file, not decoded pixels. Width and
    // height are 8 and 4, as passed to MakePng.
    EXPECT_EQ(good.size(), first->length);
    EXPECT_EQ(0, std::memcmp(good.data(), first->data, good.size()));
    EXPECT_EQ(8, first->width);
    EXPECT_EQ(4, first->height);
    const MAGIC_TEXTURE* second = Magic_GetTexture(1);
    ASSERT_NE(nullptr, second);
    // The frame that failed to decode keeps its record but has no data and length 0.
    EXPECT_EQ(nullptr, second->data);
    EXPECT_EQ(0u, second->length);
    ASSERT_NE(nullptr, Magic_GetTexture(2));
    EXPECT_NE(nullptr, Magic_GetTexture(2)->data);
    EXPECT_EQ(nullptr, Magic_GetTexture(3));
    // Indexes outside 0..count-1 give null, and so does a negative one.
    EXPECT_EQ(nullptr, Magic_GetTexture(-1));
    Magic_UnlockParticlesType();
    Magic_UnloadEmitter(e);
}

TEST(MagicEmitter, DuplicateOutlivesItsFileAndKeepsTextureIds)
{
    SEmitterDesc desc = MakeEmitter("fx");
    // The second sub-emitter is a copy of the first with its "dots" type, plus "more". That makes
    // three types in all and gives texture IDs 0, 1 and 2.
    desc.subEmitters.push_back(desc.subEmitters[0]);
    desc.subEmitters[1].name = "second";
    desc.subEmitters[1].types.push_back(MakeType("more"));
    SEffectDesc effect;
    AddEmitter(effect.root, desc);
    std::vector<char> bytes = Build(effect);
    const HM_FILE file = Open(bytes);
    HM_EMITTER original = 0;
    ASSERT_EQ(MAGIC_SUCCESS, Magic_LoadEmitter(file, "fx", &original));

    // Texture IDs as the engine gives them: one per type, in order.
    int id = 0;
    for (int s = 0; s < Magic_GetEmitterCount(original); ++s) {
        const HM_EMITTER sub = Magic_GetEmitter(original, s);
        for (int t = 0; t < Magic_GetParticlesTypeCount(sub); ++t) {
            ASSERT_EQ(MAGIC_SUCCESS, Magic_LockParticlesType(sub, t));
            // A type that has never been given an ID reports -1.
            EXPECT_EQ(-1, Magic_GetTextureID());
            Magic_SetTextureID(id++);
            Magic_UnlockParticlesType();
        }
    }
    // The record pointer is taken under the lock and kept. The test later checks that it still
    // holds data after the file and the original emitter are gone.
    const MAGIC_TEXTURE* record = nullptr;
    ASSERT_EQ(MAGIC_SUCCESS, Magic_LockParticlesType(Magic_GetEmitter(original, 0), 0));
    record = Magic_GetTexture(0);
    Magic_UnlockParticlesType();

    HM_EMITTER copy = 0;
    ASSERT_EQ(MAGIC_SUCCESS, Magic_DuplicateEmitter(original, &copy));
    ASSERT_NE(copy, original);
    Magic_CloseFile(file);
    // The buffer is wiped after closing, so the copy cannot be reading from it.
    bytes.assign(bytes.size(), 0); // the file's memory is gone too

    EXPECT_STREQ("fx", Magic_GetEmitterName(copy));
    ASSERT_EQ(2, Magic_GetEmitterCount(copy));
    // The copy has sub-emitters of its own, not shared handles.
    EXPECT_NE(Magic_GetEmitter(original, 0), Magic_GetEmitter(copy, 0));
    id = 0;
    for (int s = 0; s < 2; ++s) {
        const HM_EMITTER sub = Magic_GetEmitter(copy, s);
        for (int t = 0; t < Magic_GetParticlesTypeCount(sub); ++t) {
            ASSERT_EQ(MAGIC_SUCCESS, Magic_LockParticlesType(sub, t));
            // The IDs set on the original carry over in the same order.
            EXPECT_EQ(id++, Magic_GetTextureID());
            Magic_UnlockParticlesType();
        }
    }
    EXPECT_EQ(3, id);

    // Independent: changing the copy leaves the original alone, and the
    // copy runs after the original is gone.
    Magic_SetScale(copy, 2.0f);
    // The scale starts at 1, and scaling the copy does not change it.
    EXPECT_EQ(1.0f, Magic_GetScale(original));
    Magic_UnloadEmitter(original);
    Magic_Restart(copy);
    // Update returns true while the emitter is still running.
    EXPECT_TRUE(Magic_Update(copy, 100.0));
    EXPECT_FALSE(Snapshot(copy).empty());
    // The frame record handed out for the original still holds its image.
    ASSERT_NE(nullptr, record->data);
    // The record's data still starts with the bytes every PNG begins with.
    EXPECT_EQ(0, std::memcmp(record->data, "\x89PNG", 4));
    Magic_UnloadEmitter(copy);
}

TEST(MagicEmitter, TintReadsBackAsSetWithoutHighBits)
{
    const HM_EMITTER e = LoadOnly(SingleEmitterFile());
    // This packs 10, 20 and 30 into the low, middle and high bytes, giving 0x1E140A.
    const int tint = 10 + 20 * 256 + 30 * 65536;
    ASSERT_EQ(MAGIC_SUCCESS, Magic_SetTint(e, tint));
    EXPECT_EQ(tint, Magic_GetTint(e));
    // The high byte is dropped when the tint is stored, so it reads back as 0x1E140A.
    Magic_SetTint(e, int(0xFF000000u | std::uint32_t(tint)));
    EXPECT_EQ(tint, Magic_GetTint(e));

    // Full strength: the colour becomes the tint, the alpha stays.
    Magic_SetTintStrength(e, 5.0f);
    // The strength is clamped to 1, so 5 reads back as 1.
    EXPECT_EQ(1.0f, Magic_GetTintStrength(e));
    Magic_Restart(e);
    Magic_Update(e, 50.0);
    const std::vector<MAGIC_PARTICLE> particles = Snapshot(e);
    ASSERT_FALSE(particles.empty());
    for (const MAGIC_PARTICLE& p : particles) {
        // The particle colour carries the tint's three bytes in reverse order: 0x1E140A becomes
        // 0x0A141E. This fits a different channel order in the particle record than in the tint
        // value.
        EXPECT_EQ(0x0A141Eu, p.color & 0xFFFFFFu);
        // The top byte is not taken from the tint, so it stays non-zero.
        EXPECT_GT(p.color >> 24, 0u);
    }
    Magic_UnloadEmitter(e);
}

TEST(MagicEmitter, SimulationIsDeterministicForASeed)
{
    auto run = [](const std::vector<char>& bytes, bool random) {
        const HM_EMITTER e = LoadOnly(bytes);
        // When random mode is off, the emitter's seed drives the simulation. When it is on, each
        // run differs.
        Magic_SetRandomMode(e, random);
        Magic_Restart(e);
        Magic_SetEmitterPosition(e, 100.0f, 200.0f);
        for (int i = 0; i < 30; ++i)
            Magic_Update(e, 16.0 + i % 3);
        std::vector<MAGIC_PARTICLE> particles = Snapshot(e);
        // A restart replays the same run.
        Magic_Restart(e);
        for (int i = 0; i < 30; ++i)
            Magic_Update(e, 16.0 + i % 3);
        // A restart reproduces the same particles exactly when random mode is off, and differs
        // when it is on.
        EXPECT_EQ(random, !SameParticles(particles, Snapshot(e)));
        Magic_UnloadEmitter(e);
        return particles;
    };
    const std::vector<MAGIC_PARTICLE> first = run(SingleEmitterFile(7), false);
    ASSERT_GT(first.size(), 10u);
    EXPECT_TRUE(SameParticles(first, run(SingleEmitterFile(7), false)));
    // Only the seed differs between the two files, so the seed alone must change the run.
    EXPECT_FALSE(SameParticles(first, run(SingleEmitterFile(8), false)));
    EXPECT_FALSE(SameParticles(first, run(SingleEmitterFile(7), true)));
}

TEST(MagicEmitter, TimelineModes)
{
    const HM_EMITTER e = LoadOnly(SingleEmitterFile());
    // The baseline emitter does not set a loop mode, and it loads as play-once.
    EXPECT_EQ(MAGIC_LOOP_ONCE, Magic_GetLoopMode(e));

    // Once: emission ends at interval 2, the emitter when its particles die;
    // the position stays at the end.
    Magic_Restart(e);
    int frames = 0;
    while (Magic_Update(e, 20.0) && frames < 1000)
        ++frames;
    // Emission runs to 1000 ms and the last particles live 400..800 ms more. At 20 ms a step that
    // is about (1000 + 400) / 20 - 1 = 69 to (1000 + 800) / 20 + 1 = 91 steps.
    EXPECT_GE(frames, (1000 + 400) / 20 - 1);
    EXPECT_LE(frames, (1000 + 800) / 20 + 1);
    // After the end, the position is held at interval 2 rather than going on.
    EXPECT_DOUBLE_EQ(1000.0, Magic_GetPosition(e));
    EXPECT_TRUE(Snapshot(e).empty());

    // Repeat: wraps to interval 1 and never ends.
    ASSERT_EQ(MAGIC_SUCCESS, Magic_SetLoopMode(e, MAGIC_LOOP_REPEAT));
    // An unknown mode is refused, and repeat mode stays in place.
    EXPECT_NE(MAGIC_SUCCESS, Magic_SetLoopMode(e, 7));
    EXPECT_EQ(MAGIC_LOOP_REPEAT, Magic_GetLoopMode(e));
    Magic_SetInterval1(e, 200.0);
    Magic_Restart(e);
    // A restart puts the position at interval 1, not at 0, and simulates the time before it at
    // once.
    EXPECT_DOUBLE_EQ(200.0, Magic_GetPosition(e));
    EXPECT_FALSE(Snapshot(e).empty()); // simulated up to interval 1
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(Magic_Update(e, 20.0));
    // 50 steps of 20 ms take the position from 200 to 1200. Wrapped over the 800 ms span [200,
    // 1000), that is 200 + (1200 - 200) mod 800 = 400.
    EXPECT_DOUBLE_EQ(400.0, Magic_GetPosition(e)); // 200 + 1000 wrapped over [200, 1000)

    // Moving the timeline reports where it went, also past interval 2;
    // the next update wraps it.
    ASSERT_EQ(MAGIC_SUCCESS, Magic_SetPosition(e, 700.0));
    EXPECT_DOUBLE_EQ(700.0, Magic_GetPosition(e));
    ASSERT_EQ(MAGIC_SUCCESS, Magic_SetPosition(e, 2000.0));
    // Setting the position does not wrap it. Only the next update does.
    EXPECT_DOUBLE_EQ(2000.0, Magic_GetPosition(e));
    EXPECT_FALSE(Snapshot(e).empty());
    Magic_Update(e, 10.0);
    // Worked through: (2010 - 200) mod 800 is 210, so the position becomes 410.
    EXPECT_DOUBLE_EQ(410.0, Magic_GetPosition(e)); // 200 + (2010 - 200) mod 800
    EXPECT_NE(MAGIC_SUCCESS, Magic_SetPosition(e, std::nan("")));

    // Intervals keep their order whichever is set first.
    Magic_SetInterval1(e, 2000.0);
    EXPECT_DOUBLE_EQ(2000.0, Magic_GetInterval2(e));
    Magic_SetInterval2(e, 5000.0);
    EXPECT_DOUBLE_EQ(2000.0, Magic_GetInterval1(e));
    EXPECT_DOUBLE_EQ(5000.0, Magic_GetInterval2(e));

    // Interrupt: no new particles, the end comes when the last one dies.
    Magic_SetInterrupt(e, true);
    EXPECT_TRUE(Magic_IsInterrupt(e));
    frames = 0;
    while (Magic_Update(e, 20.0) && frames < 1000)
        ++frames;
    // No new particles are made, so the end comes within the longest life: 800 / 20 + 1 = 41
    // steps.
    EXPECT_LE(frames, 800 / 20 + 1);

    // Stop clears the particles and reports the end until a restart.
    Magic_SetInterrupt(e, false);
    Magic_Restart(e);
    EXPECT_TRUE(Magic_Update(e, 20.0));
    Magic_Stop(e);
    // After Stop, updates report the end and keep no particles until the next Restart.
    EXPECT_FALSE(Magic_Update(e, 20.0));
    EXPECT_TRUE(Snapshot(e).empty());
    Magic_Restart(e);
    EXPECT_TRUE(Magic_Update(e, 20.0));
    Magic_UnloadEmitter(e);
}

TEST(MagicEmitter, PositionModeMovesLiveParticles)
{
    for (bool together : {false, true}) {
        const HM_EMITTER e = LoadOnly(SingleEmitterFile());
        // In "together" mode, live particles move with the emitter. Otherwise, only new particles
        // start at the new place.
        Magic_SetEmitterPositionMode(e, together);
        EXPECT_EQ(together, Magic_GetEmitterPositionMode(e));
        Magic_Restart(e);
        Magic_Update(e, 100.0);
        const std::vector<MAGIC_PARTICLE> before = Snapshot(e);
        ASSERT_FALSE(before.empty());
        // There is no update after the move, so any shift must happen in the set call itself.
        Magic_SetEmitterPosition(e, 50.0f, -30.0f);
        const std::vector<MAGIC_PARTICLE> after = Snapshot(e);
        ASSERT_EQ(before.size(), after.size());
        for (std::size_t i = 0; i < before.size(); ++i) {
            EXPECT_FLOAT_EQ(before[i].x + (together ? 50.0f : 0.0f), after[i].x);
            EXPECT_FLOAT_EQ(before[i].y + (together ? -30.0f : 0.0f), after[i].y);
        }
        Magic_UnloadEmitter(e);
    }
}

// Angles count counter-clockwise on screen with y down: a type aimed at 90
// degrees rises (towards -y); turning the emitter by 90 sends it left.
TEST(MagicEmitter, EmissionFollowsTheDirection)
{
    SEmitterDesc desc = MakeEmitter("fx");
    SParticleTypeDesc& type = desc.subEmitters[0].types[0];
    // With no spread, no gravity and one fixed speed, every particle moves along one straight line
    // from the emitter. Any sideways offset then means a wrong direction.
    type.spread = 0.0f;
    type.gravityY = 0.0f;
    type.speedMin = type.speedMax = 100.0f;
    SEffectDesc effect;
    AddEmitter(effect.root, desc);
    const std::vector<char> bytes = Build(effect);
    for (float direction : {0.0f, 90.0f}) {
        const HM_EMITTER e = LoadOnly(bytes);
        Magic_SetEmitterPosition(e, 50.0f, 50.0f);
        Magic_SetEmitterDirection(e, direction);
        Magic_Restart(e);
        Magic_Update(e, 200.0);
        const std::vector<MAGIC_PARTICLE> particles = Snapshot(e);
        ASSERT_FALSE(particles.empty());
        for (const MAGIC_PARTICLE& p : particles) {
            // At direction 0, distance along the line is measured upward (50 - y). At 90 it is
            // measured to the left (50 - x). Across is the offset on the other axis, which must
            // stay near 0.
            const float along = direction == 0.0f ? 50.0f - p.y : 50.0f - p.x;
            const float across = direction == 0.0f ? p.x - 50.0f : p.y - 50.0f;
            EXPECT_GT(along, 0.0f);
            EXPECT_NEAR(0.0f, across, 1e-3f);
        }
        Magic_UnloadEmitter(e);
    }
}

TEST(MagicEmitter, DirectionModeTurnsLiveParticles)
{
    for (bool together : {false, true}) {
        const HM_EMITTER e = LoadOnly(SingleEmitterFile());
        Magic_SetEmitterDirectionMode(e, together);
        EXPECT_EQ(together, Magic_GetEmitterDirectionMode(e));
        Magic_SetEmitterPosition(e, 10.0f, 20.0f);
        Magic_Restart(e);
        Magic_Update(e, 100.0);
        const std::vector<MAGIC_PARTICLE> before = Snapshot(e);
        ASSERT_FALSE(before.empty());
        Magic_SetEmitterDirection(e, 90.0f);
        const std::vector<MAGIC_PARTICLE> after = Snapshot(e);
        ASSERT_EQ(before.size(), after.size());
        for (std::size_t i = 0; i < before.size(); ++i) {
            // A quarter turn counter-clockwise on screen, y down, around
            // the emitter: (dx, dy) becomes (dy, -dx).
            const float dx = before[i].x - 10.0f, dy = before[i].y - 20.0f;
            // Example: a particle at dx = 3, dy = -4 from the emitter moves to (10 - 4, 20 - 3) =
            // (6, 17) when particles turn with the emitter.
            EXPECT_NEAR(together ? 10.0f + dy : before[i].x, after[i].x, 1e-3f);
            EXPECT_NEAR(together ? 20.0f - dx : before[i].y, after[i].y, 1e-3f);
            // Particles that turn with the emitter also gain 90 degrees on their own angle.
            // Otherwise the angle is left as it was.
            EXPECT_NEAR(before[i].angle + (together ? 90.0f : 0.0f), after[i].angle, 1e-3f);
        }
        Magic_UnloadEmitter(e);
    }
}

TEST(MagicParticles, RectangleFollowsSizeAngleAndFrameShape)
{
    // The particle is at (100, 50) with 20 as its third field, angle 0 and frame 0. The expected
    // square, 20 wide and centred on that point, shows the third field is the full side length.
    MAGIC_PARTICLE p{100.0f, 50.0f, 20.0f, 0.0f, 0xFFFFFFFFu, 0};
    // Without a frame record, the frame is treated as square.
    const MAGIC_PARTICLE_VERTEXES* v = Magic_GetParticleRectangle(&p, nullptr);
    ASSERT_NE(nullptr, v);
    const float square[8] = {90, 40, 110, 40, 110, 60, 90, 60};
    // The comparison reads the result as eight floats: top-left, top-right, bottom-right,
    // bottom-left, each as x then y.
    EXPECT_EQ(0, std::memcmp(square, v, sizeof(square)));

    // A 2:1 frame turned 90 degrees counter-clockwise (y down): its long
    // side stands upright.
    MAGIC_TEXTURE wide{0, nullptr, 8, 4};
    p.angle = 90.0f;
    v = Magic_GetParticleRectangle(&p, &wide);
    // With no turn, the long side spans 20 and the short side 10, so the top-left corner is at
    // (90, 45). Turned about (100, 50), its offset (-10, -5) becomes (-5, 10), giving (95, 60).
    // The top-right corner at (110, 45) likewise goes to (95, 40).
    EXPECT_NEAR(95.0f, v->x1, 1e-4f); // top-left corner went to the bottom-left
    EXPECT_NEAR(60.0f, v->y1, 1e-4f);
    EXPECT_NEAR(95.0f, v->x2, 1e-4f);
    EXPECT_NEAR(40.0f, v->y2, 1e-4f);
    // A null particle gives null, even with a frame record.
    EXPECT_EQ(nullptr, Magic_GetParticleRectangle(nullptr, &wide));
}

TEST(MagicParticles, OneTypeIsLockedAtATime)
{
    SEmitterDesc desc = MakeEmitter("fx");
    desc.subEmitters[0].types.push_back(MakeType("additive"));
    // The second type is marked intensive and given a second frame, so the checks below can tell
    // which type is locked.
    desc.subEmitters[0].types[1].intensive = true;
    desc.subEmitters[0].types[1].frames.push_back(Frame(MakePng(2, 2)));
    SEffectDesc effect;
    AddEmitter(effect.root, desc);
    const HM_EMITTER e = LoadOnly(Build(effect));
    const HM_EMITTER sub = Magic_GetEmitter(e, 0);
    Magic_Restart(e);
    Magic_Update(e, 100.0);

    // Nothing locked: the type calls give nothing.
    EXPECT_EQ(0, Magic_GetTextureCount());
    // With no lock, ID reads give -1, and setting an ID or unlocking is refused.
    EXPECT_EQ(-1, Magic_GetTextureID());
    EXPECT_NE(MAGIC_SUCCESS, Magic_SetTextureID(3));
    EXPECT_FALSE(Magic_IsIntensive());
    EXPECT_EQ(nullptr, Magic_GetNextParticle());
    EXPECT_EQ(nullptr, Magic_GetTexture(0));
    EXPECT_NE(MAGIC_SUCCESS, Magic_UnlockParticlesType());

    ASSERT_EQ(MAGIC_SUCCESS, Magic_LockParticlesType(sub, 0));
    // A second lock fails while one is held, even on another type of the same sub-emitter. The
    // held lock stays on type 0.
    EXPECT_NE(MAGIC_SUCCESS, Magic_LockParticlesType(sub, 1)); // the first lock holds
    EXPECT_FALSE(Magic_IsIntensive());
    EXPECT_EQ(1, Magic_GetTextureCount());
    ASSERT_EQ(MAGIC_SUCCESS, Magic_UnlockParticlesType());

    ASSERT_EQ(MAGIC_SUCCESS, Magic_LockParticlesType(sub, 1));
    EXPECT_TRUE(Magic_IsIntensive());
    EXPECT_EQ(2, Magic_GetTextureCount());
    std::size_t count = 0;
    while (const MAGIC_PARTICLE* p = Magic_GetNextParticle()) {
        EXPECT_GE(p->frame, 0);
        // Frame indexes stay within the locked type's two frames.
        EXPECT_LT(p->frame, 2);
        ++count;
    }
    EXPECT_GT(count, 0u);
    // After the end, the iterator keeps returning null.
    EXPECT_EQ(nullptr, Magic_GetNextParticle());
    Magic_UnlockParticlesType();

    // Bad targets: an emitter's own (it has no types), an index out of
    // range, a handle that is not an emitter.
    EXPECT_NE(MAGIC_SUCCESS, Magic_LockParticlesType(e, 0));
    EXPECT_NE(MAGIC_SUCCESS, Magic_LockParticlesType(sub, 2));
    EXPECT_NE(MAGIC_SUCCESS, Magic_LockParticlesType(sub, -1));
    EXPECT_NE(MAGIC_SUCCESS, Magic_LockParticlesType(0, 0));

    // Unloading the emitter of the locked type ends the lock.
    ASSERT_EQ(MAGIC_SUCCESS, Magic_LockParticlesType(sub, 0));
    // Unloading drops the held lock. Afterwards there are no textures, and nothing is left to
    // unlock.
    Magic_UnloadEmitter(e);
    EXPECT_EQ(0, Magic_GetTextureCount());
    EXPECT_NE(MAGIC_SUCCESS, Magic_UnlockParticlesType());
}

// The sample game's effects, as built by tools/build-effects.sh: each opens,
// has its emitter at the root and shows particles whose frames decode.
TEST(MagicSamples, SampleEffectsLoadAndRun)
{
    // The assets folder is found relative to this source file's own path.
    const std::filesystem::path folder = std::filesystem::path(__FILE__).parent_path()
        / "../../samples/Assets/Particles";
    for (const char* name : {"sparkle", "smoke", "fire"}) {
        SCOPED_TRACE(name);
        std::ifstream in(folder / (std::string(name) + ".ptc"), std::ios::binary);
        ASSERT_TRUE(in.good());
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Each file's emitter has the same name as the file and sits at the root.
        const HM_EMITTER e = LoadOnly(bytes, name);
        ASSERT_NE(0, e);
        Magic_Restart(e);
        for (int i = 0; i < 30; ++i)
            ASSERT_TRUE(Magic_Update(e, 16.0));
        std::size_t particles = 0;
        for (int s = 0; s < Magic_GetEmitterCount(e); ++s) {
            const HM_EMITTER sub = Magic_GetEmitter(e, s);
            for (int t = 0; t < Magic_GetParticlesTypeCount(sub); ++t) {
                ASSERT_EQ(MAGIC_SUCCESS, Magic_LockParticlesType(sub, t));
                const int frames = Magic_GetTextureCount();
                EXPECT_GT(frames, 0);
                for (int f = 0; f < frames; ++f)
                    EXPECT_NE(nullptr, Magic_GetTexture(f)->data);
                while (const MAGIC_PARTICLE* p = Magic_GetNextParticle()) {
                    EXPECT_LT(p->frame, frames);
                    ++particles;
                }
                Magic_UnlockParticlesType();
            }
        }
        EXPECT_GT(particles, 0u);
        Magic_UnloadEmitter(e);
    }
}

TEST(MagicEmitter, StaleHandlesAreRefused)
{
    const HM_EMITTER e = LoadOnly(SingleEmitterFile());
    Magic_UnloadEmitter(e);
    HM_EMITTER copy = 0;
    // The unloaded handle is refused for duplication and gives false from update.
    EXPECT_NE(MAGIC_SUCCESS, Magic_DuplicateEmitter(e, &copy));
    EXPECT_FALSE(Magic_Update(e, 10.0));
    EXPECT_NE(MAGIC_SUCCESS, Magic_UnloadEmitter(e));
    // An emitter handle, now stale, is refused where a file handle is expected.
    EXPECT_NE(MAGIC_SUCCESS, Magic_SetCurrentFolder(e, ""));
    MAGIC_FIND_DATA find;
    // Handle 0 gives no listing.
    EXPECT_EQ(nullptr, Magic_FindFirst(0, &find, MAGIC_FIND_ALL));
}

} // namespace
