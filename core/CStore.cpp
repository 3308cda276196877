#include "core/CStore.h"

#include "core/CConfigMan.h"
#include "core/CFileSystemSource.h"
#include "core/CMemoryStream.h"
#include "core/Panic.h"
#include "core/ReportMistake.h"
#include "core/Utils.h"
#include "platform/win32/windows.h"

CStore* g_pStore = nullptr;

const std::string Application = "Application";
const std::string Levels = "Levels";
const std::string Locations = "Locations";
const std::string GUI = "GUI";

namespace {

// What keeps the personal folder's name from naming a folder of its own in
// the player's data folder, in the words that follow the name in a line to
// the author; "" when nothing does. Both '/' and '\' separate its parts,
// as in every path the engine opens.
std::string PersonalFolderNameFault(const std::string& name)
{
    if (name.empty())
        return "is empty: it names the player's data folder itself, not a folder in it";
    if (name.find(':') != std::string::npos)
        return "has a \":\", which the engine refuses in a path";
    if (name[0] == '/' || name[0] == '\\')
        return "begins with \"" + name.substr(0, 1) + "\": it leaves the player's data folder";
    bool ownFolder = false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = name.size();
        const std::string part = name.substr(start, end - start);
        if (part == "..")
            return "goes through \"..\", which the engine does not follow";
        ownFolder = ownFolder || (!part.empty() && part != ".");
        start = end + 1;
    }
    return ownFolder ? std::string() : "names the player's data folder itself, not a folder in it";
}

// The folder a nested name lies in ("Studio" for "Studio/Game"), without
// the separators around it; "" for a name of one part.
std::string HoldingFolder(const std::string& name)
{
    const size_t lastEnd = name.find_last_not_of("/\\");
    if (lastEnd == std::string::npos)
        return std::string();
    const size_t separator = name.find_last_of("/\\", lastEnd);
    if (separator == std::string::npos)
        return std::string();
    const size_t holderEnd = name.find_last_not_of("/\\", separator);
    return holderEnd == std::string::npos ? std::string() : name.substr(0, holderEnd + 1);
}

// Tells the author at config.xml's CONFIG, and the player in a box, why the
// personal folder's name is refused; the game then ends.
void RefusePersonalFolderName(const std::string& writtenName, const std::string& fault)
{
    ReportMistake(g_pConfigMan != nullptr ? g_pConfigMan->GetConfigPlace() : std::string("config.xml"),
        "personal_folder_name \"" + CFileSystemSource::OneLineName(writtenName) + "\" of <CONFIG> " + fault,
        "nothing made; the game ends");
    // The box gives the reason too: a name such as "Salt & Pepper" looks
    // right to the player.
    Panic(Format("Error creating personal folder '%s': it %s", writtenName.c_str(), fault.c_str()));
}

} // namespace

CStore::CStore() = default;

CStore::~CStore()
{
    for (CSource* source : m_searchList)
        delete source;
    m_searchList.clear();
    delete m_personalSource;
    delete m_applicationSource;
    m_assetsSource = nullptr;
    m_personalSource = nullptr;
    m_applicationSource = nullptr;
}

bool CStore::Init()
{
    const std::string programFolder = g_pConfigMan != nullptr ? g_pConfigMan->GetProgramFolder() : std::string();
    const std::string assetsPath = g_pConfigMan != nullptr ? g_pConfigMan->GetAssetsPath() : programFolder + "Assets/";
    const std::string personalName = g_pConfigMan != nullptr ? g_pConfigMan->GetPersonalFolderName()
                                                             : std::string("Kelm");

    m_applicationSource = new CFileSystemSource(programFolder);
    m_assetsSource = new CFileSystemSource(assetsPath);
    AddSource(m_assetsSource);
    // Every file of the game is looked for there: without the folder the
    // first one missed would be all the author hears of it.
    if (!m_assetsSource->DirectoryExists(""))
        ReportMistake(assetsPath, "folder of the game's assets not found", "nothing of the game can be read");

    // A name that is no folder of its own would put the player's data
    // straight into the data folder, or outside it.
    // A name the parser did not take as written (an "&" it left out) would
    // put the data in a folder that the author never named.
    std::string writtenName = personalName;
    std::string nameFault = PersonalFolderNameFault(personalName);
    if (g_pConfigMan != nullptr && g_pConfigMan->GetPersonalFolderNameAsWritten()) {
        writtenName = *g_pConfigMan->GetPersonalFolderNameAsWritten();
        nameFault = "holds an \"&\" that begins no entity, which the XML reader leaves out (\""
            + CFileSystemSource::OneLineName(personalName) + "\"): an \"&\" of a name is written &amp;";
    }
    if (!nameFault.empty()) {
        RefusePersonalFolderName(writtenName, nameFault);
        return false;
    }

    char appData[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathA(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, appData))) {
        Panic("Error creating personal folder");
        return false;
    }
    appData[MAX_PATH - 1] = '\0';

    CFileSystemSource appDataSource(appData);
    if (!appDataSource.DirectoryExists(personalName)) {
        // Only the last folder of the name is made: the folder a nested
        // name lies in must be there already.
        const std::string holder = HoldingFolder(personalName);
        if (!holder.empty() && !appDataSource.DirectoryExists(holder)) {
            RefusePersonalFolderName(writtenName,
                "is a folder in \"" + CFileSystemSource::OneLineName(holder)
                    + "\", which is not in the player's data folder: the engine makes only the last folder of a name");
            return false;
        }
        if (!appDataSource.MakeDirectory("", personalName)) {
            Panic(Format("Error creating personal folder '%s'", personalName.c_str()));
            return false;
        }
    }

    m_personalSource = new CFileSystemSource(NormalizePath(appData, true) + personalName);
    if (!m_personalSource->DirectoryExists("")) {
        Panic("Personal directory does not exists");
        return false;
    }

    m_initialised = true;
    return true;
}

u32 CStore::AddSource(CSource* source)
{
    m_searchList.push_back(source);
    return static_cast<u32>(m_searchList.size());
}

CMemoryStream* CStore::OpenStream(const std::string& name)
{
    for (CSource* source : m_searchList) {
        if (CMemoryStream* stream = source->Open(name))
            return stream;
    }
    return nullptr;
}
