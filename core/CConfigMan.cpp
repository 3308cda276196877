#include "core/CConfigMan.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>
#include <tinyxml.h>
#include <utility>
#include <vector>

#include "core/CApplication.h"
#include "core/CBoolProperty.h"
#include "core/CFileSystemSource.h"
#include "core/CFloatProperty.h"
#include "core/CMemoryStream.h"
#include "core/CStore.h"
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
#include "platform/crt/crt.h"
#include "platform/win32/windows.h"

CConfigMan* g_pConfigMan = nullptr;

namespace {
const char* const kConfigFile = "config.xml";

std::string ApplicationProgramFolder()
{
    return g_pApplication != nullptr ? g_pApplication->GetProgramFolder() : std::string();
}

// Why config.xml in the folder could not be opened, as the player is told
// it: not there, a folder, not readable, or too large for the engine (its
// files are read whole, up to 4 GiB).
std::string NotOpenedText(const std::string& folder)
{
    const std::string where = folder.empty() ? std::string("the working folder") : folder;
    const std::string path = folder + kConfigFile;
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return std::string(kConfigFile) + " not found in " + where;
    const std::string named = std::string(kConfigFile) + " in " + where;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return named + " is a folder, not a file";
    int handle = -1;
    const errno_t error = _sopen_s(&handle, path.c_str(), _O_RDONLY | _O_BINARY, _SH_DENYWR, _S_IREAD);
    if (error != 0 || handle < 0)
        return named + " cannot be read (" + std::strerror(error == 0 ? EIO : error) + ")";
    const long long length = _filelengthi64(handle);
    _close(handle);
    if (length > 0xFFFFFFFFll)
        return named + " cannot be read: it is 4 GiB or more";
    return named + " cannot be read";
}

// The text with each "&" that begins no reference written "&amp;": read so,
// the document keeps every "&" that the parser leaves out of the text as
// written, and nothing else changes.
std::string WithAmpersandsKept(std::string_view text)
{
    std::string kept;
    kept.reserve(text.size());
    for (size_t at = 0; at < text.size(); ++at) {
        kept += text[at];
        if (text[at] == '&' && !XmlBeginsReference(text.substr(at)))
            kept += "amp;";
    }
    return kept;
}

// The node as a line names it: an attribute's owner, or a text's element.
std::string ElementName(const TiXmlNode* node)
{
    return node != nullptr ? "<" + node->ValueStr() + ">" : std::string("the document");
}

} // namespace

CConfigMan::CConfigMan()
    : CConfigMan(ApplicationProgramFolder(),
        g_pApplication != nullptr ? g_pApplication->GetArguments() : std::vector<std::string>())
{
}

CConfigMan::CConfigMan(const std::string& programFolder, std::vector<std::string> arguments)
    : m_programFolder(programFolder),
      m_arguments(std::move(arguments))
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
    // A file whose root holds no CONFIG names nothing to start: unless the
    // command line names it, the player would get an empty window that
    // stays. The start ends here, before anything is made on disk.
    if (!m_unreadReason.empty() && CApplication::ArgumentStartOf(m_arguments) != CApplication::ArgumentStart::Named) {
        const std::string why = m_arguments.size() >= 2 ? ArgumentNamingNothing()
                                                        : std::string("no start_GUI, start_location or start_level");
        ReportMistake(m_unreadPlace, m_unreadReason, why + ", so nothing to start; the game ends");
        Panic("Nothing to start: " + m_unreadPlace + ": " + m_unreadReason);
        return false;
    }
    // With no start named, only Application.xml's scripts can load one.
    // Without any, that is known now, before a window opens on nothing and
    // anything is made on disk; otherwise the application looks once they
    // have run.
    if (!IsStartNamed() && !CApplication::MayApplicationFileStart(GetAssetsPath())) {
        TellNothingToStart(Application + "/Application.xml runs no script either");
        return false;
    }
    return CSingleton::Init();
}

bool CConfigMan::IsStartNamed() const
{
    switch (CApplication::ArgumentStartOf(m_arguments)) {
    case CApplication::ArgumentStart::Named:
        return true;
    case CApplication::ArgumentStart::Nothing:
        return false;
    case CApplication::ArgumentStart::None:
        break;
    }
    return !GetStartGUI().empty() || !GetStartLocation().empty() || !GetStartLevel().empty();
}

std::string CConfigMan::ArgumentNamingNothing() const
{
    return "the first argument \"" + m_arguments[1] + "\" is not level=, location= or gui= with a name";
}

void CConfigMan::TellNothingToStart(const std::string& why) const
{
    // An argument takes the place of CONFIG's start, whatever that names.
    const bool byArgument = CApplication::ArgumentStartOf(m_arguments) == CApplication::ArgumentStart::Nothing;
    const std::string place = byArgument ? std::string() : m_configPlace;
    const std::string what = byArgument ? ArgumentNamingNothing()
                                        : std::string("<CONFIG> without start_GUI, start_location or start_level");
    ReportMistake(place, what, why + ", so nothing to start; the game ends");
    Panic("Nothing to start: " + (place.empty() ? what : place + ": " + what));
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
    m_personalFolderNameAsWritten.reset();

    // Read through the platform's file rules (as every other file), then
    // parsed from memory. Without a program folder the file is looked for in
    // the working folder.
    CFileSystemSource programFolder(m_programFolder);
    std::unique_ptr<CMemoryStream> stream(programFolder.Open(kConfigFile));
    if (!stream) {
        m_notReadText = NotOpenedText(m_programFolder);
        return;
    }
    TiXmlDocument document;
    const std::string_view bytes(reinterpret_cast<const char*>(stream->GetBuffer()), stream->GetSize());
    if (!ParseXmlDocument(document, bytes.data(), static_cast<u32>(bytes.size()), kConfigFile)) {
        // The box gives what standard error gives: the line and the reason.
        const int row = document.ErrorRow();
        m_notReadText = std::string("Error parsing ") + kConfigFile
            + (row > 0 ? " at line " + std::to_string(row) : std::string()) + ": " + document.ErrorDesc();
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
    TellLeftOutAmpersands(document, bytes, config);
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

void CConfigMan::TellLeftOutAmpersands(const TiXmlDocument& document, std::string_view bytes,
    const TiXmlElement* config)
{
    const std::string keptBytes = WithAmpersandsKept(bytes);
    TiXmlDocument kept;
    if (keptBytes.size() == bytes.size()
        || !ParseXmlDocument(kept, keptBytes.data(), static_cast<u32>(keptBytes.size())))
        return;
    const auto place = [](const TiXmlBase* node) {
        return std::string(kConfigFile) + ":" + std::to_string(node->Row());
    };
    // The two documents have the same nodes; only values and texts that
    // held such an "&" differ.
    const auto walk = [&](const auto& self, const TiXmlNode* read, const TiXmlNode* written) -> void {
        const TiXmlNode* a = read->FirstChild();
        const TiXmlNode* b = written->FirstChild();
        for (; a != nullptr && b != nullptr && a->Type() == b->Type(); a = a->NextSibling(), b = b->NextSibling()) {
            if (const TiXmlText* text = a->ToText()) {
                if (!text->CDATA() && a->ValueStr() != b->ValueStr())
                    ReportMistake(place(a),
                        "\"&\" in the text \"" + b->ValueStr() + "\" of " + ElementName(read->ToElement())
                            + " begins no entity: an \"&\" of a text is written &amp;",
                        "left out of the text");
                continue;
            }
            const TiXmlElement* element = a->ToElement();
            if (element == nullptr)
                continue;
            const TiXmlAttribute* value = element->FirstAttribute();
            const TiXmlAttribute* asWritten = b->ToElement()->FirstAttribute();
            for (; value != nullptr && asWritten != nullptr; value = value->Next(), asWritten = asWritten->Next()) {
                if (value->ValueStr() == asWritten->ValueStr())
                    continue;
                // The folder's name is refused as the store starts, with
                // what it would have been.
                if (element == config && value->NameTStr() == "personal_folder_name") {
                    m_personalFolderNameAsWritten = asWritten->ValueStr();
                    continue;
                }
                ReportMistake(place(value),
                    "\"&\" in the value \"" + asWritten->ValueStr() + "\" of " + value->NameTStr() + " of "
                        + ElementName(element) + " begins no entity: an \"&\" of a value is written &amp;",
                    "left out of the value");
            }
            self(self, a, b);
        }
    };
    walk(walk, &document, &kept);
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
