#pragma once
#include <array>

#include "core/CSingleton.h"
#include "core/IInputHandler.h"
#include "core/ISerializable.h"
#include "core/Types.h"
#include "platform/dinput8/dinput.h"

// Mouse and keyboard state, fed by the window procedure and forwarded to
// the game manager, and the system mouse's relative motion, read through
// DirectInput once per frame.
class CInput : public CSingleton, public IInputHandler, public ISerializable {
public:
    CInput();
    ~CInput() override;

    // Opens the system mouse; false (which ends the program) when it cannot.
    bool Init() override;
    // Reads the mouse's motion since the last poll; a lost mouse is
    // acquired again and keeps the previous motion.
    void Poll();

    // A press that comes after a screen came or went since the frame last
    // looked under the pointer (NotePointerPicked) is aimed at a screen that
    // is gone, and the player has not seen the new one yet: it and its
    // release are dropped, so that they act neither on what the gone screen
    // held nor on what the new one shows under the pointer.
    bool OnMouseDown(u32 button) override;
    bool OnMouseUp(u32 button) override;
    bool OnMouseMove() override;
    bool OnMouseEnter() override;
    bool OnMouseLeave() override;
    bool OnKeyDown(u32 key) override;
    bool OnKeyUp(u32 key) override;
    bool OnChar(char16_t unit) override;
    // The second press of a double click (the game window asks the system
    // to tell them apart). A double click is a habit: when the screen
    // changed since its first press, the second press and its release
    // belong to a screen that is gone and are dropped, so that they do not
    // act on what the new screen shows under the pointer. Otherwise it is
    // a plain press.
    bool OnDoubleClick(u32 button);
    // A screen came or went: a GUI pack opened or closed, or the level's
    // location changed.
    void NoteScreenChange() { ++m_screenChanges; }
    // The frame has looked under the pointer (its hover pass) with the
    // screens as they are now.
    void NotePointerPicked() { m_pickScreenChanges = m_screenChanges; }

    bool Save(CStream* stream) override;
    bool Load(CStream* stream) override;

    void SetCursorPosition(i32 x, i32 y)
    {
        m_cursorX = x;
        m_cursorY = y;
    }
    i32 GetCursorX() const { return m_cursorX; }
    i32 GetCursorY() const { return m_cursorY; }
    float GetRelativeX() const { return m_relativeX; }
    float GetRelativeY() const { return m_relativeY; }
    bool IsKeyDown(u32 key) const { return key < m_keys.size() && m_keys[key] != 0; }
    u32 GetButtons() const { return m_buttons; }
    bool IsInside() const { return m_inside; }

private:
    void ResetIdle();
    // Drops a press: its release is dropped too.
    bool DropPress(u32 button);

    i32 m_cursorX = 0;
    i32 m_cursorY = 0;
    float m_relativeX = 0.0f;
    float m_relativeY = 0.0f;
    std::array<u8, 256> m_keys{};
    u32 m_buttons = 0;
    bool m_inside = false;
    // Screen changes so far, their count when the frame last looked under
    // the pointer, and their count at each button's last press (indexed by
    // the button's bit, 1, 2 or 4).
    u32 m_screenChanges = 0;
    u32 m_pickScreenChanges = 0;
    std::array<u32, 8> m_pressScreenChanges{};
    // Buttons whose press was dropped: their release is dropped too.
    u32 m_droppedButtons = 0;
    IDirectInput8A* m_directInput = nullptr;
    IDirectInputDevice8A* m_mouse = nullptr;
    DIMOUSESTATE m_mouseState{};
};

extern CInput* g_pInput;
