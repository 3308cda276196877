#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/Types.h"
#include "platform/win32/windows.h"

class CLogoImage;

// The start-up logos: the PNG and JPEG images of "Logos/", sorted by name,
// each fading in over black, staying, and fading out, on the clock's real
// time. Runs its own small loop and message pump before the frame loop
// starts; there is no input that skips it.
class CLogoScreen {
public:
    // Takes the display time of each image and its fade time from the
    // configuration; the fade never exceeds half the display time.
    CLogoScreen();
    // Deletes every image.
    ~CLogoScreen();

    CLogoScreen(const CLogoScreen&) = delete;
    CLogoScreen& operator=(const CLogoScreen&) = delete;

    // Finds and loads the images; true when at least one image loaded.
    bool Load();
    // Shows every image in turn; false when a quit message interrupted it.
    bool Run();

    // One frame's worth of the sequence: switches to the next image when
    // the current one's time is over and sets its fade. False once the last
    // image has ended.
    bool Step();
    // Makes image i (modulo their count) the current one.
    void Select(i32 index);
    // Removes and dispatches every waiting message; false on WM_QUIT.
    bool PumpMessages();
    void Draw();

    float GetDuration() const { return m_duration; }
    float GetFade() const { return m_fade; }
    const std::vector<std::unique_ptr<CLogoImage>>& GetImages() const { return m_images; }
    CLogoImage* GetCurrentImage() const { return m_current; }
    i32 GetIndex() const { return m_index; }

private:
    float m_duration = 0.0f;
    float m_fade = 0.0f;
    std::vector<std::unique_ptr<CLogoImage>> m_images;
    CLogoImage* m_current = nullptr;
    i32 m_index = 0;
    float m_startTime = 0.0f;
    MSG m_message{};
};

// Byte-wise order of logo file names, like strcmp over unsigned bytes:
// upper-case letters come before lower-case ones.
bool CompareLogoNames(const std::string& a, const std::string& b);
