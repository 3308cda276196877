/*
 * Loads an effect file and indexes its named emitters by name hash; the file keeps owning every
 * emitter, and the list and map only point into it.
 */
#include "render/CMagicParticleSystem.h"

#include "core/Utils.h"
#include "render/CMagicEmitter.h"
#include "render/CMagicFile.h"

CMagicParticleSystem::CMagicParticleSystem(const std::string& id) : CResource(id) {}

CMagicParticleSystem::~CMagicParticleSystem()
{
    Clear();
}

bool CMagicParticleSystem::Load(CStream* stream)
{
    Clear();
    m_loaded = false;

    // Loading into a local file first leaves m_file null on failure instead of half filled.
    auto file = std::make_unique<CMagicFile>();
    if (!file->Load(stream))
        return false;
    m_file = std::move(file);

    for (const std::unique_ptr<CMagicEmitter>& emitter : m_file->GetEmitters()) {
        const char* name = emitter->GetName();
        // Unnamed emitters stay owned by the file but cannot be listed or found.
        if (name == nullptr)
            continue;
        m_emitters.push_back(emitter.get());
        // Because this assignment overwrites, a later emitter with the same name hash replaces the
        // earlier one.
        m_emitterMap[NameHash(std::string(name))] = emitter.get();
    }
    m_loaded = true;
    return true;
}

CMagicEmitter* CMagicParticleSystem::FindEmitter(const std::string& name) const
{
    const auto found = m_emitterMap.find(NameHash(name));
    return found != m_emitterMap.end() ? found->second : nullptr;
}

void CMagicParticleSystem::Clear()
{
    m_emitterMap.clear();
    m_emitters.clear();
    m_file.reset();
}
