#include "scriptlib/CSoundLib.h"

#include "core/Utils.h"
#include "game/CLevelMan.h"
#include "game/CLuaMan.h"
#include "gui/CGUIMan.h"
#include "scene/CSoundObject.h"
#include "scene/GameObjectTypes.h"
#include "scriptlib/ScriptLibraries.h"
#include "sound/CSound.h"
#include "sound/CSoundData.h"
#include "sound/CSoundDataMan.h"
#include "sound/CSoundMan.h"

namespace {
constexpr char Library[] = "sound";
constexpr const char* SoundNotFound = "Sound not found";

// A fade time counts only above this.
bool IsFade(float seconds)
{
    return static_cast<double>(seconds) > 0.0001;
}

// Count test and lookup; raises on either failure.
CSound* Sound(lua_State* L, int min, int max, const char* function)
{
    CScriptLib::CheckCount(L, min, max);
    CSound* sound = CSoundLib::FindSound(L, 1);
    if (sound == nullptr)
        CScriptLib::Fail(L, Library, function, SoundNotFound);
    return sound;
}

// A new registered sound over the data of the ID at argument 1; null when
// there is no such data.
CSound* NewSound(lua_State* L)
{
    if (g_pSoundDataMan == nullptr || g_pSoundMan == nullptr)
        return nullptr;
    CSoundData* data = g_pSoundDataMan->AcquireSoundData(CScriptLib::ReadString(L, 1));
    if (data == nullptr)
        return nullptr;
    CSound* sound = new CSound();
    sound->SetData(data);
    data->Release();
    g_pSoundMan->RegisterSound(sound);
    return sound;
}

// Starts the sound at the priority with the fades read from the index on.
// False when it was to start at once and could not; the faded stop is then
// scheduled only when asked.
bool Start(lua_State* L, CSound* sound, u32 priority, int fadeIndex, bool stopAnyway)
{
    const float fadeIn = CScriptLib::ReadFloat(L, fadeIndex, 0.0f);
    const float fadeOut = CScriptLib::ReadFloat(L, fadeIndex + 1, 0.0f);
    bool started = true;
    if (IsFade(fadeIn))
        g_pSoundMan->FadeIn(sound, priority, fadeIn);
    else
        started = sound->Play(priority);
    if ((started || stopAnyway) && IsFade(fadeOut))
        g_pSoundMan->ScheduleStop(sound, sound->GetDuration() - fadeOut, fadeOut);
    return started;
}

int PlayNew(lua_State* L, const char* function, u32 priority, int fadeIndex)
{
    CSound* sound = NewSound(L);
    if (sound == nullptr)
        return CScriptLib::Fail(L, Library, function, "Sound data not found");
    g_pSoundMan->AddTemporarySound(sound);
    if (!Start(L, sound, priority, fadeIndex, false))
        return CScriptLib::Fail(L, Library, function, "Error playing sound");
    return CScriptLib::PushId(L, static_cast<u32>(sound->GetId()));
}

// Plays an existing sound again, from the start or from where it stands.
void Replay(lua_State* L, CSound* sound, bool fromStart, u32 priority, int fadeIndex)
{
    g_pSoundMan->UnscheduleStop(sound);
    sound->Stop();
    if (fromStart)
        sound->SetProgress(0.0f);
    Start(L, sound, priority, fadeIndex, true);
}

int PushFloat(lua_State* L, float value)
{
    lua_pushnumber(L, value);
    return 1;
}

// A sound ID, or -1 for none.
int PushSoundOrMinusOne(lua_State* L, const CSound* sound)
{
    lua_pushnumber(L, sound != nullptr ? static_cast<lua_Number>(static_cast<u32>(sound->GetId())) : -1.0);
    return 1;
}

int SoundOfObject(lua_State* L, const char* function, CRegistry* registry)
{
    CScriptLib::CheckCount(L, 1);
    CSoundObject* object = static_cast<CSoundObject*>(CScriptLib::FindObject(L, registry, 1, ClassMask::SoundObject));
    if (object == nullptr || object->GetSound() == nullptr)
        return CScriptLib::Fail(L, Library, function, "Sound object not found");
    return CScriptLib::PushId(L, static_cast<u32>(object->GetSound()->GetId()));
}

int getSystemVolume(lua_State* L)
{
    CScriptLib::CheckCount(L, 0);
    return PushFloat(L, g_pSoundMan != nullptr ? g_pSoundMan->GetSystemVolume() : 0.0f);
}

int setSystemVolume(lua_State* L)
{
    CScriptLib::CheckCount(L, 1);
    if (g_pSoundMan != nullptr)
        g_pSoundMan->SetSystemVolume(CScriptLib::ReadFloat(L, 1, 0.0f));
    return 0;
}

int getSoundVolume(lua_State* L)
{
    CScriptLib::CheckCount(L, 0);
    return PushFloat(L, g_pSoundMan != nullptr ? g_pSoundMan->GetSoundVolume() : 0.0f);
}

int setSoundVolume(lua_State* L)
{
    CScriptLib::CheckCount(L, 1);
    if (g_pSoundMan != nullptr)
        g_pSoundMan->SetSoundVolume(CScriptLib::ReadFloat(L, 1, 0.0f));
    return 0;
}

int getMusicVolume(lua_State* L)
{
    CScriptLib::CheckCount(L, 0);
    return PushFloat(L, g_pSoundMan != nullptr ? g_pSoundMan->GetMusicVolume() : 0.0f);
}

int setMusicVolume(lua_State* L)
{
    CScriptLib::CheckCount(L, 1);
    if (g_pSoundMan != nullptr)
        g_pSoundMan->SetMusicVolume(CScriptLib::ReadFloat(L, 1, 0.0f));
    return 0;
}

int playSound(lua_State* L)
{
    CScriptLib::CheckCount(L, 1, 4);
    u32 priority = SOUND_PRIORITY_DEFAULT;
    if (lua_gettop(L) >= 2) {
        priority = 0;
        CScriptLib::ReadUInt(L, 2, priority);
    }
    return PlayNew(L, __func__, priority, 3);
}

int playMusic(lua_State* L)
{
    CScriptLib::CheckCount(L, 1, 3);
    return PlayNew(L, __func__, SOUND_PRIORITY_MUSIC, 2);
}

int load(lua_State* L)
{
    CScriptLib::CheckCount(L, 1);
    CSound* sound = NewSound(L);
    if (sound == nullptr)
        return CScriptLib::Fail(L, Library, __func__, "Sound data not found");
    g_pSoundMan->AddLoadedSound(sound);
    return CScriptLib::PushId(L, static_cast<u32>(sound->GetId()));
}

int isLoaded(lua_State* L)
{
    CSound* sound = Sound(L, 1, 1, __func__);
    lua_pushboolean(L, g_pSoundMan->IsLoadedSound(sound));
    return 1;
}

int unload(lua_State* L)
{
    CSound* sound = Sound(L, 1, 2, __func__);
    if (g_pSoundMan->IsLoadedSound(sound)) {
        g_pSoundMan->UnregisterSound(sound);
        delete sound;
    }
    return 0;
}

int unloadAll(lua_State* L)
{
    CScriptLib::CheckCount(L, 0);
    if (g_pSoundMan != nullptr)
        g_pSoundMan->UnloadAll();
    return 0;
}

int getIDFromLocation(lua_State* L)
{
    return SoundOfObject(L, __func__, g_pLevelMan != nullptr ? &g_pLevelMan->GetObjectRegistry() : nullptr);
}

int getIDFromGUI(lua_State* L)
{
    return SoundOfObject(L, __func__, g_pGUIMan != nullptr ? &g_pGUIMan->GetControlRegistry() : nullptr);
}

int isValid(lua_State* L)
{
    CScriptLib::CheckCount(L, 1);
    lua_pushboolean(L, CSoundLib::FindSound(L, 1) != nullptr);
    return 1;
}

int play(lua_State* L)
{
    CSound* sound = Sound(L, 1, 4, __func__);
    u32 priority = SOUND_PRIORITY_DEFAULT;
    if (lua_gettop(L) >= 2)
        priority = static_cast<u32>(ClampInt(CScriptLib::ReadIntTrunc(L, 2, 0), 1, 4));
    Replay(L, sound, true, priority, 3);
    return 0;
}

int stop(lua_State* L)
{
    CSound* sound = Sound(L, 1, 2, __func__);
    const float fadeOut = CScriptLib::ReadFloat(L, 2, 0.0f);
    if (lua_gettop(L) == 2 && IsFade(fadeOut))
        g_pSoundMan->FadeOut(sound, fadeOut);
    else
        sound->Stop();
    return 0;
}

int resume(lua_State* L)
{
    CSound* sound = Sound(L, 1, 4, __func__);
    u32 priority = SOUND_PRIORITY_DEFAULT;
    if (lua_gettop(L) >= 2)
        priority = static_cast<u32>(CScriptLib::ReadIntTrunc(L, 2, 0));
    Replay(L, sound, false, priority, 3);
    return 0;
}

int isPlaying(lua_State* L)
{
    lua_pushboolean(L, Sound(L, 1, 1, __func__)->IsPlaying());
    return 1;
}

int playMusicByID(lua_State* L)
{
    Replay(L, Sound(L, 1, 3, __func__), true, SOUND_PRIORITY_MUSIC, 2);
    return 0;
}

int getPlayingMusic(lua_State* L)
{
    CScriptLib::CheckCount(L, 0);
    return PushSoundOrMinusOne(L,
        g_pSoundMan != nullptr ? g_pSoundMan->GetPlayingSound(SOUND_PRIORITY_MUSIC) : nullptr);
}

int getPlayingSound(lua_State* L)
{
    CScriptLib::CheckCount(L, 1);
    const i32 priority = CScriptLib::ReadIntTrunc(L, 1, 0);
    return PushSoundOrMinusOne(L, g_pSoundMan != nullptr ? g_pSoundMan->GetPlayingSound(priority) : nullptr);
}

int getDuration(lua_State* L)
{
    return PushFloat(L, Sound(L, 1, 1, __func__)->GetDuration());
}

int getProgress(lua_State* L)
{
    return PushFloat(L, Sound(L, 1, 1, __func__)->GetProgress());
}

int setProgress(lua_State* L)
{
    CSound* sound = Sound(L, 2, 2, __func__);
    sound->SetProgress(CScriptLib::ReadFloat(L, 2, 0.0f));
    return 0;
}

int getVolume(lua_State* L)
{
    return PushFloat(L, Sound(L, 1, 1, __func__)->GetVolume());
}

int setVolume(lua_State* L)
{
    CSound* sound = Sound(L, 2, 2, __func__);
    sound->SetVolume(CScriptLib::ReadFloat(L, 2, 0.0f));
    return 0;
}

int getLoop(lua_State* L)
{
    lua_pushboolean(L, Sound(L, 1, 1, __func__)->GetLoop());
    return 1;
}

int setLoop(lua_State* L)
{
    CSound* sound = Sound(L, 2, 2, __func__);
    sound->SetLoop(CScriptLib::ReadBool(L, 2, false));
    return 0;
}
} // namespace

CSound* CSoundLib::FindSound(lua_State* L, int index)
{
    if (g_pSoundMan == nullptr)
        return nullptr;
    return g_pSoundMan->GetSound(static_cast<u32>(CScriptLib::ReadInt(L, index, -1)));
}

const CLibRow SoundLibRows[] = {
    {"getSystemVolume", LibCall<getSystemVolume>},
    {"setSystemVolume", LibCall<setSystemVolume>},
    {"getSoundVolume", LibCall<getSoundVolume>},
    {"setSoundVolume", LibCall<setSoundVolume>},
    {"getMusicVolume", LibCall<getMusicVolume>},
    {"setMusicVolume", LibCall<setMusicVolume>},
    {"playSound", LibCall<playSound>},
    {"playMusic", LibCall<playMusic>},
    {"load", LibCall<load>},
    {"isLoaded", LibCall<isLoaded>},
    {"unload", LibCall<unload>},
    {"unloadAll", LibCall<unloadAll>},
    {"getIDFromLocation", LibCall<getIDFromLocation>},
    {"getIDFromGUI", LibCall<getIDFromGUI>},
    {"isValid", LibCall<isValid>},
    {"play", LibCall<play>},
    {"stop", LibCall<stop>},
    {"resume", LibCall<resume>},
    {"isPlaying", LibCall<isPlaying>},
    {"playMusicByID", LibCall<playMusicByID>},
    {"getPlayingMusic", LibCall<getPlayingMusic>},
    {"getPlayingSound", LibCall<getPlayingSound>},
    {"getDuration", LibCall<getDuration>},
    {"getProgress", LibCall<getProgress>},
    {"setProgress", LibCall<setProgress>},
    {"getVolume", LibCall<getVolume>},
    {"setVolume", LibCall<setVolume>},
    {"getLoop", LibCall<getLoop>},
    {"setLoop", LibCall<setLoop>},
    {},
};

const CLibRow* const SoundLibFunctions = SoundLibRows;
