#pragma once

class CSound;

// Hears of every change of a sound that the playing channel has to follow.
// The sound manager is the listener of every registered sound.
class ISoundListener {
public:
    virtual ~ISoundListener() = default;

    // The sound is being destroyed.
    virtual void OnSoundDeleted(CSound* sound) = 0;
    virtual void OnVolumeChanged(CSound* sound, float volume) {}
    virtual void OnLoopChanged(CSound* sound, bool loop) {}
    virtual void OnProgressChanged(CSound* sound, float seconds) {}
};
