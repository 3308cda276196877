#pragma once
#include <string>

// Shows an internal fault to the user: a message box captioned "Panic",
// without owner, topmost and brought to the foreground. The caller then
// fails its operation and the game goes on.
void Panic(const char* text);
void Panic(const std::string& text);
// The text followed by the file it is about, when one is known:
// "Error loading gui: menu (GUI/menu/gui.xml)".
void Panic(const std::string& text, const std::string& file);

class CApplication;

// While one lives, Panic on this thread shows nothing: for work done only
// in case something else fails, whose own failure the caller handles
// without telling the user. The application keeps the count of them (with
// no application there is nobody to keep quiet for, and none is kept).
class CQuietPanic {
public:
    CQuietPanic();
    ~CQuietPanic();
    CQuietPanic(const CQuietPanic&) = delete;
    CQuietPanic& operator=(const CQuietPanic&) = delete;

private:
    CApplication* m_application;
};
