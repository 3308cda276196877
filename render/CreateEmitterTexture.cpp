#include "render/CreateEmitterTexture.h"

#include "core/CBindableMemoryStream.h"

std::unique_ptr<MagicTexturePair> CreateEmitterTexture(const MAGIC_TEXTURE* record)
{
    if (record == nullptr || record->data == nullptr)
        return nullptr;
    // The stream only reads the library's bytes; it never writes to them.
    CBindableMemoryStream stream(const_cast<char*>(record->data), record->length);
    auto texture = std::make_unique<CTexture>("");
    if (!texture->Load(&stream))
        return nullptr;
    auto pair = std::make_unique<MagicTexturePair>();
    pair->record = record;
    pair->texture = std::move(texture);
    return pair;
}
