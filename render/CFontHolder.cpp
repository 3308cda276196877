/*
 * Keeps at most one counted font reference, taken by AddRef in Set or from the manager in Acquire,
 * and given back by Release.
 */
#include "render/CFontHolder.h"

#include "render/CFont.h"
#include "render/CFontMan.h"

CFontHolder::~CFontHolder()
{
    Release();
}

void CFontHolder::Set(CFont* font)
{
    // Without this return, Release could free the font before AddRef is called on it.
    if (font == m_font)
        return;
    Release();
    if (font != nullptr)
        font->AddRef();
    m_font = font;
}

void CFontHolder::Acquire(const std::string& id)
{
    Release();
    if (g_pFontMan != nullptr && !id.empty())
        m_font = g_pFontMan->AcquireFont(id);
}

void CFontHolder::Release()
{
    if (m_font != nullptr)
        m_font->Release();
    m_font = nullptr;
}
