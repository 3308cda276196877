#pragma once
// Helpers shared by the sound tests: WAV bytes built in memory, the folder
// of the small test sounds, and OpenAL Soft on its silent backend.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/CMemoryStream.h"
#include "core/Types.h"

namespace soundtest {

inline std::filesystem::path DataDir()
{
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "data" / "sounds";
}

inline std::vector<u8> ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<u8>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// OpenAL Soft without sound hardware: the null backend, unless the caller's
// environment already chose a driver.
inline void UseSilentOpenAL()
{
    setenv("ALSOFT_DRIVERS", "null", 0);
}

inline void PutU16(std::vector<u8>& out, u32 v)
{
    out.push_back(static_cast<u8>(v));
    out.push_back(static_cast<u8>(v >> 8));
}

inline void PutU32(std::vector<u8>& out, u32 v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<u8>(v >> (8 * i)));
}

inline void PutTag(std::vector<u8>& out, const char* tag)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<u8>(tag[i]));
}

// A chunk with its header; the size field may be given apart from the body
// to make damaged files.
inline void PutChunk(std::vector<u8>& out, const char* tag, const std::vector<u8>& body, u32 sizeField)
{
    PutTag(out, tag);
    PutU32(out, sizeField);
    out.insert(out.end(), body.begin(), body.end());
}
inline void PutChunk(std::vector<u8>& out, const char* tag, const std::vector<u8>& body)
{
    PutChunk(out, tag, body, static_cast<u32>(body.size()));
}

inline std::vector<u8> FormatBody(u32 formatTag, u32 channels, u32 rate, u32 bits, u32 extra = 0)
{
    std::vector<u8> body;
    PutU16(body, formatTag);
    PutU16(body, channels);
    PutU32(body, rate);
    PutU32(body, rate * channels * bits / 8);
    PutU16(body, channels * bits / 8);
    PutU16(body, bits);
    body.resize(body.size() + extra, 0);
    return body;
}

inline std::vector<u8> RiffHeader()
{
    std::vector<u8> out;
    PutTag(out, "RIFF");
    PutU32(out, 0);
    PutTag(out, "WAVE");
    return out;
}

// PCM bytes whose value tells their position: byte i holds i * 7 + seed.
inline std::vector<u8> PatternBytes(u32 count, u8 seed = 1)
{
    std::vector<u8> bytes(count);
    for (u32 i = 0; i < count; ++i)
        bytes[i] = static_cast<u8>(i * 7 + seed);
    return bytes;
}

// A plain PCM WAV file.
inline std::vector<u8> MakeWav(u32 channels, u32 rate, u32 bits, const std::vector<u8>& pcm)
{
    std::vector<u8> out = RiffHeader();
    PutChunk(out, "fmt ", FormatBody(1, channels, rate, bits));
    PutChunk(out, "data", pcm);
    return out;
}

inline CMemoryStream* StreamOf(const std::vector<u8>& bytes)
{
    return new CMemoryStream(bytes.data(), static_cast<u32>(bytes.size()), 1024);
}

} // namespace soundtest
