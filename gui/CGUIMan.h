#pragma once
#include <string>
#include <vector>

#include "core/CRegistry.h"
#include "core/CSingleton.h"
#include "core/IInputHandler.h"
#include "core/ISerializable.h"
#include "core/Math.h"
#include "core/PtrSet.h"
#include "scene/CCursorMan.h"
#include "scene/CObjectWatch.h"
#include "scene/CPointerRouter.h"

class CGameObject;
class CGUIPack;
class CPack;

// The GUI manager: owns the open GUI packs as a stack (bottom first, the
// last on top), gives the packs and every object in them registry IDs,
// picks the object under the mouse in the top visible pack, routes input
// to GUI objects before the level sees it, updates and draws the packs,
// draws the hover hint and keeps its part of a saved game.
//
// Removed packs and objects stay valid until PostUpdate, so a handler may
// remove the very object it runs for. The mouse is routed by a pointer
// router (hovered, captured, hits, click queue) that picks in the top
// visible pack; every role, the focus and the update list let go of an
// object as soon as it leaves the control registry or ends.
//
// Saved part: the cursor manager's record, a u32 pack count, then each
// open pack's record, bottom first.
class CGUIMan : public CSingleton, public IInputHandler, public ISerializable {
public:
    CGUIMan();
    ~CGUIMan() override;

    // Reads the cursors; false ends start-up.
    bool Init() override;

    // ----------------------------------------------------------- frame
    // Rebuilds the visible packs and the update list, picks the hovered
    // object (only when pick is true) and sends leave and enter on a
    // change; true when an object is hovered.
    bool UpdateHover(bool pick);
    void Update();
    // Deletes the removed packs and objects.
    void PostUpdate();
    void Render();
    // Draws the hovered object's hint with the top visible desktop's hint
    // font; true when the GUI owns the hint (the level then draws none).
    bool DrawHint();

    // ----------------------------------------------------------- packs
    // Opens the pack on top and registers it and its tree; the GUI manager
    // then owns it. False (the caller keeps the pack) for null, a pack
    // without a root, one that is open already or one waiting for deletion.
    bool AddGUIPack(CPack* pack);
    // Closes the pack: it leaves the list and both registries and is
    // deleted at the next PostUpdate. False when it is not open.
    bool RemoveGUIPack(CPack* pack);
    // Loads "GUI/<name>", closes an open pack of that name, opens the new
    // one and runs its scripts, on_init and on_load.
    bool LoadGUIPack(const std::string& name);
    // Puts an open pack just below `before`, or on top when `before` is
    // null or not open.
    bool MoveGUIPack(CPack* pack, CPack* before);
    // Closes every pack and forgets every pointer role.
    void Clear();

    // ------------------------------------------------ objects and focus
    // Takes the object out of the control registry and every pointer role.
    void UnregisterObject(CGameObject* object);
    // Registers an object and its subtree (objects added to an open pack).
    void RegisterObject(CGameObject* object);
    // Unregisters the subtree, detaches it from its parent and deletes it
    // at the next PostUpdate; every pointer role lets go of the subtree's
    // objects, registered or not (the internal parts of composite controls
    // and their items are never registered). False for null or a root.
    bool RemoveObject(CGameObject* object);
    // Clears every pointer role that designates the object; it runs by
    // itself for every object that ends while a role holds it (the internal
    // parts of composite controls and their items can be hovered without
    // being registered).
    void ForgetObject(CGameObject* object);
    // Only an input control takes the focus; anything else clears it.
    void SetFocus(CGameObject* control);

    CCursorMan& GetCursorMan() { return m_cursorMan; }
    CGameObject* GetHovered() const { return m_router.GetHovered(); }
    CGameObject* GetCaptured() const { return m_router.GetCaptured(); }
    CGameObject* GetFocused() const { return m_focused; }
    CRegistry& GetPackRegistry() { return m_packRegistry; }
    CRegistry& GetControlRegistry() { return m_controlRegistry; }
    const std::vector<CPack*>& GetPacks() const { return m_packs; }
    const std::vector<CPack*>& GetVisiblePacks() const { return m_visiblePacks; }
    // The click queue: hits under the mouse, other than the front-most,
    // whose click_always is set; they get a click after the front-most.
    const std::vector<CGameObject*>& GetClickQueue() const { return m_router.GetClickQueue(); }
    void RemoveFromClickQueue(CGameObject* object) { m_router.RemoveFromClickQueue(object); }
    void ClearClickQueue() { m_router.ClearClickQueue(); }

    // ------------------------------------------------------------ input
    bool OnClick(u32 button) override;
    bool OnMouseDown(u32 button) override;
    bool OnMouseUp(u32 button) override;
    bool OnMouseMove() override;
    bool OnMouseEnter() override;
    bool OnMouseLeave() override;
    bool OnKeyDown(u32 key) override;
    bool OnKeyUp(u32 key) override;
    bool OnChar(char16_t unit) override;

    // ------------------------------------------------------ saved state
    // Run on_savestate / on_loadstate of every object of every open pack.
    void BeforeSaveState();
    void AfterLoadState();
    bool Save(CStream* stream) override;
    bool Load(CStream* stream) override;

private:
    // Tells input that the screens changed (input given before they showed
    // reaches nothing of them; a press of a double click begun before
    // belongs to a screen that is gone).
    void NoteScreenChange() const;
    // Lets go of the object in the GUI's own roles (focus, update list).
    void ForgetOwnRoles(CGameObject* object);
    // Listens to exactly the objects the GUI's own roles hold; run after
    // every change of them.
    void WatchOwnRoles();
    // The objects of every open pack, bottom pack first, each in pre-order.
    std::vector<CGameObject*> GatherAllObjects() const;
    // Unregisters every object of the subtree, the internal parts of its
    // composite controls and their items included, and forgets each in
    // every pointer role, registered or not.
    void LeaveGUI(CGameObject* root);

    std::vector<CPack*> m_packs;
    CRegistry m_packRegistry;
    CRegistry m_controlRegistry;
    PtrSet<CPack> m_deferredPacks;
    PtrSet<CGameObject> m_deferredObjects;
    std::vector<CPack*> m_visiblePacks;
    // Entries of objects that leave the GUI become null until the next
    // UpdateHover rebuilds the lists.
    std::vector<CGameObject*> m_updateList;
    CGameObject* m_focused = nullptr;
    CCursorMan m_cursorMan;
    // The focus and the update list learn of their objects' ends here.
    CObjectWatch m_ownWatch;
    // Last, so that it goes first and no object's end reaches the members
    // above once they are being torn down.
    CPointerRouter m_router;
};

extern CGUIMan* g_pGUIMan;
