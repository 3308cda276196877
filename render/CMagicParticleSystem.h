#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Types.h"
#include "render/CResource.h"

class CMagicEmitter;
class CMagicFile;

// A particle-effect file as a resource of CMagicParticleSystemMan: the
// loaded file with its emitters and the textures of their particle types,
// and the named emitters by name. Particle-system objects duplicate the
// emitter they show; the duplicate draws with this resource's textures, so
// it needs the resource alive.
class CMagicParticleSystem : public CResource {
public:
    explicit CMagicParticleSystem(const std::string& id);
    ~CMagicParticleSystem() override;

    // The stream must be a memory stream holding the whole effect file.
    bool Load(CStream* stream) override;
    // The emitter of that name (the later one when two share it), or null.
    CMagicEmitter* FindEmitter(const std::string& name) const;
    // Forgets the emitters and deletes the file with its textures.
    void Clear();

    // Null while not loaded.
    CMagicFile* GetFile() const { return m_file.get(); }
    // The named emitters in file order.
    const std::vector<CMagicEmitter*>& GetEmitters() const { return m_emitters; }

private:
    std::unique_ptr<CMagicFile> m_file;
    std::vector<CMagicEmitter*> m_emitters;
    std::map<u32, CMagicEmitter*> m_emitterMap;
};
