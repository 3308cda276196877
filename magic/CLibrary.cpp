/*
 * Keeps every open file, running emitter and sub-emitter in maps keyed by handles drawn from one
 * shared counter, so a handle names at most one object of any kind. Sub-emitters are found through
 * their owning emitter and position, so unloading the owner makes their handles fail. At most one
 * particle type is locked at a time. NextParticle walks its live particles from index 0 until it
 * returns null, and Unlock or unloading the owner ends the walk.
 */
#include "magic/CLibrary.h"

#include <limits>

namespace magic {

CLibrary& CLibrary::Get()
{
    // Never destroyed: emitters may still be unloaded by owners that are
    // torn down at exit, after the statics of this file.
    static CLibrary* const library = new CLibrary;
    return *library;
}

std::int32_t CLibrary::NewHandle()
{
    // Handles count up and are not reused soon, so a stale handle rarely
    // meets a new object.
    do {
        // Wraps to 1 rather than to 0 or a negative value, so every handle is positive and 0 is
        // never issued; the loop skips any value still held by a file, emitter or sub-emitter.
        m_lastHandle = m_lastHandle == std::numeric_limits<std::int32_t>::max() ? 1 : m_lastHandle + 1;
    } while (m_files.count(m_lastHandle) || m_emitters.count(m_lastHandle) || m_subs.count(m_lastHandle));
    return m_lastHandle;
}

HM_FILE CLibrary::OpenFile(SEffectDesc effect)
{
    const HM_FILE handle = NewHandle();
    m_files.emplace(handle, std::make_unique<CEffectFile>(handle, std::move(effect)));
    return handle;
}

CEffectFile* CLibrary::FindFile(HM_FILE file)
{
    const auto it = m_files.find(file);
    return it == m_files.end() ? nullptr : it->second.get();
}

bool CLibrary::CloseFile(HM_FILE file)
{
    return m_files.erase(file) != 0;
}

HM_EMITTER CLibrary::AddEmitter(std::unique_ptr<CEmitter> emitter)
{
    const HM_EMITTER handle = NewHandle();
    // Sub-emitters get handles after their emitter. Each slot stores the owner's handle with the
    // index, which stays valid because an emitter's sub-emitter list is never resized.
    CEmitter& added = *m_emitters.emplace(handle, std::move(emitter)).first->second;
    for (std::size_t i = 0; i < added.GetSubEmitterCount(); ++i) {
        const HM_EMITTER sub = NewHandle();
        added.GetSubEmitter(i)->SetHandle(sub);
        m_subs.emplace(sub, SSubSlot{handle, i});
    }
    return handle;
}

CEmitter* CLibrary::FindEmitter(HM_EMITTER handle)
{
    const auto it = m_emitters.find(handle);
    return it == m_emitters.end() ? nullptr : it->second.get();
}

CSubEmitter* CLibrary::FindSubEmitter(HM_EMITTER handle)
{
    const auto it = m_subs.find(handle);
    if (it == m_subs.end())
        return nullptr;
    CEmitter* owner = FindEmitter(it->second.owner);
    return owner ? owner->GetSubEmitter(it->second.index) : nullptr;
}

bool CLibrary::UnloadEmitter(HM_EMITTER handle)
{
    const auto it = m_emitters.find(handle);
    if (it == m_emitters.end())
        return false;
    for (std::size_t i = 0; i < it->second->GetSubEmitterCount(); ++i)
        m_subs.erase(it->second->GetSubEmitter(i)->GetHandle());
    if (m_lockOwner == handle)
        Unlock(); // never leave the lock on a type that is gone
    m_emitters.erase(it);
    return true;
}

bool CLibrary::Lock(HM_EMITTER subEmitter, int index)
{
    if (m_locked != nullptr || index < 0)
        return false;
    const auto it = m_subs.find(subEmitter);
    // The negative index was rejected above, so the cast cannot wrap. Once the sub-emitter is
    // found, `it` is a valid entry of m_subs.
    CSubEmitter* sub = FindSubEmitter(subEmitter);
    CParticleType* type = sub ? sub->GetType(std::size_t(index)) : nullptr;
    if (type == nullptr)
        return false;
    m_locked = type;
    m_lockOwner = it->second.owner;
    m_nextParticle = 0;
    return true;
}

bool CLibrary::Unlock()
{
    const bool wasLocked = m_locked != nullptr;
    m_locked = nullptr;
    m_lockOwner = 0;
    m_nextParticle = 0;
    return wasLocked;
}

const MAGIC_PARTICLE* CLibrary::NextParticle()
{
    if (m_locked == nullptr)
        return nullptr;
    const MAGIC_PARTICLE* particle = m_locked->GetParticle(m_nextParticle);
    if (particle != nullptr)
        ++m_nextParticle;
    return particle;
}

} // namespace magic
