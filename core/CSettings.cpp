/*
 * Holds five display and audio values as owned properties registered in one property set. XML
 * loading and saving go through the set, while the typed getters and setters reach each property
 * directly. Copies get their own properties and take only the values. Apply pushes the values to
 * the renderer and the sound manager, and Capture reads them back from there.
 */
#include "core/CSettings.h"

#include <tinyxml.h>

#include <sstream>
#include <string>

#include "core/CBoolProperty.h"
#include "core/CFloatProperty.h"
#include "core/CIntProperty.h"
#include "core/CMemoryStream.h"
#include "core/CStream.h"
#include "core/ParseXmlDocument.h"
// Included from a higher floor: applying the settings resizes the window and sets the sound volumes.
#include "render/CDisplayModes.h"
#include "render/CRenderer.h"
#include "sound/CSoundMan.h"

namespace {
constexpr bool DefaultFullscreen = true;
constexpr i32 DefaultXRes = 1024;
constexpr i32 DefaultYRes = 768;
constexpr float DefaultSoundVolume = 1.0f;
constexpr float DefaultMusicVolume = 1.0f;
} // namespace

// Each property starts with its value equal to its default, so Reset and a fresh object agree; the
// set receives raw pointers while the unique pointers own the properties.
CSettings::CSettings()
    : m_fullscreen(std::make_unique<CBoolProperty>("fullscreen", DefaultFullscreen, DefaultFullscreen)),
      m_xres(std::make_unique<CIntProperty>("xres", DefaultXRes, DefaultXRes)),
      m_yres(std::make_unique<CIntProperty>("yres", DefaultYRes, DefaultYRes)),
      m_soundVolume(std::make_unique<CFloatProperty>("sound_volume", DefaultSoundVolume, DefaultSoundVolume)),
      m_musicVolume(std::make_unique<CFloatProperty>("music_volume", DefaultMusicVolume, DefaultMusicVolume))
{
    m_properties.AddProperty(m_fullscreen.get());
    m_properties.AddProperty(m_xres.get());
    m_properties.AddProperty(m_yres.get());
    m_properties.AddProperty(m_soundVolume.get());
    m_properties.AddProperty(m_musicVolume.get());
}

// Delegating to the default constructor gives the copy its own properties registered in its own
// set; copying the pointers would leave its set naming the other object's properties.
CSettings::CSettings(const CSettings& other) : CSettings()
{
    CopyValues(other);
}

// Self-assignment is skipped; otherwise only the values move, and each set keeps its own
// registrations.
CSettings& CSettings::operator=(const CSettings& other)
{
    if (this != &other)
        CopyValues(other);
    return *this;
}

// The set is emptied in the body, while the properties still live: as later members, the unique
// pointers free them before the set itself is destroyed.
CSettings::~CSettings()
{
    m_properties.Clear();
}

void CSettings::CopyValues(const CSettings& other)
{
    m_fullscreen->CopyFrom(other.m_fullscreen.get());
    m_xres->CopyFrom(other.m_xres.get());
    m_yres->CopyFrom(other.m_yres.get());
    m_soundVolume->CopyFrom(other.m_soundVolume.get());
    m_musicVolume->CopyFrom(other.m_musicVolume.get());
}

void CSettings::Reset()
{
    m_fullscreen->Reset();
    m_xres->Reset();
    m_yres->Reset();
    m_soundVolume->Reset();
    m_musicVolume->Reset();
}

// Returns true whatever the set found in the element.
bool CSettings::LoadXml(TiXmlElement* element)
{
    m_properties.LoadXml(element);
    return true;
}

bool CSettings::SaveXml(TiXmlElement* element)
{
    m_properties.SaveXml(element);
    return true;
}

bool CSettings::LoadFromStream(CStream* stream)
{
    // Reset comes before every check, so values from an earlier load are dropped even when this
    // load fails.
    Reset();
    if (stream == nullptr)
        return false;

    TiXmlDocument document;
    if (!ParseXmlDocument(document, stream))
        return false;
    TiXmlElement* element = document.RootElement();
    if (element == nullptr)
        return false;
    LoadXml(element);
    return true;
}

CMemoryStream* CSettings::SaveToStream()
{
    TiXmlDocument document;
    // The root element is named SETTINGS, and LoadFromStream accepts a root of any name, so a
    // saved stream loads back.
    TiXmlElement element("SETTINGS");
    SaveXml(&element);
    document.InsertEndChild(element);

    std::ostringstream out;
    out << document;
    const std::string text = out.str();
    // The stream is given the text's bytes and size, without a terminating zero.
    return new CMemoryStream(text.data(), static_cast<u32>(text.size()), 1024);
}

// ---------------------------------------------------------------------------
// The renderer and the sound manager. Each side is skipped while its manager
// does not exist.
// ---------------------------------------------------------------------------
void CSettings::Apply()
{
    if (g_pRenderer != nullptr) {
        // Full screen first, then the size.
        g_pRenderer->SetFullscreen(IsFullscreen());
        g_pRenderer->SetResolution(static_cast<u32>(GetXRes()), static_cast<u32>(GetYRes()));
    }
    if (g_pSoundMan != nullptr) {
        // The sound manager clamps the volumes.
        g_pSoundMan->SetSoundVolume(GetSoundVolume());
        g_pSoundMan->SetMusicVolume(GetMusicVolume());
    }
}

void CSettings::Capture()
{
    if (g_pRenderer != nullptr) {
        // Width and height come from the renderer's current display mode rather than from the
        // stored values, so the settings record what is in effect.
        const DisplayMode& mode = g_pRenderer->GetDisplayModes().GetCurrentMode();
        SetXRes(static_cast<i32>(mode.width));
        SetYRes(static_cast<i32>(mode.height));
        SetFullscreen(g_pRenderer->IsFullscreen());
    }
    if (g_pSoundMan != nullptr) {
        SetSoundVolume(g_pSoundMan->GetSoundVolume());
        SetMusicVolume(g_pSoundMan->GetMusicVolume());
    }
}
// ---------------------------------------------------------------------------

bool CSettings::IsFullscreen() const
{
    // Every accessor goes through its property, so a value set here is the one the set writes to
    // XML.
    return m_fullscreen->Get();
}
i32 CSettings::GetXRes() const
{
    return m_xres->Get();
}
i32 CSettings::GetYRes() const
{
    return m_yres->Get();
}
float CSettings::GetSoundVolume() const
{
    return m_soundVolume->Get();
}
float CSettings::GetMusicVolume() const
{
    return m_musicVolume->Get();
}
void CSettings::SetFullscreen(bool fullscreen)
{
    m_fullscreen->SetValue(fullscreen);
}
void CSettings::SetXRes(i32 xres)
{
    m_xres->SetValue(xres);
}
void CSettings::SetYRes(i32 yres)
{
    m_yres->SetValue(yres);
}
void CSettings::SetSoundVolume(float volume)
{
    m_soundVolume->SetValue(volume);
}
void CSettings::SetMusicVolume(float volume)
{
    m_musicVolume->SetValue(volume);
}
