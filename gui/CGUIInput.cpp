/*
 * Turns a label into an editable field. Key and character handlers edit a copy of the shown text,
 * write it back through `text` and move the caret index, and UpdateCaret turns that index into a
 * rectangle from the font. The m_editing flag set around each edit tells the SetText and SetTextId
 * overrides that the change came from typing, so they keep the caret instead of sending it to the
 * start. Update blinks the caret while the field holds the GUI manager's focus, and Draw paints it
 * as a thin bar.
 */
#include "gui/CGUIInput.h"

#include <algorithm>

#include "core/CTimeMan.h"
#include "gui/CGUIMan.h"
#include "render/CRenderer.h"
#include "scene/GameObjectTypes.h"

namespace {
// Key codes checked in OnKeyDown; any other key is consumed without effect.
constexpr u32 KeyBackspace = 8;
constexpr u32 KeyEnter = 13;
constexpr u32 KeyLeft = 37;
constexpr u32 KeyRight = 39;
constexpr u32 KeyDelete = 46;

// Without a time manager this gives 0, so the blink clock still has a value to start from.
float RealTimeNow()
{
    return g_pTimeMan != nullptr ? static_cast<float>(g_pTimeMan->GetRealTime()) : 0.0f;
}
} // namespace

CGUIInput::CGUIInput(const std::string& name)
    : CGUILabel(name),
      m_multiline("multiline", false, false),
      m_maxLength("maxlength", 50, 50)
{
    SetType(TypeIdInput, ClassMask::Input);
    m_properties.AddProperty(&m_multiline);
    m_properties.AddProperty(&m_maxLength);
    // Starts the blink clock now, so the first toggle comes one blink period after construction.
    m_caret.lastToggle = RealTimeNow();
}

CGUIInput::~CGUIInput()
{
    DoDeInit();
    m_properties.Clear();
}

const std::string& CGUIInput::GetTypeName() const
{
    return GameObjectTypeName::Input;
}

bool CGUIInput::IsFocused() const
{
    return g_pGUIMan != nullptr && g_pGUIMan->GetFocused() == this;
}

void CGUIInput::UpdateCaret()
{
    CFont* font = GetFont();
    if (font == nullptr)
        return;
    // A negative caret index is raised to 0 before the unsigned cast.
    const TextBox rect = font->GetCaretRect(m_shownText, GetTextBox(), m_alignment.Get(),
        static_cast<u32>(std::max(m_caretIndex, 0)), m_wrap.Get(), IsSnapped());
    m_caret.position = Vector2(rect.x, rect.y);
    m_caret.size = Vector2(rect.width, rect.height);
}

void CGUIInput::Refresh()
{
    CGUILabel::Refresh();
    UpdateCaret();
}

void CGUIInput::SetFont(CFont* font)
{
    CGUILabel::SetFont(font);
    UpdateCaret();
}

void CGUIInput::SetText(CProperty* property, const WString& value)
{
    CGUILabel::SetText(property, value);
    // During an edit the key handler places the caret itself; any other text change puts the caret
    // back at the start.
    if (m_editing)
        return;
    m_caretIndex = 0;
    UpdateCaret();
}

void CGUIInput::SetTextId(CProperty* property, const std::string& id)
{
    CGUILabel::SetTextId(property, id);
    if (m_editing)
        return;
    m_caretIndex = 0;
    UpdateCaret();
}

void CGUIInput::Update()
{
    CGUILabel::Update();
    if (GetFont() == nullptr || !IsFocused())
        return;
    m_caret.color = GetCurrentTextColor();
    const float now = RealTimeNow();
    // The caret toggles at most once per update: with the 0.25 default it flips about every
    // quarter second, or at each update when updates are further apart.
    if (now - m_caret.lastToggle > m_caret.blinkPeriod) {
        m_caret.lastToggle = now;
        m_caret.visible = !m_caret.visible;
    }
}

void CGUIInput::Draw()
{
    CGUILabel::Draw();
    if (GetFont() == nullptr || !IsFocused() || !m_caret.visible || g_pRenderer == nullptr)
        return;
    g_pRenderer->SetWorldTransform(GetWorldMatrix());
    // The bar is one unit wide at the caret's left edge and as tall as the caret rectangle; the
    // caret width is not used.
    const RectF bar(m_caret.position.x, m_caret.position.y, m_caret.position.x + 1.0f,
        m_caret.position.y + m_caret.size.y);
    g_pRenderer->DrawFilledRect(bar, m_caret.color);
}

void CGUIInput::WriteBack(const WString& edited)
{
    m_shownText = edited;
    m_text.Set(edited);
}

bool CGUIInput::OnKeyDown(u32 key)
{
    // The index is clamped into 0..Length before any edit uses it.
    m_caretIndex = std::clamp(m_caretIndex, 0, Length());
    m_editing = true;
    WString text = m_shownText;
    switch (key) {
    case KeyBackspace:
        // Backspace removes the unit before the caret: with "abc" and the caret at 2, the caret
        // moves to 1 and the text becomes "ac".
        if (m_caretIndex > 0) {
            --m_caretIndex;
            text.erase(static_cast<size_t>(m_caretIndex), 1);
            WriteBack(text);
            UpdateCaret();
        }
        break;
    case KeyEnter:
        // Enter inserts a line break only in multiline fields that are still under `maxlength`;
        // otherwise it is swallowed.
        if (m_multiline.Get() && Length() < m_maxLength.Get()) {
            text.insert(static_cast<size_t>(m_caretIndex), 1, u'\n');
            WriteBack(text);
            m_caretIndex = std::min(m_caretIndex + 1, Length());
            UpdateCaret();
        }
        break;
    case KeyLeft:
        m_caretIndex = std::max(m_caretIndex - 1, 0);
        UpdateCaret();
        break;
    case KeyRight:
        m_caretIndex = std::min(m_caretIndex + 1, Length());
        UpdateCaret();
        break;
    case KeyDelete:
        // Delete removes the unit after the caret and leaves the caret where it is.
        if (m_caretIndex < Length()) {
            text.erase(static_cast<size_t>(m_caretIndex), 1);
            WriteBack(text);
            UpdateCaret();
        }
        break;
    default:
        break;
    }
    m_editing = false;
    // Every key returns true, so no other handler receives it.
    return true;
}

bool CGUIInput::OnKeyUp(u32 /*key*/)
{
    return true;
}

bool CGUIInput::OnChar(char16_t unit)
{
    CFont* font = GetFont();
    // Units below 32, units the font has no glyph for, and input at or past `maxlength` are
    // refused and reported as not handled.
    if (unit < 32 || font == nullptr || !font->GetGlyph(unit).present || Length() >= m_maxLength.Get())
        return false;
    m_caretIndex = std::clamp(m_caretIndex, 0, Length());
    m_editing = true;
    WString text = m_shownText;
    // For example, "ac" with the caret at 1 and 'b' typed gives "abc" with the caret at 2.
    text.insert(static_cast<size_t>(m_caretIndex), 1, unit);
    WriteBack(text);
    m_caretIndex = std::min(m_caretIndex + 1, Length());
    UpdateCaret();
    m_editing = false;
    return true;
}
