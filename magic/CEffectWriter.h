#pragma once
// Writes an effect description as an effect file (FORMAT.md). The writer
// stores what it is given; CEffectReader is the judge of validity, so a
// tool reads its output back before keeping it.
#include "magic/EffectData.h"

#include <vector>

namespace magic {

class CEffectWriter {
public:
    std::vector<char> Write(const SEffectDesc& effect);

private:
    void WriteFolder(const SFolderDesc& folder);
    void WriteEmitter(const SEmitterDesc& emitter);
    void WriteSubEmitter(const SSubEmitterDesc& sub);
    void WriteParticleType(const SParticleTypeDesc& type);
    std::size_t BeginChunk(std::uint32_t tag);
    void EndChunk(std::size_t start);
    void PutU8(std::uint8_t value);
    void PutU16(std::uint16_t value);
    void PutU32(std::uint32_t value);
    void PutF32(float value);
    void PutF64(double value);
    void PutName(const std::string& name);
    void PatchU32(std::size_t at, std::uint32_t value);

    std::vector<char> m_out;
};

} // namespace magic
