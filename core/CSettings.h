#pragma once
#include <memory>

#include "core/CPropertySet.h"

class CBoolProperty;
class CIntProperty;
class CFloatProperty;
class CMemoryStream;
class CStream;
class TiXmlElement;

// The display and audio settings: the defaults from config.xml and each
// profile's settings.xml. In XML only values that differ from the defaults
// below are written.
class CSettings {
public:
    CSettings();
    CSettings(const CSettings& other);
    CSettings& operator=(const CSettings& other);
    ~CSettings();

    // Every value back to its default.
    void Reset();
    bool LoadXml(TiXmlElement* element);
    bool SaveXml(TiXmlElement* element);
    // Reads a settings document (the first element, whatever its name). A
    // missing stream or a malformed document leaves the defaults; false.
    bool LoadFromStream(CStream* stream);
    // A new memory stream holding <SETTINGS .../> in compact form; the
    // caller owns it.
    CMemoryStream* SaveToStream();

    // Pushes the values to the renderer and the sound manager, where they exist.
    void Apply();
    // Fills the values from the renderer and the sound manager, where they exist.
    void Capture();

    bool IsFullscreen() const;
    i32 GetXRes() const;
    i32 GetYRes() const;
    float GetSoundVolume() const;
    float GetMusicVolume() const;
    void SetFullscreen(bool fullscreen);
    void SetXRes(i32 xres);
    void SetYRes(i32 yres);
    void SetSoundVolume(float volume);
    void SetMusicVolume(float volume);

    CPropertySet& GetProperties() { return m_properties; }

private:
    void CopyValues(const CSettings& other);

    CPropertySet m_properties;
    std::unique_ptr<CBoolProperty> m_fullscreen;
    std::unique_ptr<CIntProperty> m_xres;
    std::unique_ptr<CIntProperty> m_yres;
    std::unique_ptr<CFloatProperty> m_soundVolume;
    std::unique_ptr<CFloatProperty> m_musicVolume;
};
