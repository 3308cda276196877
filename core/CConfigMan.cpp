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
#include "core/Panic.h"
#include "core/ParseXmlDocument.h"
#include "core/ReportMistake.h"
#include "core/Utils.h"
// Included from a higher floor: the settings are read from and written to the current profile.
#include "game/CProfile.h"
#include "game/CProfileMan.h"

CConfigMan* g_pConfigMan = nullptr;

namespace {
const char* const kConfigFile = "config.xml";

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

bool CConfigMan::Init()
{
    // Without the file nothing says which game this is: no folder for the
    // player's data is made, and no window opens on nothing.
    if (!m_notReadText.empty()) {
        Panic(m_notReadText);
        return false;
    }
    return CSingleton::Init();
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
    m_configPlace = kConfigFile;
    m_notReadText.clear();
    m_unreadPlace.clear();
    m_unreadReason.clear();

    // Read through the platform's file rules (as every other file), then
    // parsed from memory. Without a program folder the file is looked for in
    // the working folder.
    CFileSystemSource programFolder(m_programFolder);
    std::unique_ptr<CMemoryStream> stream(programFolder.Open(kConfigFile));
    if (!stream) {
        m_notReadText = std::string(kConfigFile) + " not found in "
            + (m_programFolder.empty() ? std::string("the working folder") : m_programFolder);
        return;
    }
    TiXmlDocument document;
    const bool parsed = ParseXmlDocument(document, stream->GetBuffer(), stream->GetSize(), kConfigFile);
    stream.reset();
    if (!parsed) {
        m_notReadText = std::string("Error parsing ") + kConfigFile;
        return;
    }
    TiXmlElement* root = document.RootElement();
    if (root == nullptr) {
        m_notReadText = std::string("No root element in ") + kConfigFile;
        return;
    }

    // The first CONFIG and the first SETTINGS are read; anything else
    // beside them is a mistake of the author's.
    TiXmlElement* config = nullptr;
    TiXmlElement* settings = nullptr;
    for (TiXmlElement* child = root->FirstChildElement(); child != nullptr; child = child->NextSiblingElement()) {
        const std::string& tag = child->ValueStr();
        TiXmlElement** first = tag == "CONFIG" ? &config : tag == "SETTINGS" ? &settings : nullptr;
        if (first == nullptr)
            ReportMistake(XmlPlace(child), "unknown element <" + tag + "> in <" + root->ValueStr() + ">", "skipped");
        else if (*first != nullptr)
            ReportMistake(XmlPlace(child), "second <" + tag + ">, the first at line " + std::to_string((*first)->Row()),
                "ignored");
        else
            *first = child;
    }
    if (config == nullptr) {
        m_unreadPlace = XmlPlace(root);
        m_unreadReason = root->ValueStr() == "CONFIG"
            ? "<CONFIG> is the root element: CONFIG and SETTINGS go inside one root element"
            : "no <CONFIG> in the root <" + root->ValueStr() + ">";
    }

    // An attribute that no key reads (logo_duraton, start_gui) is a mistake
    // of the author's.
    if (config != nullptr) {
        m_configPlace = XmlPlace(config);
        CXmlAttributeWatch::ReadAndReportUnread(config, [&] { m_properties.LoadXml(config); });
    }
    m_assetsPath->SetValue(NormalizePath(m_assetsPath->Get(), true));

    if (settings != nullptr)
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
