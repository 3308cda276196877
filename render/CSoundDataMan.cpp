/*
 * Maps each sound file to a sound-data object by the path's extension, compared
 * case-insensitively, and supplies the message for a file that yields none. AcquireSoundData casts
 * what the base manager's Acquire returns.
 */
#include "render/CSoundDataMan.h"

#include <cctype>

// Included from a higher floor: the sound-data manager makes the sound subsystem's data
// kinds, chosen by the file's extension.
#include "sound/CMp3SoundData.h"
#include "sound/COggSoundData.h"
#include "sound/CWavSoundData.h"

CSoundDataMan* g_pSoundDataMan = nullptr;

CSoundDataMan::CSoundDataMan() : CResourceMan("sounds.xml", "sound", "not played") {}

CResource* CSoundDataMan::CreateResource(const std::string& id, const std::string& path)
{
    // Only the text after the last dot counts: "a.b.OGG" gives "OGG", which is lowered to "ogg". A
    // path with no dot makes no resource.
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return nullptr;
    std::string extension = path.substr(dot + 1);
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));

    if (extension == "ogg")
        return new COggSoundData(id);
    if (extension == "wav")
        return new CWavSoundData(id);
    if (extension == "mp3")
        return new CMp3SoundData(id);
    // Any other extension, including the empty one after a trailing dot, makes no resource.
    return nullptr;
}

std::string CSoundDataMan::NotLoaded(const std::string& named, const std::string& /*path*/) const
{
    return "file of " + named + " is not a sound of a known kind";
}

CSoundData* CSoundDataMan::AcquireSoundData(const std::string& id)
{
    // The unchecked cast relies on each resource this manager creates being one of the three
    // sound-data kinds.
    return static_cast<CSoundData*>(Acquire(id));
}
