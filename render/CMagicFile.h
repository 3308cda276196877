#pragma once
#include <memory>
#include <string>
#include <vector>

#include "magic/magic.h"
#include "render/CreateEmitterTexture.h"

class CMagicEmitter;
class CStream;

// An effect file of the particle library, loaded from memory: every
// emitter of every folder (depth first, in the library's order), each
// owning its library handle, and the textures of their particle types.
//
// Each particle type of a loaded emitter and of its sub-emitters gets a
// texture list, one slot per frame (null where the frame's image did not
// decode), and its texture ID in the library is set to the index of its
// list here. The library's file handle lives only while Load runs.
class CMagicFile {
public:
    using TextureList = std::vector<std::unique_ptr<MagicTexturePair>>;

    CMagicFile();
    ~CMagicFile();

    CMagicFile(const CMagicFile&) = delete;
    CMagicFile& operator=(const CMagicFile&) = delete;

    // The stream must be a memory stream holding the whole effect file.
    // False, with the file left empty, when the library refuses the bytes
    // (an empty, truncated or damaged file among them).
    bool Load(CStream* stream);
    // Unloads every emitter and deletes every texture.
    void Clear();

    const std::vector<std::unique_ptr<CMagicEmitter>>& GetEmitters() const { return m_emitters; }
    const std::vector<std::unique_ptr<TextureList>>& GetTextureLists() const { return m_textureLists; }
    // The list at a texture ID; null when the ID is negative or beyond the lists.
    const TextureList* GetTextureList(int id) const;

private:
    void LoadFolder(HM_FILE file, const std::string& path);
    void CreateTextures();
    void CreateEmitterTextures(CMagicEmitter* emitter);
    void ClearTextures();

    std::vector<std::unique_ptr<CMagicEmitter>> m_emitters;
    std::vector<std::unique_ptr<TextureList>> m_textureLists;
};
