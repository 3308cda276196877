#pragma once
#include <string>

#include "core/CBoolProperty.h"
#include "core/CIntProperty.h"
#include "gui/CGUILabel.h"

// A label the player types into while it holds the GUI manager's focus. It
// keeps a blinking caret and writes every edit back into `text`.
class CGUIInput : public CGUILabel {
public:
    struct Caret {
        Vector2 position;
        Vector2 size;
        i32 style = 0;
        Color color{0, 0, 0, 255};
        float blinkPeriod = 0.25f;
        float lastToggle = 0.0f;
        bool visible = true;
    };

    explicit CGUIInput(const std::string& name);
    ~CGUIInput() override;

    const std::string& GetTypeName() const override;
    void Refresh() override;
    // The base update, then the caret takes the text colour and blinks
    // while the input has the focus and a font.
    void Update() override;
    void Draw() override;
    void SetFont(CFont* font) override;
    void SetText(CProperty* property, const WString& value) override;
    void SetTextId(CProperty* property, const std::string& id) override;

    // Editing keys; every key is consumed.
    bool OnKeyDown(u32 key) override;
    bool OnKeyUp(u32 key) override;
    // Inserts a printable unit the font can draw, up to `maxlength`.
    bool OnChar(char16_t unit) override;

    // Places the caret before the unit at the caret index, as the font lays
    // the text out; nothing without a font.
    void UpdateCaret();

    const Caret& GetCaret() const { return m_caret; }
    i32 GetCaretIndex() const { return m_caretIndex; }
    CBoolProperty& GetMultilineProperty() { return m_multiline; }
    CIntProperty& GetMaxLengthProperty() { return m_maxLength; }

private:
    bool IsFocused() const;
    i32 Length() const { return static_cast<i32>(m_shownText.size()); }
    // Writes the edited shown text into `text` through its setter.
    void WriteBack(const WString& edited);

    CBoolProperty m_multiline;
    CIntProperty m_maxLength;
    Caret m_caret;
    i32 m_caretIndex = 0;
    bool m_editing = false;
};
