/*
 * Loads a pack from its folder's XML file and script texts, runs its scripts and its root's string
 * handlers through the global script manager, and writes and reads the pack record of a saved
 * game. LoadPackXml leaves the pack untouched until the file parses, then clears it and passes the
 * root element to the subclass's ParsePack. OnInit runs the scripts before on_init. Load rebuilds
 * only the root, so the script list is empty after a load, and OnLoaded then resolves the root's
 * references. DeInit tells the listener once, whether it is called early or from the destructor.
 */
#include "game/CPack.h"

#include <memory>
#include <tinyxml.h>

#include "core/CMemoryStream.h"
#include "core/CProperty.h"
#include "core/CSource.h"
#include "core/CStore.h"
#include "core/CStringProperty.h"
#include "core/NotLoadedReason.h"
#include "core/Panic.h"
#include "core/ParseXmlDocument.h"
#include "core/ReportMistake.h"
#include "game/CLuaMan.h"
#include "game/IPackListener.h"
#include "scene/CGameObject.h"
#include "scene/GameObjectFactory.h"

CPack::~CPack()
{
    // DeInit comes before the root is deleted, so the listener hears of the pack while its root
    // still exists.
    DeInit();
    delete m_root;
    m_root = nullptr;
}

void CPack::Clear()
{
    delete m_root;
    m_root = nullptr;
    m_scripts.clear();
}

bool CPack::OnInit(const std::function<bool()>& keepGoing)
{
    // Without a script manager the scripts are skipped and on_init still goes to RunRootHandler,
    // which then succeeds only for an empty handler.
    if (g_pLuaMan && !g_pLuaMan->RunScriptFiles(m_scripts, keepGoing))
        return false;
    // Asked once more after the last script, so on_init of a pack that a script has just replaced
    // never runs.
    if (keepGoing && !keepGoing())
        return true;
    return RunRootHandler("on_init");
}

bool CPack::OnLoad()
{
    return RunRootHandler("on_load");
}

bool CPack::RunOnEnter()
{
    return RunKeyHandler("on_enter");
}

bool CPack::RunOnEscape()
{
    return RunKeyHandler("on_escape");
}

void CPack::ReadScriptList(const TiXmlElement* scripts)
{
    CScriptFile::ReadList(scripts, m_scripts);
}

void CPack::ReportNotLoaded(const TiXmlElement* element, const std::string& named, const std::string& under,
    const std::string& name)
{
    // NotLoadedReason gives "" when it knows no reason, and the line then reads, for example,
    // `location "hall" does not load`, with "skipped".
    const std::string why = NotLoadedReason(under, name);
    ReportMistake(XmlPlace(element), named + " " + (why.empty() ? "does not load" : why), "skipped");
}

void CPack::SetRoot(CGameObject* root)
{
    // Setting the same root again must not delete it. A different root deletes the old one.
    if (root != m_root)
        delete m_root;
    m_root = root;
}

std::string CPack::GetName() const
{
    return m_root ? m_root->GetObjectName() : std::string();
}

void CPack::DeInit()
{
    if (m_deInitialised)
        return;
    DoDeInit();
    m_deInitialised = true;
}

void CPack::DoDeInit()
{
    if (m_deInitialised)
        Panic("DoDeInit() call error");
    if (m_listener)
        m_listener->OnPackDeInit(this);
}

bool CPack::Save(CStream* stream)
{
    if (!CRegistryObject::Save(stream))
        return false;
    // Without a root the record ends after a single 0. With one it carries 1, the type id and the
    // root's own record.
    const u8 hasRoot = m_root ? 1 : 0;
    if (!stream->WriteValue(hasRoot))
        return false;
    if (!m_root)
        return true;
    const u32 typeId = static_cast<u32>(m_root->GetTypeId());
    return stream->WriteValue(typeId) && m_root->Serialize(stream);
}

bool CPack::Load(CStream* stream)
{
    if (!CRegistryObject::Load(stream))
        return false;
    // Clear runs only after the registry part has been read, so any failure after this point
    // leaves the pack without a root.
    Clear();
    u8 hasRoot = 0;
    if (!stream->ReadValue(hasRoot))
        return false;
    if (hasRoot == 0)
        return true;
    u32 typeId = 0;
    // A root of another kind would later be used as this pack's kind.
    if (!stream->ReadValue(typeId) || typeId != static_cast<u32>(GetRootTypeId()))
        return false;
    // The unique_ptr deletes a root whose Deserialize fails, so m_root stays null.
    std::unique_ptr<CGameObject> root = CreateGameObjectByTypeId(static_cast<i32>(typeId));
    if (!root || !root->Deserialize(stream))
        return false;
    m_root = root.release();
    return true;
}

void CPack::OnLoaded()
{
    if (m_root)
        m_root->ResolveReferences();
}

std::string CPack::GetRootHandler(const char* name) const
{
    if (!m_root)
        return std::string();
    CProperty* property = m_root->GetProperties().FindProperty(name);
    // A missing handler, or one that is not a string property, reads as "". RunRootHandler counts
    // that as success and RunKeyHandler as not handled.
    if (property == nullptr || property->GetTypeCode() != CProperty::TypeString)
        return std::string();
    return static_cast<CStringProperty*>(property)->Get();
}

bool CPack::RunRootHandler(const char* name) const
{
    const std::string text = GetRootHandler(name);
    return g_pLuaMan ? g_pLuaMan->ExecuteString(text) : text.empty();
}

bool CPack::RunKeyHandler(const char* name) const
{
    const std::string text = GetRootHandler(name);
    if (text.empty())
        return false;
    // The script's result is ignored: the key counts as handled whenever a handler text exists.
    if (g_pLuaMan)
        g_pLuaMan->ExecuteString(text);
    return true;
}

bool CPack::LoadPackXml(const std::string& folder, const char* fileName, const char* kind)
{
    if (g_pStore == nullptr)
        return false;
    CSource* assets = g_pStore->GetAssetsSource();
    if (assets == nullptr || !assets->DirectoryExists(folder))
        return false;
    std::unique_ptr<CMemoryStream> stream(g_pStore->OpenStream(folder + fileName));
    if (!stream) {
        // A folder without a name ("GUI/") is no pack's folder.
        if (!folder.empty() && folder.back() != '/')
            ReportMistake(folder + fileName, "file not found", std::string(kind) + " not loaded");
        return false;
    }
    TiXmlDocument document;
    if (!ParseXmlDocument(document, stream->GetBuffer(), stream->GetSize(), folder + fileName))
        return false;
    Clear();
    m_file = folder + fileName;
    if (!ParsePack(document.RootElement()))
        return false;
    // ParsePack has filled the script list through ReadScriptList, so each listed file now gets
    // its text from the folder's Scripts subfolder.
    CScriptFile::ReadTexts(assets, folder + "/Scripts/", m_scripts);
    return true;
}
