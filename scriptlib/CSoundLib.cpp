#include "core/Utils.h"
#include "game/CLuaMan.h"
#include "render/CSoundDataMan.h"
#include "scene/CSoundObject.h"
#include "scene/GameObjectTypes.h"
#include "scriptlib/CGUILib.h"
#include "scriptlib/CObjectLib.h"
#include "scriptlib/CPropertyLibImpl.h"
#include "scriptlib/ScriptLibraries.h"
#include "sound/CSound.h"
#include "sound/CSoundData.h"
#include "sound/CSoundMan.h"

// The `sound` library: sound data played by ID, sounds loaded by scripts,
// the sounds of sound objects, and the three volume categories.
namespace {
constexpr char Library[] = "sound";
constexpr const char* SoundNotFound = "Sound not found";

// A fade time counts only above this.
bool IsFade(float seconds)
{
    return static_cast<double>(seconds) > 0.0001;
}

// The sound under the ID at the argument, or null.
CSound* FindSound(lua_State* L, int index)
{
    if (g_pSoundMan == nullptr)
        return nullptr;
    return g_pSoundMan->GetSound(static_cast<u32>(CLuaMan::getInt(L, index, -1)));
}

// The sound object of the registry under the ID at the argument when it
// has a sound, or null.
template <CRegistry* (*Registry)()>
CSoundObject* FindSoundObject(lua_State* L, int index)
{
    auto* object = static_cast<CSoundObject*>(CScriptLib::FindObject(L, Registry(), index, ClassMask::SoundObject));
    return object != nullptr && object->GetSound() != nullptr ? object : nullptr;
}

constexpr CLibTarget<CSound> Sound{.library = Library, .notFound = SoundNotFound, .find = FindSound};
// isValid asks without failing.
constexpr CLibTarget<CSound> AnySound{.library = Library, .find = FindSound, .optional = true};
// The volumes and the playing sounds without a sound manager read 0 and
// none, and setting them does nothing.
constexpr CLibTarget<CSoundMan> Mixer = GlobalTarget<g_pSoundMan>(Library);
constexpr CLibTarget<CSoundObject> LocationSoundObject{.library = Library,
    .notFound = "Sound object not found",
    .find = FindSoundObject<CObjectLib::Registry>};
constexpr CLibTarget<CSoundObject> GUISoundObject{.library = Library,
    .notFound = "Sound object not found",
    .find = FindSoundObject<CGUILib::Registry>};

// A new registered sound over the data of the ID at argument 1; null when
// there is no such data.
CSound* NewSound(lua_State* L)
{
    if (g_pSoundDataMan == nullptr || g_pSoundMan == nullptr)
        return nullptr;
    CSoundData* data = g_pSoundDataMan->AcquireSoundData(CScriptLib::ReadText(L, 1));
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
    const float fadeIn = CLuaMan::getFloat(L, fadeIndex, 0.0f);
    const float fadeOut = CLuaMan::getFloat(L, fadeIndex + 1, 0.0f);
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

// A sound ID, or -1 for none.
int PushSoundOrMinusOne(lua_State* L, const CSound* sound)
{
    lua_pushnumber(L, sound != nullptr ? static_cast<lua_Number>(static_cast<u32>(sound->GetId())) : -1.0);
    return 1;
}

int PushSoundId(lua_State* L, const char*, CSoundObject* object, int)
{
    return CScriptLib::PushId(L, static_cast<u32>(object->GetSound()->GetId()));
}

int playSound(lua_State* L)
{
    u32 priority = SOUND_PRIORITY_DEFAULT;
    if (lua_gettop(L) >= 2) {
        priority = 0;
        CLuaMan::getUInt(L, 2, priority);
    }
    return PlayNew(L, __func__, priority, 3);
}

int playMusic(lua_State* L)
{
    return PlayNew(L, __func__, SOUND_PRIORITY_MUSIC, 2);
}

int load(lua_State* L)
{
    CSound* sound = NewSound(L);
    if (sound == nullptr)
        return CScriptLib::Fail(L, Library, __func__, "Sound data not found");
    g_pSoundMan->AddLoadedSound(sound);
    return CScriptLib::PushId(L, static_cast<u32>(sound->GetId()));
}

int isLoaded(lua_State* L, const char*, CSound* sound, int)
{
    lua_pushboolean(L, g_pSoundMan->IsLoadedSound(sound));
    return 1;
}

int unload(lua_State*, const char*, CSound* sound, int)
{
    if (g_pSoundMan->IsLoadedSound(sound)) {
        g_pSoundMan->UnregisterSound(sound);
        delete sound;
    }
    return 0;
}

int isValid(lua_State* L, const char*, CSound* sound, int)
{
    lua_pushboolean(L, sound != nullptr);
    return 1;
}

// A priority given after the handle replaces the default.
int play(lua_State* L, const char*, CSound* sound, int handles)
{
    u32 priority = SOUND_PRIORITY_DEFAULT;
    if (lua_gettop(L) > handles)
        priority = static_cast<u32>(ClampInt(CLuaMan::getIntTrunc(L, handles + 1, 0), 1, 4));
    Replay(L, sound, true, priority, handles + 2);
    return 0;
}

// The fade out counts only when it is the last argument.
int stop(lua_State* L, const char*, CSound* sound, int handles)
{
    const float fadeOut = CLuaMan::getFloat(L, handles + 1, 0.0f);
    if (lua_gettop(L) == handles + 1 && IsFade(fadeOut))
        g_pSoundMan->FadeOut(sound, fadeOut);
    else
        sound->Stop();
    return 0;
}

int resume(lua_State* L, const char*, CSound* sound, int handles)
{
    u32 priority = SOUND_PRIORITY_DEFAULT;
    if (lua_gettop(L) > handles)
        priority = static_cast<u32>(CLuaMan::getIntTrunc(L, handles + 1, 0));
    Replay(L, sound, false, priority, handles + 2);
    return 0;
}

int playMusicByID(lua_State* L, const char*, CSound* sound, int handles)
{
    Replay(L, sound, true, SOUND_PRIORITY_MUSIC, handles + 1);
    return 0;
}

int getPlayingMusic(lua_State* L, const char*, CSoundMan* sounds, int)
{
    return PushSoundOrMinusOne(L, sounds != nullptr ? sounds->GetPlayingSound(SOUND_PRIORITY_MUSIC) : nullptr);
}

int getPlayingSound(lua_State* L, const char*, CSoundMan* sounds, int handles)
{
    const i32 priority = CLuaMan::getIntTrunc(L, handles + 1, 0);
    return PushSoundOrMinusOne(L, sounds != nullptr ? sounds->GetPlayingSound(priority) : nullptr);
}

int setProgress(lua_State* L, const char*, CSound* sound, int handles)
{
    sound->SetProgress(CLuaMan::getFloat(L, handles + 1, 0.0f));
    return 0;
}

int setVolume(lua_State* L, const char*, CSound* sound, int handles)
{
    sound->SetVolume(CLuaMan::getFloat(L, handles + 1, 0.0f));
    return 0;
}

int setLoop(lua_State* L, const char*, CSound* sound, int handles)
{
    sound->SetLoop(CLuaMan::getBool(L, handles + 1, false));
    return 0;
}

constexpr auto Table = LibTable(std::array{
    Bind<"getSystemVolume", Mixer, GetValue<&CSoundMan::GetSystemVolume>, 0>,
    Bind<"setSystemVolume", Mixer, CallWithValue<&CSoundMan::SetSystemVolume>, 1>,
    Bind<"getSoundVolume", Mixer, GetValue<&CSoundMan::GetSoundVolume>, 0>,
    Bind<"setSoundVolume", Mixer, CallWithValue<&CSoundMan::SetSoundVolume>, 1>,
    Bind<"getMusicVolume", Mixer, GetValue<&CSoundMan::GetMusicVolume>, 0>,
    Bind<"setMusicVolume", Mixer, CallWithValue<&CSoundMan::SetMusicVolume>, 1>,
    Bind<"playSound", NoTarget, playSound, 1, 4>,
    Bind<"playMusic", NoTarget, playMusic, 1, 3>,
    Bind<"load", NoTarget, load, 1>,
    Bind<"isLoaded", Sound, isLoaded, 0>,
    Bind<"unload", Sound, unload, 0, 1>,
    Bind<"unloadAll", Mixer, CallMember<&CSoundMan::UnloadAll>, 0>,
    Bind<"getIDFromLocation", LocationSoundObject, PushSoundId, 0>,
    Bind<"getIDFromGUI", GUISoundObject, PushSoundId, 0>,
    Bind<"isValid", AnySound, isValid, 0>,
    Bind<"play", Sound, play, 0, 3>,
    Bind<"stop", Sound, stop, 0, 1>,
    Bind<"resume", Sound, resume, 0, 3>,
    Bind<"isPlaying", Sound, GetValue<&CSound::IsPlaying>, 0>,
    Bind<"playMusicByID", Sound, playMusicByID, 0, 2>,
    Bind<"getPlayingMusic", Mixer, getPlayingMusic, 0>,
    Bind<"getPlayingSound", Mixer, getPlayingSound, 1>,
    Bind<"getDuration", Sound, GetValue<&CSound::GetDuration>, 0>,
    Bind<"getProgress", Sound, GetValue<&CSound::GetProgress>, 0>,
    Bind<"setProgress", Sound, setProgress, 1>,
    Bind<"getVolume", Sound, GetValue<&CSound::GetVolume>, 0>,
    Bind<"setVolume", Sound, setVolume, 1>,
    Bind<"getLoop", Sound, GetValue<&CSound::GetLoop>, 0>,
    Bind<"setLoop", Sound, setLoop, 1>,
});
} // namespace

const CLibRow* const SoundLibFunctions = Table.data();
