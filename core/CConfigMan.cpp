#include "core/CConfigMan.h"

#include <memory>
#include <tinyxml.h>

#include "core/CApplication.h"
#include "core/CBoolProperty.h"
#include "core/CFileSystemSource.h"
#include "core/CFloatProperty.h"
#include "core/CMemoryStream.h"
#include "core/CStringProperty.h"
#include "core/CWStringProperty.h"
#include "core/CXmlAttributeWatch.h"
#include "core/ParseXmlDocument.h"
#include "core/Utils.h"
// Included from a higher floor: the settings are read from and written to the current profile.
#include "game/CProfile.h"
#include "game/CProfileMan.h"

CConfigMan* g_pConfigMan = nullptr;

namespace {
std::string ApplicationProgramFolder()
{
    return g_pApplication != nullptr ? g_pApplication->GetProgramFolder() : std::string();
}
} // namespace

CConfigMan::CConfigMan() : CConfigMan(ApplicationProgramFolder()) {}

CConfigMan::CConfigMan(const std::string& programFolder) : m_programFolder(programFolder)
{
    DeclareProperties();
    LoadConfig();
}

CConfigMan::~CConfigMan()
{
    m_properties.Clear();
}

void CConfigMan::DeclareProperties()
{
    const std::string assets = m_programFolder + "Assets/";
    m_title = std::make_unique<CWStringProperty>("title", WString(), WString());
    m_assetsPath = std::make_unique<CStringProperty>("assets_path", assets, assets);
    m_personalFolderName = std::make_unique<CStringProperty>("personal_folder_name", "Kelm", "Kelm");
    m_startGUI = std::make_unique<CStringProperty>("start_GUI", "", "");
    m_startLocation = std::make_unique<CStringProperty>("start_location", "", "");
    m_startLevel = std::make_unique<CStringProperty>("start_level", "", "");
    m_showPolygons = std::make_unique<CBoolProperty>("show_polygons", false, false);
    m_logoDuration = std::make_unique<CFloatProperty>("logo_duration", 2.0f, 2.0f);
    m_logoFadeDuration = std::make_unique<CFloatProperty>("logo_fade_duration", 0.5f, 0.5f);
    m_language = std::make_unique<CStringProperty>("language", "", "");

    m_properties.AddProperty(m_title.get());
    m_properties.AddProperty(m_assetsPath.get());
    m_properties.AddProperty(m_personalFolderName.get());
    m_properties.AddProperty(m_startGUI.get());
    m_properties.AddProperty(m_startLocation.get());
    m_properties.AddProperty(m_startLevel.get());
    m_properties.AddProperty(m_showPolygons.get());
    m_properties.AddProperty(m_logoDuration.get());
    m_properties.AddProperty(m_logoFadeDuration.get());
    m_properties.AddProperty(m_language.get());
}

void CConfigMan::Reset()
{
    for (CProperty* property : m_properties.GetProperties())
        property->Reset();
    m_defaultSettings.Reset();
}

void CConfigMan::LoadConfig()
{
    Reset();

    // Read through the platform's file rules (as every other file), then
    // parsed from memory. Without a program folder the file is looked for in
    // the working folder.
    CFileSystemSource programFolder(m_programFolder);
    std::unique_ptr<CMemoryStream> stream(programFolder.Open("config.xml"));
    if (!stream)
        return;
    TiXmlDocument document;
    const bool parsed = ParseXmlDocument(document, stream->GetBuffer(), stream->GetSize(), "config.xml");
    stream.reset();
    if (!parsed)
        return;
    TiXmlElement* root = document.RootElement();
    if (root == nullptr)
        return;

    // An attribute that no key reads (logo_duraton, start_gui) is a mistake
    // of the author's.
    if (TiXmlElement* config = root->FirstChildElement("CONFIG"))
        CXmlAttributeWatch::ReadAndReportUnread(config, [&] { m_properties.LoadXml(config); });
    m_assetsPath->SetValue(NormalizePath(m_assetsPath->Get(), true));

    if (TiXmlElement* settings = root->FirstChildElement("SETTINGS"))
        CXmlAttributeWatch::ReadAndReportUnread(settings, [&] { m_defaultSettings.LoadXml(settings); });
}

CSettings CConfigMan::GetSettings() const
{
    CProfile* profile = g_pProfileMan ? g_pProfileMan->GetCurrentProfile() : nullptr;
    if (profile && profile->GetSource()) {
        std::unique_ptr<CMemoryStream> stream(profile->GetSource()->Open("settings.xml"));
        CSettings settings;
        if (settings.LoadFromStream(stream.get()))
            return settings;
    }
    return m_defaultSettings;
}

const WString& CConfigMan::GetTitle() const
{
    return m_title->Get();
}
const std::string& CConfigMan::GetAssetsPath() const
{
    return m_assetsPath->Get();
}
const std::string& CConfigMan::GetPersonalFolderName() const
{
    return m_personalFolderName->Get();
}
const std::string& CConfigMan::GetStartGUI() const
{
    return m_startGUI->Get();
}
const std::string& CConfigMan::GetStartLocation() const
{
    return m_startLocation->Get();
}
const std::string& CConfigMan::GetStartLevel() const
{
    return m_startLevel->Get();
}
const std::string& CConfigMan::GetLanguage() const
{
    return m_language->Get();
}
bool CConfigMan::GetShowPolygons() const
{
    return m_showPolygons->Get();
}
float CConfigMan::GetLogoDuration() const
{
    return m_logoDuration->Get();
}
float CConfigMan::GetLogoFadeDuration() const
{
    return m_logoFadeDuration->Get();
}
