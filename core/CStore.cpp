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

    char appData[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathA(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, appData))) {
        Panic("Error creating personal folder");
        return false;
    }
    appData[MAX_PATH - 1] = '\0';

    CFileSystemSource appDataSource(appData);
    if (!appDataSource.DirectoryExists(personalName) && !appDataSource.MakeDirectory("", personalName)) {
        Panic(Format("Error creating personal folder '%s'", personalName.c_str()));
        return false;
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
