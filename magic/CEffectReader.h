#pragma once
// Reads an effect file (FORMAT.md) from memory into its plain description,
// checking every length, count and value. Never reads past the length the
// file declares, nor past the buffer's size when that is known.
#include "magic/EffectData.h"

#include <cstddef>
#include <string>

namespace magic {

class CEffectReader {
public:
    static constexpr std::size_t kUnknownSize = static_cast<std::size_t>(-1);
    static constexpr std::size_t kHeaderSize = 16;

    // `size` is the buffer's size, or kUnknownSize when only the file's own
    // length can be trusted. On failure `out` is unspecified and
    // GetError() tells why.
    bool Read(const char* data, std::size_t size, SEffectDesc& out);
    const std::string& GetError() const { return m_error; }

private:
    bool Fail(const std::string& error);
    bool ReadFolder(std::size_t end, SFolderDesc& folder, int depth);
    bool ReadEmitter(std::size_t end, SEmitterDesc& emitter);
    bool ReadSubEmitter(std::size_t end, SSubEmitterDesc& sub);
    bool ReadParticleType(std::size_t end, SParticleTypeDesc& type);
    bool ReadChunkHeader(std::size_t end, std::uint32_t& tag, std::size_t& chunkEnd);
    bool ReadName(std::size_t end, std::string& name);
    bool ReadU8(std::size_t end, std::uint8_t& value);
    bool ReadU16(std::size_t end, std::uint16_t& value);
    bool ReadU32(std::size_t end, std::uint32_t& value);
    bool ReadI32(std::size_t end, std::int32_t& value);
    bool ReadF32(std::size_t end, float& value);
    bool ReadF64(std::size_t end, double& value);
    bool ReadBool(std::size_t end, bool& value);
    bool ReadFloat(std::size_t end, float& value, float low, float high, const char* what);

    const unsigned char* m_data = nullptr;
    std::size_t m_pos = 0;
    std::uint64_t m_particles = 0; // pool sizes so far, against kMaxParticlesPerFile
    std::string m_error;
};

// Chunk tags as the four bytes appear in the file.
constexpr std::uint32_t MakeTag(char a, char b, char c, char d)
{
    return std::uint32_t(std::uint8_t(a)) | (std::uint32_t(std::uint8_t(b)) << 8)
        | (std::uint32_t(std::uint8_t(c)) << 16) | (std::uint32_t(std::uint8_t(d)) << 24);
}
constexpr std::uint32_t kTagFolder = MakeTag('F', 'O', 'L', 'D');
constexpr std::uint32_t kTagEmitter = MakeTag('E', 'M', 'I', 'T');
constexpr std::uint32_t kTagSubEmitter = MakeTag('S', 'U', 'B', 'E');
constexpr std::uint32_t kTagParticleType = MakeTag('P', 'T', 'Y', 'P');
constexpr std::uint32_t kTagFrame = MakeTag('F', 'R', 'A', 'M');
constexpr char kSignature[4] = {'Q', 'P', 'T', 'C'};
constexpr std::uint16_t kVersion = 1;

} // namespace magic
