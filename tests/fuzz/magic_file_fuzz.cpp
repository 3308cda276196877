// Fuzz target: effect files opened from memory, then used the way the
// engine uses them (folder walk, emitters, duplicates, textures, update,
// particle read-out).
#include "magic/Crc32.h"
#include "magic/magic.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

// Declared volatile so the compiler must perform every store, which keeps the texture-byte and
// particle reads that feed it.
volatile unsigned g_sink = 0;

// Collects the emitters of the folder at path and of every folder below it into emitters,
// recursing once per sub-folder found. Folders deeper than 64 levels, or paths the library
// refuses, are skipped.
void Walk(HM_FILE file, const char* path, std::vector<HM_EMITTER>& emitters, int depth)
{
    if (depth > 64 || Magic_SetCurrentFolder(file, path) != MAGIC_SUCCESS)
        return;
    MAGIC_FIND_DATA find;
    for (const char* name = Magic_FindFirst(file, &find, MAGIC_FIND_ALL); name; name = Magic_FindNext(file, &find)) {
        // The name is copied because the recursive Walk runs its own FindFirst/FindNext on the
        // same file before this loop calls FindNext again.
        const std::string copy = name;
        if (find.emitter) {
            HM_EMITTER emitter = 0;
            if (Magic_LoadEmitter(file, copy.c_str(), &emitter) == MAGIC_SUCCESS)
                emitters.push_back(emitter);
        } else {
            Walk(file, copy.c_str(), emitters, depth + 1);
        }
    }
    // Steps back to the parent so the caller's loop keeps finding entries in its own folder.
    Magic_SetCurrentFolder(file, "..");
}

// Locks each particle type of each sub-emitter in turn and reads its textures and live particles.
// setIds is true only on the first pass, made while the file is still open.
void ReadTypes(HM_EMITTER emitter, bool setIds)
{
    for (int s = 0; s < Magic_GetEmitterCount(emitter); ++s) {
        const HM_EMITTER sub = Magic_GetEmitter(emitter, s);
        for (int t = 0; t < Magic_GetParticlesTypeCount(sub); ++t) {
            if (Magic_LockParticlesType(sub, t) != MAGIC_SUCCESS)
                continue;
            if (setIds)
                Magic_SetTextureID(t);
            for (int i = 0; i < Magic_GetTextureCount(); ++i) {
                const MAGIC_TEXTURE* texture = Magic_GetTexture(i);
                // Null data or zero length is skipped. Otherwise only the first and last bytes are
                // read, so the declared length is checked at both ends.
                if (texture != nullptr && texture->data != nullptr && texture->length > 0)
                    g_sink = g_sink + std::uint8_t(texture->data[0]) + std::uint8_t(texture->data[texture->length - 1]);
            }
            // The loop ends when the library returns null for the locked type.
            while (const MAGIC_PARTICLE* p = Magic_GetNextParticle()) {
                const MAGIC_PARTICLE_VERTEXES* v = Magic_GetParticleRectangle(p, Magic_GetTexture(p->frame));
                g_sink = g_sink + p->color + unsigned(p->frame) + (v != nullptr && v->x3 > v->x1 ? 1u : 0u);
            }
            // Each successful lock is undone before the next type is locked; skipped types were
            // never locked.
            Magic_UnlockParticlesType();
        }
    }
}

// Uses the emitters after Magic_CloseFile, so they must not depend on the open file. Each
// duplicate is also driven after its original is unloaded, so it must stand on its own.
void Exercise(const char* data, std::size_t size)
{
    HM_FILE file = 0;
    if (Magic_OpenFileInMemory(data, std::uint32_t(size), &file) != MAGIC_SUCCESS)
        return;
    std::vector<HM_EMITTER> emitters;
    Walk(file, "", emitters, 0);
    for (HM_EMITTER emitter : emitters)
        ReadTypes(emitter, true);
    Magic_CloseFile(file);

    for (HM_EMITTER emitter : emitters) {
        HM_EMITTER copy = 0;
        if (Magic_DuplicateEmitter(emitter, &copy) != MAGIC_SUCCESS)
            continue;
        Magic_UnloadEmitter(emitter);
        Magic_SetEmitterPosition(copy, 100.0f, 50.0f);
        Magic_Restart(copy);
        for (int i = 0; i < 4; ++i) {
            Magic_Update(copy, 16.0);
            Magic_SetEmitterDirection(copy, float(i * 30));
        }
        ReadTypes(copy, false);
        // Jumps the copy to 250 and then updates by 100, so particles are read after a seek as
        // well as after small steps.
        Magic_SetPosition(copy, 250.0);
        Magic_Update(copy, 100.0);
        ReadTypes(copy, false);
        Magic_UnloadEmitter(copy);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The size is passed on as a 32-bit count, so longer inputs are refused rather than truncated.
    if (size > std::numeric_limits<std::uint32_t>::max())
        return 0;
    // The input as it is (the header and checksum checks)...
    Exercise(reinterpret_cast<const char*>(data), size);
    // ...and with its length and checksum made to fit, so that mutations
    // reach the structure behind them.
    if (size >= 16) {
        std::vector<char> fixed(data, data + size);
        // Writes value little-endian at offset at; for example, put(8, 300) stores 0x2C 0x01 0x00
        // 0x00 at bytes 8 to 11.
        const auto put = [&](std::size_t at, std::uint32_t value) {
            for (int i = 0; i < 4; ++i)
                fixed[at + std::size_t(i)] = char(std::uint8_t(value >> (8 * i)));
        };
        put(8, std::uint32_t(size));
        // The length goes at offset 8 and the CRC-32 of every byte from offset 16 on goes at
        // offset 12.
        put(12, magic::Crc32(data + 16, size - 16));
        Exercise(fixed.data(), fixed.size());
    }
    return 0;
}
