#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/CSingleton.h"
#include "core/Types.h"

class CGameObject;
class CStream;
class CTextStyle;
class ExcelXmlTable;

// The game's text data, loaded once when the manager is made: the locale
// table (a text for each text ID, in the configured language), the named
// text styles and the credits.
class CTextMan : public CSingleton {
public:
    // One line of the credits: the name of its text style and its text.
    struct CreditsEntry {
        std::string style;
        WString text;
    };
    using Credits = std::vector<CreditsEntry>;

    // Reads "Locale/localeTable.xml", "Text/TextStyles.xml" and
    // "Locale/credits.xml" from the assets; absent files are skipped.
    CTextMan();
    ~CTextMan() override;

    CTextMan(const CTextMan&) = delete;
    CTextMan& operator=(const CTextMan&) = delete;

    // The text of the ID; the empty text when the table lacks it.
    const WString& FindText(const std::string& id) const;
    // Whether the table has the ID (its text may be empty).
    bool HasText(const std::string& id) const;
    CTextStyle* FindTextStyle(const std::string& name) const;
    // For a text ID or a style name that is not found: when its whole file
    // is missing, tells that on standard error (the first time only, naming
    // what was asked for, `asked`) and answers true, and the caller tells
    // nothing of its own; else tells nothing and answers false.
    bool TellIfLocaleTableMissing(const std::string& asked);
    bool TellIfTextStylesMissing(const std::string& asked);
    // Replaces the window's children with one label per credits line,
    // stacked downward, and sizes the window to hold them. Without a
    // credits file the window is emptied and that is told on standard error.
    void FillGUIControlByCredits(CGameObject* window) const;
    void FillGUIControlByCredits(const Credits& credits, CGameObject* window) const;

    bool LoadLocaleTable(CStream* stream);
    bool LoadTextStyles(CStream* stream);
    bool LoadCredits(CStream* stream);

    const Credits& GetCredits() const { return m_credits; }
    size_t GetTextCount() const { return m_locale.size(); }
    size_t GetStyleCount() const { return m_styles.size(); }

    static constexpr const char* LocaleTableFile = "Locale/localeTable.xml";
    static constexpr const char* TextStylesFile = "Text/TextStyles.xml";

private:
    bool m_localeTableMissing = false;
    bool m_localeTableTold = false;
    bool m_textStylesMissing = false;
    bool m_textStylesTold = false;
    std::map<u32, WString> m_locale;
    WString m_noText;
    std::map<u32, std::unique_ptr<CTextStyle>> m_styles;
    Credits m_credits;
    // Whether LoadCredits was given a file.
    bool m_creditsFound = false;
};

extern CTextMan* g_pTextMan;
