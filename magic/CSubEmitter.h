#pragma once
// A sub-emitter of a running emitter: an offset from the emitter and the
// particle types it emits. Its handle belongs to its emitter.
#include "magic/CParticleType.h"

#include <string>
#include <vector>

namespace magic {

class CSubEmitter {
public:
    explicit CSubEmitter(const SSubEmitterDesc& desc);
    CSubEmitter(const CSubEmitter& other) = default;
    CSubEmitter& operator=(const CSubEmitter&) = delete;

    const std::string& GetName() const { return m_name; }
    HM_EMITTER GetHandle() const { return m_handle; }
    void SetHandle(HM_EMITTER handle) { m_handle = handle; }

    // `context` carries the emitter's position; the sub-emitter adds its
    // offset, turned and scaled with the emitter.
    void Update(double time, SEmitContext context);
    void Clear();
    void Translate(float dx, float dy);
    void Rotate(float cx, float cy, float degrees);
    std::size_t GetParticleCount() const;
    float GetMaxLife() const;

    std::size_t GetTypeCount() const { return m_types.size(); }
    CParticleType* GetType(std::size_t index) { return index < m_types.size() ? &m_types[index] : nullptr; }

private:
    std::string m_name;
    float m_offsetX = 0.0f, m_offsetY = 0.0f;
    std::vector<CParticleType> m_types; // never resized after construction
    HM_EMITTER m_handle = 0;
};

} // namespace magic
