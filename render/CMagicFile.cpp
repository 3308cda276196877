#include "render/CMagicFile.h"

#include "core/CMemoryStream.h"
#include "render/CMagicEmitter.h"
#include "render/CMagicParticleTypes.h"

CMagicFile::CMagicFile() = default;

CMagicFile::~CMagicFile()
{
    Clear();
}

bool CMagicFile::Load(CStream* stream)
{
    Clear();
    // The library is given the buffer's size as well, so it never reads
    // past the bytes we hold; an empty stream is refused before it.
    auto* memory = dynamic_cast<CMemoryStream*>(stream);
    if (memory == nullptr || memory->GetBuffer() == nullptr || memory->GetSize() == 0)
        return false;

    HM_FILE file = 0;
    if (Magic_OpenFileInMemory(reinterpret_cast<const char*>(memory->GetBuffer()), memory->GetSize(), &file)
        != MAGIC_SUCCESS)
        return false;
    LoadFolder(file, "");
    CreateTextures();
    Magic_CloseFile(file);
    return true;
}

void CMagicFile::LoadFolder(HM_FILE file, const std::string& path)
{
    // A folder the library cannot enter is not walked, and we do not climb
    // out of a folder we never entered.
    if (Magic_SetCurrentFolder(file, path.c_str()) != MAGIC_SUCCESS)
        return;

    MAGIC_FIND_DATA find{};
    for (const char* found = Magic_FindFirst(file, &find, MAGIC_FIND_ALL); found != nullptr;
         found = Magic_FindNext(file, &find)) {
        // The name is copied: walking a sub-folder moves the library on.
        const std::string name = found;
        if (find.emitter != 0) {
            HM_EMITTER handle = 0;
            if (Magic_LoadEmitter(file, name.c_str(), &handle) == MAGIC_SUCCESS && handle != 0)
                m_emitters.push_back(std::make_unique<CMagicEmitter>(handle, true, true));
        } else {
            LoadFolder(file, name);
        }
    }
    Magic_SetCurrentFolder(file, "..");
}

void CMagicFile::CreateTextures()
{
    ClearTextures();
    for (const std::unique_ptr<CMagicEmitter>& emitter : m_emitters) {
        CreateEmitterTextures(emitter.get());
        for (const std::unique_ptr<CMagicEmitter>& child : emitter->GetChildren())
            CreateEmitterTextures(child.get());
    }
}

void CMagicFile::CreateEmitterTextures(CMagicEmitter* emitter)
{
    CMagicParticleTypes& types = emitter->GetParticleTypes();
    const int count = types.GetCount();
    for (int index = 0; index < count; ++index) {
        CMagicParticleType* type = types.Lock(index);
        if (type == nullptr)
            continue;
        type->SetTextureID(static_cast<int>(m_textureLists.size()));
        auto list = std::make_unique<TextureList>();
        const int textures = type->GetTextureCount();
        // Failed frames keep their slot, so a slot's index is the frame's.
        for (int frame = 0; frame < textures; ++frame)
            list->push_back(CreateEmitterTexture(type->GetTexture(frame)));
        m_textureLists.push_back(std::move(list));
        types.Unlock();
    }
}

const CMagicFile::TextureList* CMagicFile::GetTextureList(int id) const
{
    if (id < 0 || static_cast<size_t>(id) >= m_textureLists.size())
        return nullptr;
    return m_textureLists[static_cast<size_t>(id)].get();
}

void CMagicFile::Clear()
{
    m_emitters.clear();
    ClearTextures();
}

void CMagicFile::ClearTextures()
{
    m_textureLists.clear();
}
