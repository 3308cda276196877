/*
 * MP3 entries decode nothing: seeking is ignored and every read yields zero bytes.
 */
#include "sound/CMp3SoundData.h"

CMp3SoundData::CMp3SoundData(const std::string& id) : CSoundData(id, SOUND_DATA_MP3) {}

void CMp3SoundData::Seek(u32 offset) {}

u32 CMp3SoundData::Read(void* buffer, u32 count)
{
    return 0;
}
