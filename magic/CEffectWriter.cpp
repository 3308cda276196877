/*
 * Serializes an SEffectDesc into the layout CEffectReader parses: a 16-byte header followed by
 * nested tagged chunks, all little-endian. Write emits the header with zero length and zero CRC,
 * recurses through folders, emitters, sub-emitters and particle types, then patches the length and
 * the body's CRC in place. Every chunk's size field is written as zero by BeginChunk and filled in
 * by EndChunk once its contents, nested chunks included, are in m_out.
 */
#include "magic/CEffectWriter.h"

#include "magic/CEffectReader.h"
#include "magic/Crc32.h"

#include <bit>

namespace magic {

std::vector<char> CEffectWriter::Write(const SEffectDesc& effect)
{
    m_out.clear();
    for (char c : kSignature)
        m_out.push_back(c);
    PutU16(kVersion);
    PutU16(0); // flags
    PutU32(0); // length, patched below
    PutU32(0); // CRC-32, patched below
    WriteFolder(effect.root);
    // The length covers the whole file, header included, which is what Read compares against the
    // buffer size.
    PatchU32(8, std::uint32_t(m_out.size()));
    const auto* body = reinterpret_cast<const unsigned char*>(m_out.data()) + CEffectReader::kHeaderSize;
    // The CRC is taken last, after every size field below it has been patched, so it covers the
    // final bytes.
    PatchU32(12, Crc32(body, m_out.size() - CEffectReader::kHeaderSize));
    // m_out is left moved-from; the next Write clears it before use.
    return std::move(m_out);
}

void CEffectWriter::WriteFolder(const SFolderDesc& folder)
{
    const std::size_t chunk = BeginChunk(kTagFolder);
    PutName(folder.name);
    // Children go out in entries order, so reading the file back restores the same interleaving of
    // folders and emitters. at() throws if an entry points past its list.
    for (const SFolderDesc::SEntry& entry : folder.entries) {
        if (entry.emitter)
            WriteEmitter(folder.emitters.at(entry.index));
        else
            WriteFolder(folder.folders.at(entry.index));
    }
    EndChunk(chunk);
}

void CEffectWriter::WriteEmitter(const SEmitterDesc& e)
{
    const std::size_t chunk = BeginChunk(kTagEmitter);
    PutName(e.name);
    PutU32(e.seed);
    PutF64(e.interval1);
    PutF64(e.interval2);
    PutU32(std::bit_cast<std::uint32_t>(e.loopMode));
    // A bool becomes 0 or 1, the only flag bytes ReadBool accepts.
    PutU8(e.randomMode);
    PutU8(e.interrupt);
    PutU8(e.positionMode);
    PutU8(e.directionMode);
    PutU32(std::bit_cast<std::uint32_t>(e.colorMode));
    PutU32(e.tint);
    PutF32(e.tintStrength);
    PutF32(e.scale);
    PutF32(e.direction);
    for (const SSubEmitterDesc& sub : e.subEmitters)
        WriteSubEmitter(sub);
    EndChunk(chunk);
}

void CEffectWriter::WriteSubEmitter(const SSubEmitterDesc& sub)
{
    const std::size_t chunk = BeginChunk(kTagSubEmitter);
    PutName(sub.name);
    PutF32(sub.offsetX);
    PutF32(sub.offsetY);
    for (const SParticleTypeDesc& type : sub.types)
        WriteParticleType(type);
    EndChunk(chunk);
}

void CEffectWriter::WriteParticleType(const SParticleTypeDesc& t)
{
    const std::size_t chunk = BeginChunk(kTagParticleType);
    PutName(t.name);
    PutU32(t.maxParticles);
    // This list must keep ReadParticleType's field order, because the file has no field tags.
    for (float v : {t.rate, t.lifeMin, t.lifeMax, t.speedMin, t.speedMax, t.direction, t.spread, t.gravityX, t.gravityY,
             t.areaWidth, t.areaHeight, t.sizeMin, t.sizeMax, t.sizeEnd, t.angleMin, t.angleMax, t.spinMin, t.spinMax})
        PutF32(v);
    PutU8(t.intensive);
    PutU8(t.animate);
    // The reserved word; the reader refuses anything but zero.
    PutU16(0);
    PutU32(std::uint32_t(t.colors.size()));
    for (const SColorKey& key : t.colors) {
        PutF32(key.t);
        PutU32(key.argb);
    }
    for (const auto& frame : t.frames) {
        const std::size_t frameChunk = BeginChunk(kTagFrame);
        m_out.insert(m_out.end(), frame->GetBytes().begin(), frame->GetBytes().end());
        EndChunk(frameChunk);
    }
    EndChunk(chunk);
}

std::size_t CEffectWriter::BeginChunk(std::uint32_t tag)
{
    PutU32(tag);
    const std::size_t sizeAt = m_out.size();
    PutU32(0);
    return sizeAt;
}

void CEffectWriter::EndChunk(std::size_t sizeAt)
{
    // The size counts the bytes after the size field, so a folder with an empty name and no
    // children gets 4, just its name's length word.
    PatchU32(sizeAt, std::uint32_t(m_out.size() - sizeAt - 4));
}

void CEffectWriter::PutU8(std::uint8_t value)
{
    m_out.push_back(char(value));
}

void CEffectWriter::PutU16(std::uint16_t value)
{
    PutU8(std::uint8_t(value & 0xFF));
    PutU8(std::uint8_t(value >> 8));
}

void CEffectWriter::PutU32(std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        PutU8(std::uint8_t(value >> (8 * i)));
}

void CEffectWriter::PutF32(float value)
{
    PutU32(std::bit_cast<std::uint32_t>(value));
}

void CEffectWriter::PutF64(double value)
{
    const auto bits = std::bit_cast<std::uint64_t>(value);
    // Low word first, then high, which ReadF64 reassembles.
    PutU32(std::uint32_t(bits));
    PutU32(std::uint32_t(bits >> 32));
}

void CEffectWriter::PutName(const std::string& name)
{
    PutU32(std::uint32_t(name.size()));
    m_out.insert(m_out.end(), name.begin(), name.end());
}

void CEffectWriter::PatchU32(std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        m_out[at + i] = char(std::uint8_t(value >> (8 * i)));
}

} // namespace magic
