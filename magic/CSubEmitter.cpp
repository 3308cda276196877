/*
 * Forwards each call to every particle type in order. Update first moves the emission origin to
 * this sub-emitter's offset.
 */
#include "magic/CSubEmitter.h"

#include <algorithm>
#include <cmath>

namespace magic {

CSubEmitter::CSubEmitter(const SSubEmitterDesc& desc)
    : m_name(desc.name),
      m_offsetX(desc.offsetX),
      m_offsetY(desc.offsetY)
{
    m_types.reserve(desc.types.size());
    for (const SParticleTypeDesc& type : desc.types)
        m_types.emplace_back(type);
}

void CSubEmitter::Update(double time, SEmitContext context)
{
    const float turn = context.direction * 3.14159265358979f / 180.0f;
    const float c = std::cos(turn), s = std::sin(turn);
    // The offset is scaled and turned with the emitter. Offset (10, 0) at direction 90 gives c = 0
    // and s = 1, so the origin moves 10 pixels up. The context is a copy, so the change stays
    // within this sub-emitter.
    const float x = m_offsetX * context.scale, y = m_offsetY * context.scale;
    context.originX += x * c + y * s;
    context.originY += -x * s + y * c;
    for (CParticleType& type : m_types)
        type.Update(time, context);
}

void CSubEmitter::Clear()
{
    for (CParticleType& type : m_types)
        type.Clear();
}

void CSubEmitter::Translate(float dx, float dy)
{
    for (CParticleType& type : m_types)
        type.Translate(dx, dy);
}

void CSubEmitter::Rotate(float cx, float cy, float degrees)
{
    for (CParticleType& type : m_types)
        type.Rotate(cx, cy, degrees);
}

std::size_t CSubEmitter::GetParticleCount() const
{
    std::size_t count = 0;
    for (const CParticleType& type : m_types)
        count += type.GetParticleCount();
    return count;
}

float CSubEmitter::GetMaxLife() const
{
    // Starts at 0, so a sub-emitter without types reports 0.
    float life = 0.0f;
    for (const CParticleType& type : m_types)
        life = std::max(life, type.GetMaxLife());
    return life;
}

} // namespace magic
