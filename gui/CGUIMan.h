#pragma once
#include <string>
#include <vector>

#include "core/CRegistry.h"
#include "core/CSingleton.h"
#include "core/IInputHandler.h"
#include "core/ISerializable.h"
#include "gui/PtrSet.h"
#include "scene/CCursorMan.h"

class CGameObject;
class CGUIPack;
class CPack;

// The GUI manager: open GUI packs, their input and drawing. The pack list
// runs back to front; the manager owns the packs in it.
class CGUIMan : public CSingleton, public IInputHandler, public ISerializable {
public:
    CGUIMan();
    ~CGUIMan() override;

    // Reads the cursors; false ends start-up.
    bool Init() override;
    bool OnMouseMove() override;
    bool OnMouseEnter() override;
    bool OnMouseLeave() override;

    // Hover picking over the open GUI packs; true when a GUI object holds
    // the cursor.
    bool UpdateHover(bool pickAllowed);
    void Update();
    // Deletes the packs queued for deletion.
    void PostUpdate();
    // Renders the open packs from the bottom one to the top one.
    void Render();
    bool DrawHint();
    // Queues every open pack for deletion and empties both registries.
    void Clear();
    // Loads the GUI pack of the given folder, runs its scripts and its
    // on_init and on_load handlers, and opens it on top.
    bool LoadGUIPack(const std::string& folder);
    // Opens a loaded pack on top and registers it and its controls; false
    // (the caller keeps the pack) for null, a pack without root, a pack
    // already open or when the registry gives no ID.
    bool AddGUIPack(CGUIPack* pack);
    // Closes an open pack: it leaves the list and the registries and is
    // deleted at the next post-update.
    bool RemoveGUIPack(CGUIPack* pack);
    // Puts the pack just before the reference pack, or on top when the
    // reference is null or not open.
    bool MoveGUIPack(CGUIPack* pack, CGUIPack* reference);
    void BeforeSaveState();
    void AfterLoadState();

    // The GUI part of a saved game: the cursor state, a u32 pack count and
    // one pack record per open pack. Load closes every pack first and
    // re-opens the packs under their saved IDs.
    bool Save(CStream* stream) override;
    bool Load(CStream* stream) override;

    CRegistry& GetPackRegistry() { return m_packRegistry; }
    // Every object of the open GUI packs under the IDs scripts use.
    CRegistry& GetControlRegistry() { return m_controlRegistry; }
    const std::vector<CGUIPack*>& GetPacks() const { return m_packs; }
    CCursorMan& GetCursorMan() { return m_cursorMan; }
    // The object under the mouse, and the input control that gets the keys.
    CGameObject* GetHovered() const { return m_hovered; }
    CGameObject* GetFocused() const { return m_focused; }

private:
    void RegisterControls(CGUIPack* pack, bool withSavedIds);
    void RunObjectHandlers(bool saving);

    std::vector<CGUIPack*> m_packs;
    CRegistry m_packRegistry;
    CRegistry m_controlRegistry;
    PtrSet<CPack> m_packsToDelete;
    CCursorMan m_cursorMan;
    CGameObject* m_hovered = nullptr;
    CGameObject* m_focused = nullptr;
};

extern CGUIMan* g_pGUIMan;
