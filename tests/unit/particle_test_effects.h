#pragma once
// Effect files for the particle tests, built in memory with the particle
// library's own writer, and small helpers around them.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/CMemoryStream.h"
#include "magic/CEffectWriter.h"
#include "support/RenderTestUtil.h"

namespace particletest {

using namespace magic;

// A PNG of one colour.
inline std::vector<char> Png(int width, int height, u32 argb)
{
    const std::string png = rendertest::EncodePng(width, height,
        std::vector<u32>(static_cast<size_t>(width * height), argb));
    return std::vector<char>(png.begin(), png.end());
}

// A PNG whose signature and header are sound but whose image data is
// missing: the library keeps it, the image decoder refuses it.
inline std::vector<char> HeaderOnlyPng()
{
    std::vector<char> png = Png(4, 4, 0xFFFFFFFF);
    png.resize(8 + 25); // signature and IHDR chunk
    return png;
}

inline std::shared_ptr<const CFrame> Frame(std::vector<char> bytes)
{
    return std::make_shared<const CFrame>(std::move(bytes));
}

// A particle type that keeps about 50 particles alive at a time.
inline SParticleTypeDesc Type(const std::string& name, bool intensive = false)
{
    SParticleTypeDesc type;
    type.name = name;
    type.maxParticles = 500;
    type.rate = 100.0f;
    type.lifeMin = 400.0f;
    type.lifeMax = 600.0f;
    type.speedMin = 20.0f;
    type.speedMax = 40.0f;
    type.spread = 360.0f;
    type.sizeMin = 8.0f;
    type.sizeMax = 8.0f;
    type.intensive = intensive;
    type.colors = {{0.0f, 0xFFFFFFFFu}, {1.0f, 0xFFFFFFFFu}};
    type.frames = {Frame(Png(4, 4, 0xFFFFFFFF))};
    return type;
}

// An emitter with one sub-emitter holding the given types; it is under
// way from the start (interval 1) and repeats.
inline SEmitterDesc Emitter(const std::string& name, std::vector<SParticleTypeDesc> types = {Type("dots")})
{
    SEmitterDesc emitter;
    emitter.name = name;
    emitter.seed = 11;
    emitter.interval1 = 500.0;
    emitter.interval2 = 2000.0;
    emitter.loopMode = 1;
    SSubEmitterDesc sub;
    sub.name = name + "_sub";
    sub.types = std::move(types);
    emitter.subEmitters.push_back(std::move(sub));
    return emitter;
}

inline void AddEmitter(SFolderDesc& folder, SEmitterDesc emitter)
{
    folder.entries.push_back({true, static_cast<std::uint32_t>(folder.emitters.size())});
    folder.emitters.push_back(std::move(emitter));
}

inline SFolderDesc& AddFolder(SFolderDesc& folder, const std::string& name)
{
    folder.entries.push_back({false, static_cast<std::uint32_t>(folder.folders.size())});
    folder.folders.emplace_back();
    folder.folders.back().name = name;
    return folder.folders.back();
}

inline std::string Build(const SEffectDesc& effect)
{
    const std::vector<char> bytes = CEffectWriter().Write(effect);
    return std::string(bytes.begin(), bytes.end());
}

// The whole file in a memory stream of its own, as the resource manager
// hands it over.
inline std::unique_ptr<CMemoryStream> Stream(const std::string& bytes)
{
    return std::make_unique<CMemoryStream>(bytes.data(), static_cast<u32>(bytes.size()), 64);
}

} // namespace particletest
