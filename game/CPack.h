#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/CRegistryObject.h"
#include "game/CScriptFile.h"

class CGameObject;
class IPackListener;
class TiXmlElement;

// One loadable unit of scene objects with a single root object: a GUI
// screen or a location. It is read from a folder holding one XML file and
// the pack's scripts (in its "Scripts" folder), owns its root, runs its
// scripts and its root's handlers as they stand, and tells one listener
// when it goes away. In a saved game it is a pack record:
//   i32 registry ID, u8 has-root (non-zero: a root follows), then with a
//   root its u32 type id and its game-object record.
// The script list is not part of the record.
class CPack : public CRegistryObject {
public:
    CPack() = default;
    ~CPack() override;

    CPack(const CPack&) = delete;
    CPack& operator=(const CPack&) = delete;

    bool Save(CStream* stream) override;
    // Fails when the root's type id is not the one this kind of pack holds.
    bool Load(CStream* stream) override;
    void OnLoaded() override;
    // The root's name, "" without a root.
    std::string GetName() const override;

    // Deletes the root and empties the script list.
    virtual void Clear();
    // Runs the scripts, then, when they succeed, the root's on_init. When
    // keepGoing is given it is asked before each script and before on_init:
    // a false (a script replaced the level) ends the run, with true.
    virtual bool OnInit(const std::function<bool()>& keepGoing = {});
    // Runs the root's on_load.
    virtual bool OnLoad();

    // Run the root's on_enter or on_escape; true when that handler is not
    // empty, whatever the script did.
    bool RunOnEnter();
    bool RunOnEscape();

    // Tells the author that a pack named by an element of a file did not
    // load: `named` is how the line names it ("location \"hall\"") and
    // `name` its folder's name in the folder `under` ("Locations"). Says
    // why (NotLoadedReason) when the folder is missing or the file store
    // refuses its name; a file that does not parse has been told with its
    // own line.
    static void ReportNotLoaded(const TiXmlElement* element, const std::string& named, const std::string& under,
        const std::string& name);

    // De-initialises once: the listener hears of it.
    void DeInit();

    CGameObject* GetRoot() const { return m_root; }
    IPackListener* GetListener() const { return m_listener; }
    void SetListener(IPackListener* listener) { m_listener = listener; }
    const std::vector<CScriptFile>& GetScripts() const { return m_scripts; }
    // The file the pack was read from ("GUI/menu/gui.xml"); "" for a pack
    // read from a saved game or not read.
    const std::string& GetFile() const { return m_file; }
    // XmlPlace of the level entry that lists the pack; "" for a pack no
    // level lists. A second pack of one name is told there.
    const std::string& GetListedAt() const { return m_listedAt; }
    void SetListedAt(const std::string& place) { m_listedAt = place; }
    // Where a second pack of this one's name is told: its level entry, else
    // its file.
    const std::string& GetMistakePlace() const { return m_listedAt.empty() ? m_file : m_listedAt; }

protected:
    // The type id of the root this kind of pack holds.
    virtual i32 GetRootTypeId() const = 0;
    // Builds the root and the script list from the document's root element.
    virtual bool ParsePack(TiXmlElement* root) = 0;

    // Loads the folder's file: nothing of the pack changes unless the
    // folder exists in the assets source and the file parses; then the
    // pack is cleared, parsed and its scripts' texts read. A folder without
    // the file is told on standard error, `kind` naming the pack
    // ("location").
    bool LoadPackXml(const std::string& folder, const char* fileName, const char* kind);
    void DoDeInit();
    void SetRoot(CGameObject* root);
    // Runs one of the root's string handlers as it stands; the script
    // manager's result (true for an empty or absent handler).
    bool RunRootHandler(const char* name) const;
    void ReadScriptList(const TiXmlElement* scripts);

private:
    std::string GetRootHandler(const char* name) const;
    bool RunKeyHandler(const char* name) const;

    CGameObject* m_root = nullptr;
    IPackListener* m_listener = nullptr;
    bool m_deInitialised = false;
    std::vector<CScriptFile> m_scripts;
    std::string m_file;
    std::string m_listedAt;
};
