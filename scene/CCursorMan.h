#pragma once
#include <map>
#include <memory>
#include <string>

#include "core/ISerializable.h"
#include "core/Types.h"
#include "core/Vector2.h"
#include "scene/CObjectWatch.h"

class CGameObject;
class TiXmlElement;

// The game's own mouse cursor: the cursor objects of "Cursors/Cursors.xml",
// the standard cursor and the object cursor (which wins while set), the
// active one following the mouse and drawn over everything, and the system
// cursor shown exactly while no cursor object is. A member of the GUI
// manager, which forwards the mouse to it and saves it first in its part of
// a saved game.
//
// Record: u32 cursor count; per cursor in ascending CRC-32 order of its name
// its u32 type id and its game object record; u8 visible; u8 locked; the
// standard and the object cursor's names ("" for one that is not a cursor
// object of the manager).
//
// A slot lets go of its object when the object is de-initialised or ends,
// whichever comes first; the active cursor follows.
class CCursorMan : public ISerializable {
public:
    CCursorMan();
    ~CCursorMan() override;

    CCursorMan(const CCursorMan&) = delete;
    CCursorMan& operator=(const CCursorMan&) = delete;

    // The mouse in pixels of the game viewport: the input's cursor position
    // less the viewport's origin. (0, 0) without the input manager or the
    // renderer.
    static Vector2 MouseViewportPoint();
    // The mouse in scene space: the viewport point through the renderer's
    // camera. Every picker, the hints, the scroll bar's drag and the cursor
    // objects take the mouse from here. (0, 0) without the input manager,
    // the renderer or its camera.
    static Vector2 MouseWorldPoint();

    // Reads the cursors file; false ends start-up.
    bool Init();
    bool LoadCursors();
    // Reads the cursor objects from a cursors document's text.
    bool LoadCursorsFromText(const std::string& text);
    CGameObject* FindCursor(const std::string& name) const;
    // The object cursor; null gives the standard cursor back.
    void SetCursor(CGameObject* object);
    void SetStandardCursor(CGameObject* object);
    void SetVisible(bool visible);
    void SetLocked(bool locked) { m_locked = locked; }

    void Update();
    void Draw();
    void OnMouseMove();
    void OnMouseEnter();
    void OnMouseLeave();

    bool Save(CStream* stream) override;
    bool Load(CStream* stream) override;

    CGameObject* GetCursor() const { return m_objectCursor; }
    CGameObject* GetStandardCursor() const { return m_standardCursor; }
    CGameObject* GetActiveCursor() const { return m_activeCursor; }
    bool IsVisible() const { return m_visible; }
    bool IsLocked() const { return m_locked; }
    bool IsSystemCursorShown() const { return m_systemCursorShown; }
    // Whether the object is one of the manager's cursor objects, kept under
    // its own name.
    bool IsCursorObject(const CGameObject* object) const;
    size_t GetCursorCount() const { return m_cursors.size(); }

private:
    void SelectActiveCursor();
    void UpdateSystemCursor();
    void ShowSystemCursor(bool show);
    void ClearCursors();
    // Listens to an object put into a slot (the watch covers both slots,
    // each object once).
    void WatchObject(CGameObject* object);
    // Stops listening to an object a slot lets go of, unless the other slot
    // holds it too.
    void UnwatchObject(CGameObject* object);
    // Empties the slots that hold the object. An object that ends is not
    // given its saved position back: it is no longer whole.
    void LetGo(CGameObject* object, bool ended);
    // Stores the cursor object under its name, replacing one of that name.
    void KeepCursor(std::unique_ptr<CGameObject> object);
    // Tells the author when the default cursor, read from the entry, is a
    // sprite drawn as a plain white rectangle for want of a texture.
    static void ReportPlainStandardCursor(CGameObject* standard, const TiXmlElement* entry);
    bool ShowsCursorObject() const;

    std::map<u32, std::unique_ptr<CGameObject>> m_cursors;
    CGameObject* m_objectCursor = nullptr;
    CGameObject* m_standardCursor = nullptr;
    CGameObject* m_activeCursor = nullptr;
    Vector2 m_savedPosition;
    bool m_visible = true;
    bool m_systemCursorShown = true;
    bool m_locked = false;
    // Listens to the objects in the two slots, each once.
    CObjectWatch m_watch;
};
