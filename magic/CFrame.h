#pragma once
// One frame image of a particle type: the PNG file's bytes as stored in the
// effect file, and the texture record handed out for it. Frames are shared
// by every emitter made from the same particle type and never change, so
// the record stays valid while any of them lives.
#include "magic/magic.h"

#include <vector>

namespace magic {

class CFrame {
public:
    explicit CFrame(std::vector<char> bytes);
    CFrame(const CFrame&) = delete;
    CFrame& operator=(const CFrame&) = delete;

    // The bytes as stored, whether or not they form a valid PNG.
    const std::vector<char>& GetBytes() const { return m_bytes; }
    // The record: null data and length 0 when the bytes are not a PNG.
    const MAGIC_TEXTURE* GetRecord() const { return &m_record; }
    bool IsValid() const { return m_record.data != nullptr; }

private:
    std::vector<char> m_bytes;
    MAGIC_TEXTURE m_record{};
};

} // namespace magic
