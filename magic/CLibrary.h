#pragma once
// The library's state behind the Magic_* calls: open files, running
// emitters and their sub-emitters by handle, the one locked particle type
// with the iteration over its particles, and the corner buffer.
#include "magic/CEffectFile.h"
#include "magic/CEmitter.h"

#include <memory>
#include <unordered_map>

namespace magic {

class CLibrary {
public:
    static CLibrary& Get();

    HM_FILE OpenFile(SEffectDesc effect);
    CEffectFile* FindFile(HM_FILE file);
    bool CloseFile(HM_FILE file);

    // Takes the emitter, gives handles to it and its sub-emitters.
    HM_EMITTER AddEmitter(std::unique_ptr<CEmitter> emitter);
    // A loaded or duplicated emitter (not a sub-emitter), or null.
    CEmitter* FindEmitter(HM_EMITTER handle);
    // A sub-emitter, or null.
    CSubEmitter* FindSubEmitter(HM_EMITTER handle);
    bool UnloadEmitter(HM_EMITTER handle);

    // Locks particle type `index` of a sub-emitter; fails while a type is
    // locked.
    bool Lock(HM_EMITTER subEmitter, int index);
    bool Unlock();
    CParticleType* GetLocked() { return m_locked; }
    const MAGIC_PARTICLE* NextParticle();

    MAGIC_PARTICLE_VERTEXES& GetCorners() { return m_corners; }
    // Seeds for emitters in random mode.
    std::uint32_t NextSeed() { return m_seeds.Next(); }

private:
    struct SSubSlot {
        HM_EMITTER owner;
        std::size_t index;
    };

    std::int32_t NewHandle();

    std::int32_t m_lastHandle = 0;
    std::unordered_map<HM_FILE, std::unique_ptr<CEffectFile>> m_files;
    std::unordered_map<HM_EMITTER, std::unique_ptr<CEmitter>> m_emitters;
    std::unordered_map<HM_EMITTER, SSubSlot> m_subs;
    CParticleType* m_locked = nullptr;
    HM_EMITTER m_lockOwner = 0; // the loaded or duplicated emitter holding the locked type
    std::size_t m_nextParticle = 0;
    MAGIC_PARTICLE_VERTEXES m_corners{};
    CRandom m_seeds{0x5EED};
};

} // namespace magic
