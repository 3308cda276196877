#pragma once
#include <memory>

#include "magic/magic.h"
#include "render/CTexture.h"

// One frame of a particle type as the engine draws it: the library's frame
// record (the corners of a particle are asked for with it) and the texture
// decoded from the frame's image.
struct MagicTexturePair {
    const MAGIC_TEXTURE* record = nullptr;
    std::unique_ptr<CTexture> texture;
};

// Decodes the image a frame record points at into a texture with an empty
// ID. Null when the record or its data is null, or the image does not load.
std::unique_ptr<MagicTexturePair> CreateEmitterTexture(const MAGIC_TEXTURE* record);
