// Particle-effect resources: any bytes either load as an effect whose
// emitters, duplicates and frame textures hold together, or are refused
// with nothing left behind. Frames are decoded into textures on the
// simulated platform's recording device. Each input is tried as it is and
// once more with the file's length and checksum made to fit, so that
// mutations reach the folders, emitters and frames behind the header.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/CConfigMan.h"
#include "core/CMemoryStream.h"
#include "magic/Crc32.h"
#include "render/CMagicEmitter.h"
#include "render/CMagicFile.h"
#include "render/CMagicParticleSystem.h"
#include "render/CMagicParticleTypes.h"
#include "render/CRenderer.h"
#include "tests/fuzz/support/FuzzSupport.h"

namespace {
bool StartRenderer()
{
    return fuzz::StartRenderer("particle_effect_fuzz");
}

// Reads every particle of every type of the emitter's sub-emitters the way
// the particle-system draw does, looking each frame up in the file's lists.
void Walk(CMagicEmitter& emitter, const CMagicFile& file)
{
    for (const auto& child : emitter.GetChildren()) {
        CMagicParticleTypes& types = child->GetParticleTypes();
        for (int t = types.GetCount() - 1; t >= 0; --t) {
            CMagicParticleType* type = types.Lock(t);
            if (type == nullptr)
                __builtin_trap(); // nothing else holds a lock
            const CMagicFile::TextureList* list = file.GetTextureList(type->GetTextureID());
            if (list == nullptr || list->size() != static_cast<size_t>(type->GetTextureCount()))
                __builtin_trap();
            for (CMagicParticle* p = &type->GetFirstParticle(); p->IsValid(); p = &p->Next()) {
                const i32 frame = p->GetFrame();
                if (frame < 0 || static_cast<size_t>(frame) >= list->size() || !(*list)[static_cast<size_t>(frame)])
                    continue;
                const MagicTexturePair& pair = *(*list)[static_cast<size_t>(frame)];
                if (pair.record != type->GetTexture(frame) || p->GetRectangle(pair.record) == nullptr)
                    __builtin_trap();
            }
            types.Unlock();
        }
    }
}

void Exercise(const char* data, size_t size)
{
    CMemoryStream stream(data, static_cast<u32>(size), 1024);
    CMagicParticleSystem resource("fuzz");
    if (!resource.Load(&stream)) {
        if (resource.IsLoaded() || resource.GetFile() != nullptr || !resource.GetEmitters().empty())
            __builtin_trap();
        return;
    }
    const CMagicFile& file = *resource.GetFile();
    for (const auto& list : file.GetTextureLists()) {
        for (const auto& pair : *list) {
            if (pair && (pair->record == nullptr || !g_pRenderer->IsTextureRegistered(pair->texture.get())))
                __builtin_trap();
        }
    }

    std::vector<std::unique_ptr<CMagicEmitter>> copies;
    for (CMagicEmitter* emitter : resource.GetEmitters()) {
        if (resource.FindEmitter(emitter->GetName()) == nullptr)
            __builtin_trap();
        if (std::unique_ptr<CMagicEmitter> copy = emitter->Duplicate())
            copies.push_back(std::move(copy));
    }
    for (const auto& copy : copies) {
        copy->SetEmitterPosition(100.0f, -50.0f);
        copy->Restart();
        copy->Update(16.0);
        copy->SetEmitterDirection(45.0f);
        copy->Update(50.0);
        Walk(*copy, file);
    }
    copies.clear();
    resource.Clear();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = StartRenderer();
    if (!started)
        __builtin_trap();
    if (size > (1u << 22))
        return 0;
    Exercise(reinterpret_cast<const char*>(data), size);
    if (size >= 16) {
        std::vector<char> fixed(data, data + size);
        const auto put = [&](size_t at, std::uint32_t value) {
            for (int i = 0; i < 4; ++i)
                fixed[at + static_cast<size_t>(i)] = static_cast<char>(static_cast<std::uint8_t>(value >> (8 * i)));
        };
        put(8, static_cast<std::uint32_t>(size));
        put(12, magic::Crc32(data + 16, size - 16));
        Exercise(fixed.data(), fixed.size());
    }
    return 0;
}
