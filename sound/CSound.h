#pragma once
#include <string>

#include "core/CBoolProperty.h"
#include "core/CFloatProperty.h"
#include "core/CPropertySet.h"
#include "core/CRegistryObject.h"
#include "core/CStringProperty.h"
#include "core/IPropertyEventHandler.h"
#include "core/Types.h"

class CSoundData;
class ISoundListener;
class TiXmlElement;

// One playable sound: a reference to sound data plus the properties that
// scripts, XML and saved games see ("progress", "volume", "loop",
// "playing", "data") and the timing that tells how far it has played.
// It plays through the sound manager, which gives it a channel; while it
// is registered the manager is its listener and hears of every change.
//
// Owners register a new sound with CSoundMan::RegisterSound (which gives it
// its sound ID) and simply delete it when done (it unregisters itself). A
// scene object that reads its sound's record from a saved game calls
// Deserialize on the registered sound: the sound then leaves the registry
// and returns under its saved ID when the sound manager reads its own part.
class CSound : public IPropertyEventHandler, public CRegistryObject {
public:
    CSound();
    ~CSound() override;

    CSound(const CSound&) = delete;
    CSound& operator=(const CSound&) = delete;

    void SetData(CSoundData* data);
    bool Play(u32 priority);
    bool Stop();
    void OnPlayStarted();
    void OnPlayStopped();
    // Advances "progress" from the clock's real time while playing.
    void UpdateProgress();
    // Reads the properties from a "SOUND" element, then attaches the data
    // that "data" names. Always true.
    bool LoadXml(TiXmlElement* element);

    // CRegistryObject / ISerializable
    std::string GetName() const override;
    bool Save(CStream* stream) override;
    bool Load(CStream* stream) override;

    float GetDuration() const { return m_duration; }
    bool IsPlaying() const { return m_playing.Get(); }
    CSoundData* GetData() const { return m_data; }
    float GetProgress() const { return m_progress.Get(); }
    float GetVolume() const { return m_volume.Get(); }
    bool GetLoop() const { return m_loop.Get(); }
    const std::string& GetDataID() const { return m_dataId.Get(); }
    float GetStartTime() const { return m_startTime; }
    float GetStartProgress() const { return m_startProgress; }

    // Set the properties through their setters, as a script would.
    void SetProgress(float seconds);
    void SetVolume(float volume);
    void SetLoop(bool loop);
    void SetDataID(const std::string& id);

    // The property setters.
    void SetProgress(CProperty* property, float value);
    void SetVolume(CProperty* property, float value);
    void SetLoop(CProperty* property, bool value);
    void SetPlaying(CProperty* property, bool value);
    void SetDataID(CProperty* property, const std::string& id);

    CPropertySet& GetProperties() { return m_properties; }
    ISoundListener* GetListener() const { return m_listener; }
    void SetListener(ISoundListener* listener) { m_listener = listener; }

private:
    std::string m_name;
    ISoundListener* m_listener = nullptr;
    CPropertySet m_properties;
    CFloatProperty m_progress;
    CFloatProperty m_volume;
    CBoolProperty m_loop;
    CBoolProperty m_playing;
    CStringProperty m_dataId;
    float m_duration = 0.0f;
    float m_startTime = 0.0f;
    float m_startProgress = 0.0f;
    CSoundData* m_data = nullptr;
};
