#pragma once
#include <array>
#include <string>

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

    // Input given before the screens it would act on were shown reaches
    // nothing of them. A screen comes or goes (NoteScreenChange) and is
    // shown with the next frame of the game that reaches the window
    // (NoteScreensShown); each input comes with the frames the player had
    // seen when giving it (SetInputGiven). A press, a key or a character
    // given before the frame that first showed the latest change is
    // dropped: it was aimed at a screen that is gone, or at one the player
    // had not seen yet. A dropped press or key still counts as the player's
    // activity (idle time), and its release is dropped too; so are the
    // repeats of a dropped key. Input given once that frame showed acts at
    // once.
    bool OnMouseDown(u32 button) override;
    bool OnMouseUp(u32 button) override;
    bool OnMouseMove() override;
    bool OnMouseEnter() override;
    bool OnMouseLeave() override;
    bool OnKeyDown(u32 key) override;
    bool OnKeyUp(u32 key) override;
    bool OnChar(char16_t unit) override;
    // The second press of a double click (the game window asks the system
    // to tell them apart). Given within kDoubleClickHabitMs of the first
    // press, it is a habit, not an answer to what the player sees: when the
    // screen changed since the first press, it and its release belong to a
    // screen that is gone and are dropped, so that they do not act on what
    // the new screen shows under the pointer. Otherwise (the same screen,
    // or given later, aimed at the new screen) it is a plain press.
    bool OnDoubleClick(u32 button);
    static constexpr u32 kDoubleClickHabitMs = 250;
    // The owners of the screens: the GUI (its open packs) and the level
    // (its location).
    enum class ScreenOwner { Gui, Level };
    // A screen came or went: a GUI pack opened or closed, or the level's
    // location changed. `screens` names what the owner shows now (the open
    // packs, the location); a change that comes and goes before a frame
    // shows it, as a pack opened and closed again in one frame, shows
    // nothing new and holds no input back.
    void NoteScreenChange(ScreenOwner owner, std::string screens);
    // Screen changes so far, shown or not (the count wraps around).
    u32 GetScreenChanges() const { return m_screenChanges; }
    // The screens are as a frame last showed them: no change waits to be
    // shown.
    bool AreScreensShown() const { return m_screens == m_shownScreens; }
    // A frame of the game's screens as they are now reached the window as
    // the frame-th frame shown (GetPresentCount).
    void NoteScreensShown(u32 frame);
    // The frames shown when the player gave the input that comes next, and
    // when it was given in milliseconds (the window procedure tells them
    // from each message: GetMessagePresentCount, GetMessageTime).
    void SetInputGiven(u32 frames, u32 time)
    {
        m_inputSeen = frames;
        m_inputTime = time;
    }
    // A look under the pointer (the frame's hover pass, or a press's own)
    // begins and ends. What its enter and leave handlers open or close
    // answers where the pointer is on the screens the player sees: when
    // those were shown, it counts as shown with them.
    void NotePickStart() { m_pickStartShown = m_screens == m_shownScreens; }
    void NotePointerPicked();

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
    // The input being handled was given before the latest screen change was
    // shown.
    bool GivenBeforeScreensShown() const;
    // Drops a press: its release is dropped too.
    bool DropPress(u32 button);

    i32 m_cursorX = 0;
    i32 m_cursorY = 0;
    float m_relativeX = 0.0f;
    float m_relativeY = 0.0f;
    std::array<u8, 256> m_keys{};
    u32 m_buttons = 0;
    bool m_inside = false;
    // Makes the screens as they are now the ones shown.
    void ShowScreens();

    // The screens each owner shows now, as a frame last showed them (or a
    // look under the pointer made them), and the frame that first showed
    // them; whether they were shown when the current look under the pointer
    // began. Screen changes so far, and the changes shown so far.
    std::array<std::string, 2> m_screens;
    std::array<std::string, 2> m_shownScreens;
    u32 m_screensShownAt = 0;
    bool m_pickStartShown = true;
    u32 m_screenChanges = 0;
    u32 m_shownChanges = 0;
    // At each button's last press that acted, the changes shown; the time
    // of its last press, acted or dropped (indexed by the button's bit, 1,
    // 2 or 4).
    std::array<u32, 8> m_pressShownChanges{};
    std::array<u32, 8> m_pressTimes{};
    // The frames shown when the input being handled was given, and when it
    // was given.
    u32 m_inputSeen = 0;
    u32 m_inputTime = 0;
    // Buttons and keys whose press was dropped: their release is dropped
    // too.
    u32 m_droppedButtons = 0;
    std::array<u8, 256> m_droppedKeys{};
    IDirectInput8A* m_directInput = nullptr;
    IDirectInputDevice8A* m_mouse = nullptr;
    DIMOUSESTATE m_mouseState{};
};

extern CInput* g_pInput;
