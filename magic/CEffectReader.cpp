/*
 * Parses an effect file from memory into an SEffectDesc by recursive descent over nested tagged
 * chunks. Read checks the 16-byte header, the declared length and the CRC-32, then hands the root
 * FOLD chunk to ReadFolder. ReadFolder reads subfolders and EMIT chunks; ReadEmitter,
 * ReadSubEmitter and ReadParticleType carry on down to FRAM chunks. Each reader takes the end
 * offset of its enclosing chunk and advances the shared cursor m_pos, and the primitive readers
 * refuse to pass that end. The first error is kept, and the emitter and particle-type readers put
 * their names in front of it on the way out.
 */
#include "magic/CEffectReader.h"

#include "magic/Crc32.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace magic {

namespace {

    constexpr float kMaxMagnitude = 1.0e6f;

    std::uint32_t LoadU32(const unsigned char* p)
    {
        // Little-endian: the bytes 01 02 00 00 give 0x0201, which is 513.
        return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16)
            | (std::uint32_t(p[3]) << 24);
    }

    // For error messages only: kTagFolder prints as "FOLD", and any byte outside printable ASCII
    // prints as '?'.
    std::string TagText(std::uint32_t tag)
    {
        std::string text;
        for (int i = 0; i < 4; ++i) {
            const char c = char((tag >> (8 * i)) & 0xFF);
            text += (c >= 0x20 && c < 0x7F) ? c : '?';
        }
        return text;
    }

    // Folders and emitters share one namespace, so a folder and an emitter in the same folder may
    // not both be called "fx".
    bool NameTaken(const SFolderDesc& folder, const std::string& name)
    {
        for (const SFolderDesc& f : folder.folders)
            if (f.name == name)
                return true;
        for (const SEmitterDesc& e : folder.emitters)
            if (e.name == name)
                return true;
        return false;
    }

} // namespace

bool CEffectReader::Fail(const std::string& error)
{
    // Only the first message is kept, since it names the real cause; later Fail calls from callers
    // unwinding the same error only return false.
    if (m_error.empty())
        m_error = error;
    return false;
}

bool CEffectReader::Read(const char* data, std::size_t size, SEffectDesc& out)
{
    // Every member is reset, so one reader can read several files in turn and nothing from an
    // earlier call leaks into this one.
    m_error.clear();
    m_pos = 0;
    m_particles = 0;
    m_data = reinterpret_cast<const unsigned char*>(data);
    out = SEffectDesc{};
    if (data == nullptr)
        return Fail("no data");
    if (size == 0)
        return Fail("empty file");
    // The signature is compared byte by byte, so a buffer of unknown size
    // that is not an effect file is read no further than its first
    // differing byte.
    for (std::size_t i = 0; i < sizeof(kSignature); ++i) {
        if (i >= size)
            return Fail("truncated header");
        if (m_data[i] != std::uint8_t(kSignature[i]))
            return Fail("not an effect file");
    }
    // Checked after the signature, so a buffer of 4 to 15 bytes with the right signature is
    // reported as truncated rather than as a foreign file.
    if (size < kHeaderSize)
        return Fail("truncated header");
    // Header layout: signature at bytes 0-3, version in the low 16 bits of bytes 4-7 and flags in
    // the high 16, declared length at 8, and the CRC-32 of everything after the header at 12.
    const std::uint32_t versionAndFlags = LoadU32(m_data + 4);
    const std::uint32_t length = LoadU32(m_data + 8);
    const std::uint32_t crc = LoadU32(m_data + 12);
    if ((versionAndFlags & 0xFFFF) != kVersion)
        return Fail("unsupported version " + std::to_string(versionAndFlags & 0xFFFF));
    if ((versionAndFlags >> 16) != 0)
        return Fail("unsupported flags");
    // Anything shorter cannot hold the root chunk's tag and size words, which ReadChunkHeader
    // reads next.
    if (length < kHeaderSize + 8)
        return Fail("declared length too small");
    if (length > size)
        return Fail("truncated file: " + std::to_string(size) + " of " + std::to_string(length) + " bytes");
    // The checksum runs over the body before any parsing, so the chunk readers only ever see bytes
    // that matched it.
    if (Crc32(m_data + kHeaderSize, length - kHeaderSize) != crc)
        return Fail("checksum mismatch (damaged or truncated file)");

    m_pos = kHeaderSize;
    std::uint32_t tag = 0;
    std::size_t chunkEnd = 0;
    if (!ReadChunkHeader(length, tag, chunkEnd))
        return false;
    if (tag != kTagFolder)
        return Fail("the file does not start with its root folder");
    if (!ReadFolder(chunkEnd, out.root, 0))
        return false;
    if (!out.root.name.empty())
        return Fail("the root folder has a name");
    // The root chunk's size only had to fit inside the file, so a root that ends early leaves
    // trailing bytes, and those are refused here.
    if (m_pos != length)
        return Fail("data after the root folder");
    return true;
}

bool CEffectReader::ReadChunkHeader(std::size_t end, std::uint32_t& tag, std::size_t& chunkEnd)
{
    std::uint32_t size = 0;
    if (!ReadU32(end, tag) || !ReadU32(end, size))
        return false;
    // end - m_pos cannot wrap, because every reader keeps m_pos at or below its end. For example,
    // with end 100 and m_pos 40 after the header, a size of 61 fails and a size of 60 gives
    // chunkEnd 100.
    if (size > end - m_pos)
        return Fail("chunk " + TagText(tag) + " runs past its container");
    chunkEnd = m_pos + size;
    return true;
}

bool CEffectReader::ReadFolder(std::size_t end, SFolderDesc& folder, int depth)
{
    if (!ReadName(end, folder.name))
        return false;
    // A child reader loops until m_pos reaches its chunkEnd and never reads past it, so each child
    // stops exactly at its chunk's end and the next header follows directly.
    while (m_pos < end) {
        std::uint32_t tag = 0;
        std::size_t chunkEnd = 0;
        if (!ReadChunkHeader(end, tag, chunkEnd))
            return false;
        if (tag == kTagFolder) {
            // The root has depth 0, so recursion is bounded by kMaxFolderDepth whatever the file
            // nests.
            if (depth + 1 > kMaxFolderDepth)
                return Fail("folders nested too deep");
            SFolderDesc child;
            if (!ReadFolder(chunkEnd, child, depth + 1))
                return false;
            // The name is checked only after the child is read, because the name sits inside the
            // child's chunk. Only the root may have an empty name.
            if (child.name.empty() || NameTaken(folder, child.name))
                return Fail("folder name empty or used twice: \"" + child.name + "\"");
            // Each entry records file order as a flag and an index into folders or emitters; Scan
            // and the writer replay this order.
            folder.entries.push_back({false, std::uint32_t(folder.folders.size())});
            folder.folders.push_back(std::move(child));
        } else if (tag == kTagEmitter) {
            SEmitterDesc emitter;
            if (!ReadEmitter(chunkEnd, emitter))
                return false;
            if (emitter.name.empty() || NameTaken(folder, emitter.name))
                return Fail("emitter name empty or used twice: \"" + emitter.name + "\"");
            folder.entries.push_back({true, std::uint32_t(folder.emitters.size())});
            folder.emitters.push_back(std::move(emitter));
        } else {
            return Fail("unexpected chunk " + TagText(tag) + " in a folder");
        }
    }
    return true;
}

bool CEffectReader::ReadEmitter(std::size_t end, SEmitterDesc& emitter)
{
    if (!ReadName(end, emitter.name))
        return false;
    if (!ReadU32(end, emitter.seed) || !ReadF64(end, emitter.interval1) || !ReadF64(end, emitter.interval2)
        || !ReadI32(end, emitter.loopMode) || !ReadBool(end, emitter.randomMode) || !ReadBool(end, emitter.interrupt)
        || !ReadBool(end, emitter.positionMode) || !ReadBool(end, emitter.directionMode)
        || !ReadI32(end, emitter.colorMode) || !ReadU32(end, emitter.tint)
        || !ReadFloat(end, emitter.tintStrength, 0.0f, 1.0f, "tint strength")
        || !ReadFloat(end, emitter.scale, 0.0f, 1000.0f, "scale")
        || !ReadFloat(end, emitter.direction, -kMaxMagnitude, kMaxMagnitude, "direction")) {
        // The inner Fail already set the bare cause; the emitter's name is put in front of it
        // here.
        m_error = "emitter \"" + emitter.name + "\": " + m_error;
        return false;
    }
    // Requires 0 <= interval1 <= interval2 <= kMaxInterval, so for example 500 followed by 200
    // fails.
    if (!(emitter.interval1 >= 0.0 && emitter.interval1 <= emitter.interval2 && emitter.interval2 <= kMaxInterval))
        return Fail("emitter \"" + emitter.name + "\": bad intervals");
    if (emitter.loopMode < MAGIC_LOOP_ONCE || emitter.loopMode > MAGIC_LOOP_FOREVER)
        return Fail("emitter \"" + emitter.name + "\": bad loop mode");
    if (emitter.colorMode < MAGIC_COLOR_MIX || emitter.colorMode > MAGIC_COLOR_MULTIPLY)
        return Fail("emitter \"" + emitter.name + "\": bad colour mode");
    // The tint is a 24-bit colour, so 0x1000000 and above fail.
    if (emitter.tint > 0xFFFFFF)
        return Fail("emitter \"" + emitter.name + "\": bad tint");
    while (m_pos < end) {
        std::uint32_t tag = 0;
        std::size_t chunkEnd = 0;
        if (!ReadChunkHeader(end, tag, chunkEnd))
            return false;
        if (tag != kTagSubEmitter)
            return Fail("unexpected chunk " + TagText(tag) + " in an emitter");
        SSubEmitterDesc sub;
        if (!ReadSubEmitter(chunkEnd, sub))
            return false;
        emitter.subEmitters.push_back(std::move(sub));
    }
    return true;
}

bool CEffectReader::ReadSubEmitter(std::size_t end, SSubEmitterDesc& sub)
{
    if (!ReadName(end, sub.name) || !ReadFloat(end, sub.offsetX, -kMaxMagnitude, kMaxMagnitude, "offset")
        || !ReadFloat(end, sub.offsetY, -kMaxMagnitude, kMaxMagnitude, "offset"))
        return false;
    while (m_pos < end) {
        std::uint32_t tag = 0;
        std::size_t chunkEnd = 0;
        if (!ReadChunkHeader(end, tag, chunkEnd))
            return false;
        if (tag != kTagParticleType)
            return Fail("unexpected chunk " + TagText(tag) + " in a sub-emitter");
        SParticleTypeDesc type;
        if (!ReadParticleType(chunkEnd, type))
            return false;
        sub.types.push_back(std::move(type));
    }
    return true;
}

bool CEffectReader::ReadParticleType(std::size_t end, SParticleTypeDesc& type)
{
    const float m = kMaxMagnitude;
    std::uint16_t reserved = 0;
    std::uint32_t keyCount = 0;
    if (!ReadName(end, type.name))
        return false;
    const std::string what = "particle type \"" + type.name + "\": ";
    // Each maximum uses the minimum read just before as its low bound, so with lifeMin 500 a
    // lifeMax of 400 is out of range. These reads follow the writer's field order exactly.
    if (!ReadU32(end, type.maxParticles) || !ReadFloat(end, type.rate, 0.0f, 100000.0f, "rate")
        || !ReadFloat(end, type.lifeMin, 1.0f, kMaxLife, "life")
        || !ReadFloat(end, type.lifeMax, type.lifeMin, kMaxLife, "life")
        || !ReadFloat(end, type.speedMin, -m, m, "speed") || !ReadFloat(end, type.speedMax, type.speedMin, m, "speed")
        || !ReadFloat(end, type.direction, -m, m, "direction") || !ReadFloat(end, type.spread, 0.0f, 360.0f, "spread")
        || !ReadFloat(end, type.gravityX, -m, m, "gravity") || !ReadFloat(end, type.gravityY, -m, m, "gravity")
        || !ReadFloat(end, type.areaWidth, 0.0f, m, "area") || !ReadFloat(end, type.areaHeight, 0.0f, m, "area")
        || !ReadFloat(end, type.sizeMin, 0.0f, m, "size") || !ReadFloat(end, type.sizeMax, type.sizeMin, m, "size")
        || !ReadFloat(end, type.sizeEnd, 0.0f, 1000.0f, "end size") || !ReadFloat(end, type.angleMin, -m, m, "angle")
        || !ReadFloat(end, type.angleMax, type.angleMin, m, "angle") || !ReadFloat(end, type.spinMin, -m, m, "spin")
        || !ReadFloat(end, type.spinMax, type.spinMin, m, "spin") || !ReadBool(end, type.intensive)
        || !ReadBool(end, type.animate) || !ReadU16(end, reserved) || !ReadU32(end, keyCount)) {
        m_error = what + m_error;
        return false;
    }
    if (type.maxParticles == 0 || type.maxParticles > kMaxParticlesPerType)
        return Fail(what + "bad particle count");
    // The running total covers every particle type in the file. It is 64 bits wide, and each
    // addend is at most kMaxParticlesPerType, so it cannot wrap before the comparison.
    m_particles += type.maxParticles;
    if (m_particles > kMaxParticlesPerFile)
        return Fail(what + "the file's particle pools are too large");
    if (reserved != 0)
        return Fail(what + "reserved field not zero");
    if (keyCount == 0 || keyCount > kMaxColorKeys)
        return Fail(what + "bad colour key count");
    // Using the last time as each key's low bound keeps times non-decreasing within [0, 1]: 0,
    // 0.5, 0.5, 1 passes, but 0.5 followed by 0.2 fails.
    float lastT = 0.0f;
    for (std::uint32_t i = 0; i < keyCount; ++i) {
        SColorKey key;
        if (!ReadFloat(end, key.t, lastT, 1.0f, "colour key time") || !ReadU32(end, key.argb)) {
            m_error = what + m_error;
            return false;
        }
        lastT = key.t;
        type.colors.push_back(key);
    }
    while (m_pos < end) {
        std::uint32_t tag = 0;
        std::size_t chunkEnd = 0;
        if (!ReadChunkHeader(end, tag, chunkEnd))
            return false;
        if (tag != kTagFrame)
            return Fail("unexpected chunk " + TagText(tag) + " in a particle type");
        if (type.frames.size() >= kMaxFrames)
            return Fail(what + "too many frames");
        // Frame bytes are copied without parsing. The chunk header already fitted them inside end,
        // and m_pos is moved past them by hand because no read call consumed them.
        std::vector<char> bytes(m_data + m_pos, m_data + chunkEnd);
        type.frames.push_back(std::make_shared<const CFrame>(std::move(bytes)));
        m_pos = chunkEnd;
    }
    return true;
}

bool CEffectReader::ReadName(std::size_t end, std::string& name)
{
    std::uint32_t length = 0;
    if (!ReadU32(end, length))
        return false;
    // Both limits are checked before anything is copied.
    if (length > kMaxNameLength)
        return Fail("name too long");
    if (length > end - m_pos)
        return Fail("truncated name");
    name.assign(reinterpret_cast<const char*>(m_data + m_pos), length);
    m_pos += length;
    // Names are parts of the paths SetCurrentFolder walks, so '/' and the parts "." and ".." are
    // refused. An empty name passes here and is judged by the caller.
    if (name.find('\0') != std::string::npos || name.find('/') != std::string::npos || name == "." || name == "..")
        return Fail("bad name \"" + name + "\"");
    return true;
}

bool CEffectReader::ReadU8(std::size_t end, std::uint8_t& value)
{
    // end - m_pos cannot wrap, since m_pos never passes end.
    if (end - m_pos < 1)
        return Fail("truncated data");
    value = m_data[m_pos++];
    return true;
}

bool CEffectReader::ReadU16(std::size_t end, std::uint16_t& value)
{
    if (end - m_pos < 2)
        return Fail("truncated data");
    // Little-endian, low byte first, the same as PutU16.
    value = std::uint16_t(m_data[m_pos] | (m_data[m_pos + 1] << 8));
    m_pos += 2;
    return true;
}

bool CEffectReader::ReadU32(std::size_t end, std::uint32_t& value)
{
    if (end - m_pos < 4)
        return Fail("truncated data");
    value = LoadU32(m_data + m_pos);
    m_pos += 4;
    return true;
}

bool CEffectReader::ReadI32(std::size_t end, std::int32_t& value)
{
    std::uint32_t u = 0;
    if (!ReadU32(end, u))
        return false;
    // The two's-complement bits are kept, so 0xFFFFFFFF reads as -1.
    value = std::bit_cast<std::int32_t>(u);
    return true;
}

bool CEffectReader::ReadF32(std::size_t end, float& value)
{
    std::uint32_t u = 0;
    if (!ReadU32(end, u))
        return false;
    value = std::bit_cast<float>(u);
    return true;
}

bool CEffectReader::ReadF64(std::size_t end, double& value)
{
    std::uint32_t low = 0, high = 0;
    if (!ReadU32(end, low) || !ReadU32(end, high))
        return false;
    // Low word first, then high, matching PutF64. Infinities and NaN are refused, so the interval
    // checks compare real numbers.
    value = std::bit_cast<double>(std::uint64_t(low) | (std::uint64_t(high) << 32));
    if (!std::isfinite(value))
        return Fail("a number is not finite");
    return true;
}

bool CEffectReader::ReadBool(std::size_t end, bool& value)
{
    std::uint8_t byte = 0;
    if (!ReadU8(end, byte))
        return false;
    // Only 0 and 1 pass, so each flag has exactly one encoding.
    if (byte > 1)
        return Fail("a flag is neither 0 nor 1");
    value = byte != 0;
    return true;
}

bool CEffectReader::ReadFloat(std::size_t end, float& value, float low, float high, const char* what)
{
    if (!ReadF32(end, value))
        return false;
    // Every bound is finite, so infinities fail as well.
    if (!(value >= low && value <= high)) // also refuses NaN
        return Fail(std::string(what) + " out of range");
    return true;
}

} // namespace magic
