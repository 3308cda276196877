#pragma once
#include <string>

class CFont;

// Holds one reference to a font resource and gives it back when it lets
// go of the font or is destroyed.
class CFontHolder {
public:
    CFontHolder() = default;
    ~CFontHolder();

    CFontHolder(const CFontHolder&) = delete;
    CFontHolder& operator=(const CFontHolder&) = delete;

    // Holds the font (a reference of its own), giving back the one held
    // before; nothing happens when it is the held font.
    void Set(CFont* font);
    // Lets go of the held font, then holds the font manager's font of that
    // ID, or none when the manager lacks it.
    void Acquire(const std::string& id);
    void Release();

    CFont* Get() const { return m_font; }

private:
    CFont* m_font = nullptr;
};
