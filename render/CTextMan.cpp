#include "render/CTextMan.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <tinyxml.h>

#include "core/CBoolProperty.h"
#include "core/CColorProperty.h"
#include "core/CConfigMan.h"
#include "core/CIntProperty.h"
#include "core/CMemoryStream.h"
#include "core/CSource.h"
#include "core/CStore.h"
#include "core/CStringProperty.h"
#include "core/CVector2Property.h"
#include "core/CWStringProperty.h"
#include "core/Panic.h"
#include "core/ParseXmlDocument.h"
#include "core/ReportMistake.h"
#include "core/Utils.h"
#include "render/CTextStyle.h"
#include "render/ExcelXmlTable.h"

// Included from a higher floor: text styles are applied to scene objects and GUI
// controls by their properties, and the credits fill a GUI window with labels that the
// GUI manager registers.
#include "gui/CGUIMan.h"
#include "scene/CGameObject.h"
#include "scene/CSprite.h"
#include "scene/GameObjectFactory.h"

CTextMan* g_pTextMan = nullptr;

namespace {
constexpr float CreditsRowHeight = 25.0f;
constexpr float CreditsRowGap = 10.0f;
// Centred both ways.
constexpr i32 CreditsAlignment = 32;

// Where the text stops being UTF-8: the first byte that begins no
// character the UTF-8 decoder reads (a stray continuation byte, a lead byte
// without its continuation bytes, an overlong form, a surrogate or a code
// point past U+10FFFF), or npos. The decoder reads each such byte, or such a
// lead byte with the continuation bytes it has, as U+FFFD.
size_t FirstNonUtf8Byte(std::string_view text)
{
    static constexpr u32 least[] = {0, 0, 0x80, 0x800, 0x10000};
    for (size_t i = 0; i < text.size();) {
        const u8 lead = static_cast<u8>(text[i]);
        const size_t length = lead < 0x80 ? 1
            : (lead & 0xE0) == 0xC0       ? 2
            : (lead & 0xF0) == 0xE0       ? 3
            : (lead & 0xF8) == 0xF0       ? 4
                                          : 0;
        if (length == 0 || length > text.size() - i)
            return i;
        u32 code = length == 1 ? lead : lead & (0x7Fu >> length);
        for (size_t k = 1; k < length; ++k) {
            const u8 next = static_cast<u8>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return i;
            code = (code << 6) | (next & 0x3Fu);
        }
        if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return i;
        i += length;
    }
    return std::string_view::npos;
}

std::string HexByte(char byte)
{
    return Format("\\x%02X", static_cast<u8>(byte));
}

// The text as a line quotes it: each byte that is no UTF-8 as \xHH, line
// breaks and tabs as spaces, cut to some 60 bytes around the byte at `at`,
// on whole characters.
std::string QuotedBytes(std::string_view text, size_t at)
{
    constexpr size_t side = 30;
    const auto continuation = [&text](
                                  size_t i) { return i < text.size() && (static_cast<u8>(text[i]) & 0xC0) == 0x80; };
    size_t begin = at > side ? at - side : 0;
    while (begin < at && continuation(begin))
        ++begin;
    size_t end = std::min(text.size(), at + side);
    while (continuation(end))
        ++end;
    std::string quoted = begin > 0 ? "..." : "";
    for (size_t i = begin; i < end;) {
        const size_t bad = std::min(FirstNonUtf8Byte(text.substr(i, end - i)), end - i);
        for (const char c : text.substr(i, bad))
            quoted += c == '\r' || c == '\n' || c == '\t' ? ' ' : c;
        i += bad;
        if (i < end)
            quoted += HexByte(text[i++]);
    }
    return quoted + (end < text.size() ? "..." : "");
}

// Tells each cell whose text is not UTF-8, at its line: a table saved in
// another code page (Windows-1252) shows U+FFFD in place of each such byte,
// which a font then names only as a glyph it lacks.
void ReportTextsNotUtf8(const ExcelXmlTable& table)
{
    for (u32 row = 0; row < table.GetRowCount(); ++row) {
        for (u32 column = 0; column < table.GetCellCount(row); ++column) {
            const ExcelXmlCell* cell = table.GetCell(column, row);
            const std::string text = cell->GetString("");
            const size_t bad = FirstNonUtf8Byte(text);
            if (bad == std::string_view::npos)
                continue;
            ReportMistake(XmlPlace(cell->GetData()),
                "the text \"" + QuotedBytes(text, bad) + "\" of a <Cell> holds the byte " + HexByte(text[bad])
                    + ", which is no UTF-8: save the table as UTF-8, not as Windows-1252 or another code page",
                "read as U+FFFD");
        }
    }
}

// Runs `read` over the named assets file when it exists; false when it does
// not.
template <typename Reader>
bool ReadAsset(const char* name, Reader read)
{
    CSource* assets = g_pStore != nullptr ? g_pStore->GetAssetsSource() : nullptr;
    std::unique_ptr<CMemoryStream> stream(assets != nullptr ? assets->Open(name) : nullptr);
    if (stream != nullptr)
        read(stream.get());
    return stream != nullptr;
}

std::string CellString(const ExcelXmlTable& table, u32 column, u32 row)
{
    const ExcelXmlCell* cell = table.GetCell(column, row);
    return cell != nullptr ? cell->GetString("") : std::string();
}

WString CellWString(const ExcelXmlTable& table, u32 column, u32 row)
{
    const ExcelXmlCell* cell = table.GetCell(column, row);
    return cell != nullptr ? cell->GetWString(WString()) : WString();
}

// The column that holds the texts of the language. A header row (one whose
// first cell is empty, so it is never a text) names the languages of the
// columns after the first; without a language, or when no header names it,
// the texts are in column 1. A table that must name the language (the
// locale table) says so when it does not: a line at config.xml's CONFIG,
// then the box.
u32 FindLanguageColumn(const ExcelXmlTable& table, const std::string& language, bool required)
{
    if (language.empty())
        return 1;
    std::string named; // the header's languages, each quoted: "en", "de"
    bool hasHeader = false;
    for (u32 row = 0; row < table.GetRowCount(); ++row) {
        if (table.GetCellCount(row) < 2 || !CellString(table, 0, row).empty())
            continue;
        hasHeader = true;
        for (u32 column = 1; column < table.GetCellCount(row); ++column) {
            const std::string cell = CellString(table, column, row);
            if (cell == language)
                return column;
            named += (named.empty() ? "\"" : ", \"") + cell + "\"";
        }
        // A table that may go without the language tells that its header
        // lacks it.
        if (!required)
            ReportMistake(XmlPlace(table.GetCell(0, row)->GetElement()),
                "header row names no column for language \"" + language + "\" of config.xml",
                "the first language's texts shown");
        break;
    }
    if (required) {
        ReportMistake(g_pConfigMan != nullptr ? g_pConfigMan->GetConfigPlace() : std::string("config.xml"),
            "language \"" + language + "\" of <CONFIG> names no column of " + CTextMan::LocaleTableFile
                + (hasHeader ? ", whose header row names " + named : ", which has no header row"),
            "the first language's texts shown");
        Panic(Format("Language '%s' not found in locale table", language.c_str()));
    }
    return 1;
}

std::string ConfiguredLanguage()
{
    return g_pConfigMan != nullptr ? g_pConfigMan->GetLanguage() : std::string();
}

// Sets a property of the object by its path with its setter, when the
// object has a property of that path and type.
template <typename PropertyType, typename Value>
void SetObjectProperty(CGameObject* object, const std::string& path, const Value& value)
{
    if (auto* property = dynamic_cast<PropertyType*>(object->GetProperties().FindPropertyByPath(path)))
        property->Set(value);
}

// Gives a text control the font and colour of the style through its `font`
// and `text_color` properties (their setters take the font); no style
// leaves the control's own.
void ApplyStyleTo(CGameObject* control, const CTextStyle* style)
{
    if (style == nullptr)
        return;
    SetObjectProperty<CStringProperty>(control, "font", style->GetFontId());
    SetObjectProperty<CColorProperty>(control, "text_color", style->GetColor());
}
} // namespace

CTextMan::CTextMan()
{
    m_localeTableMissing = !ReadAsset(LocaleTableFile, [this](CStream* stream) { LoadLocaleTable(stream); });
    m_textStylesMissing = !ReadAsset(TextStylesFile, [this](CStream* stream) { LoadTextStyles(stream); });
    ReadAsset("Locale/credits.xml", [this](CStream* stream) { LoadCredits(stream); });
}

bool CTextMan::TellIfLocaleTableMissing(const std::string& asked)
{
    if (!m_localeTableMissing)
        return false;
    if (!m_localeTableTold)
        ReportMistake(LocaleTableFile,
            "file not found, so no text ID names a string (" + asked + " the first asked for)",
            "every text ID left unused");
    m_localeTableTold = true;
    return true;
}

bool CTextMan::TellIfTextStylesMissing(const std::string& asked)
{
    if (!m_textStylesMissing)
        return false;
    if (!m_textStylesTold)
        ReportMistake(TextStylesFile, "file not found, so no text style is there (" + asked + " the first asked for)",
            "no style applied");
    m_textStylesTold = true;
    return true;
}

CTextMan::~CTextMan()
{
    m_styles.clear();
    m_credits.clear();
    m_locale.clear();
}

const WString& CTextMan::FindText(const std::string& id) const
{
    const auto found = m_locale.find(NameHash(id));
    return found != m_locale.end() ? found->second : m_noText;
}

bool CTextMan::HasText(const std::string& id) const
{
    return m_locale.find(NameHash(id)) != m_locale.end();
}

CTextStyle* CTextMan::FindTextStyle(const std::string& name) const
{
    const auto found = m_styles.find(NameHash(name));
    return found != m_styles.end() ? found->second.get() : nullptr;
}

bool CTextMan::LoadLocaleTable(CStream* stream)
{
    m_locale.clear();
    if (stream == nullptr)
        return false;
    ExcelXmlTable table;
    if (!table.Load(stream, "Locale/localeTable.xml")) {
        Panic(Format("Error loading locale table, %s", table.GetError().c_str()), LocaleTableFile);
        return false;
    }
    ReportTextsNotUtf8(table);
    const u32 column = FindLanguageColumn(table, ConfiguredLanguage(), true);
    std::string report;
    // Where each ID was first listed, so that a repeat names that place
    // (the box names neither the file nor the first row).
    std::map<u32, int> firstAt;
    for (u32 row = 0; row < table.GetRowCount(); ++row) {
        if (table.GetCellCount(row) < 2)
            continue;
        const std::string id = CellString(table, 0, row);
        WString text = CellWString(table, column, row);
        // A text the language lacks falls back to the first language's.
        if (text.empty())
            text = CellWString(table, 1, row);
        if (id.empty() || text.empty())
            continue;
        const TiXmlElement* cell = table.GetCell(0, row)->GetElement();
        const u32 key = NameHash(id);
        if (m_locale.emplace(key, text).second) {
            firstAt[key] = cell->Row();
            continue;
        }
        report += Format("Dublicate id in locale table (row %u): %s (%s)\n", row, id.c_str(), LocaleTableFile);
        ReportMistake(XmlPlace(cell),
            "text ID \"" + id + "\" listed twice, first at line " + std::to_string(firstAt[key]),
            "the first one's text used");
    }
    if (!report.empty())
        Panic(report);
    return true;
}

bool CTextMan::LoadCredits(CStream* stream)
{
    if (stream == nullptr)
        return false;
    m_creditsFound = true;
    ExcelXmlTable table;
    if (!table.Load(stream, "Locale/credits.xml")) {
        Panic(Format("Error loading credits table, %s", table.GetError().c_str()), "Locale/credits.xml");
        return false;
    }
    ReportTextsNotUtf8(table);
    // Credits may come in the languages of the locale table, by the same
    // header row; a line the language lacks keeps the first language's.
    const u32 column = FindLanguageColumn(table, ConfiguredLanguage(), false);
    for (u32 row = 0; row < table.GetRowCount(); ++row) {
        if (table.GetCellCount(row) < 1)
            continue;
        CreditsEntry entry;
        entry.style = CellString(table, 0, row);
        entry.text = CellWString(table, column, row);
        if (entry.text.empty())
            entry.text = CellWString(table, 1, row);
        if (entry.style.empty())
            continue;
        if (FindTextStyle(entry.style) == nullptr
            && !TellIfTextStylesMissing(Format("\"%s\" of Locale/credits.xml", entry.style.c_str())))
            ReportMistake("Locale/credits.xml",
                Format("text style \"%s\" of row %u is not in Text/TextStyles.xml", entry.style.c_str(), row + 1),
                "its line shown without a style");
        m_credits.push_back(std::move(entry));
    }
    return true;
}

bool CTextMan::LoadTextStyles(CStream* stream)
{
    m_styles.clear();
    if (stream == nullptr)
        return false;
    TiXmlDocument document;
    const bool parsed = ParseXmlDocument(document, stream, "Text/TextStyles.xml");
    TiXmlElement* root = document.RootElement();
    if (!parsed || root == nullptr)
        return false;
    // Where each name was first given, so that a repeat names that place.
    std::map<u32, int> firstAt;
    for (TiXmlElement* element = root->FirstChildElement(); element != nullptr;
         element = element->NextSiblingElement()) {
        auto style = std::make_unique<CTextStyle>();
        style->LoadXml(element);
        const u32 key = NameHash(style->GetName());
        if (m_styles.count(key) == 0) {
            firstAt[key] = element->Row();
            m_styles.emplace(key, std::move(style));
            continue;
        }
        ReportMistake(XmlPlace(element),
            "text style \"" + style->GetName() + "\" given twice, first at line " + std::to_string(firstAt[key]),
            "the first one used");
    }
    return true;
}

void CTextMan::FillGUIControlByCredits(CGameObject* window) const
{
    if (!m_creditsFound)
        ReportMistake("Locale/credits.xml", "file not found, so the credits have no lines", "the window left empty");
    FillGUIControlByCredits(m_credits, window);
}

void CTextMan::FillGUIControlByCredits(const Credits& credits, CGameObject* window) const
{
    if (window == nullptr)
        return;
    // A window of an open GUI pack hands its old labels to the GUI manager,
    // which forgets them at once and deletes them after the frame: the
    // credits may be filled from a handler of one of them.
    const bool inGUI = g_pGUIMan != nullptr && g_pGUIMan->GetControlRegistry().Contains(window);
    if (inGUI) {
        const std::vector<CGameObject*> children = window->GetChildren();
        for (CGameObject* child : children)
            g_pGUIMan->RemoveObject(child);
    } else {
        window->DeleteAllChildren();
    }
    const float width = window->GetSize().x;
    float y = 0.0f;
    for (size_t i = 0; i < credits.size(); ++i) {
        std::unique_ptr<CGameObject> label = CreateGameObjectByTag("LABEL");
        if (label == nullptr)
            break;
        label->SetObjectName(Format("label_%i", static_cast<int>(i)));
        label->SetPosition(Vector2(0.0f, y));
        label->SetSize(Vector2(width, CreditsRowHeight));
        label->SetPivot(Vector2(-width * 0.5f, CreditsRowHeight * 0.5f));
        SetObjectProperty<CWStringProperty>(label.get(), "text", credits[i].text);
        SetObjectProperty<CIntProperty>(label.get(), "aligment", CreditsAlignment);
        SetObjectProperty<CColorProperty>(label.get(), "default/color", Color(0, 0, 0, 0));
        ApplyStyleTo(label.get(), FindTextStyle(credits[i].style));
        SetObjectProperty<CBoolProperty>(label.get(), "texel_to_pixel", false);
        CGameObject* attached = label.release();
        window->AttachChild(attached);
        if (inGUI)
            g_pGUIMan->RegisterObject(attached);
        const auto* sprite = dynamic_cast<const CSprite*>(attached);
        const Vector2 snap = sprite != nullptr ? sprite->GetSnapOffset() : Vector2();
        attached->SetPosition(Vector2(0.0f, y) - snap);
        y -= CreditsRowHeight + CreditsRowGap;
    }
    const float count = static_cast<float>(credits.size());
    const float height = credits.empty() ? 0.0f : CreditsRowHeight * count + CreditsRowGap * (count - 1.0f);
    window->SetSize(Vector2(width, height));
    window->SetPivot(Vector2(-width * 0.5f, height * 0.5f));
}
