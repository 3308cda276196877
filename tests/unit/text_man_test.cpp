// The spreadsheet reader and the text manager: the locale table in the
// configured language, text styles, credits and the credits window.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <tinyxml.h>
#include <vector>

#include "core/CColorProperty.h"
#include "core/CConfigMan.h"
#include "core/CIntProperty.h"
#include "core/CMemoryStream.h"
#include "core/CStringProperty.h"
#include "core/CWStringProperty.h"
#include "core/ParseXmlDocument.h"
#include "core/Utils.h"
#include "gui/CGUILabel.h"
#include "gui/CGUIMan.h"
#include "gui/GUIControlFactory.h"
#include "platform/win32/Simulation.h"
#include "render/CTextMan.h"
#include "render/CTextStyle.h"
#include "render/ExcelXmlTable.h"
#include "scene/CGameObject.h"
#include "scene/GameObjectFactory.h"

namespace {

// A workbook whose rows are given as their cells' XML.
std::string Workbook(const std::vector<std::string>& rows, const std::string& beforeTable = "")
{
    // Builds the text of a workbook whose first worksheet holds the rows given. A second worksheet
    // with one row follows the first. The row counts checked below always equal the rows given, so
    // only the first worksheet's table is read. beforeTable goes between the first worksheet's
    // start tag and its <Table>.
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?mso-application progid=\"Excel.Sheet\"?>\n"
                       "<Workbook xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\"><Worksheet ss:Name=\"A\">"
        + beforeTable + "<Table>";
    // Each string becomes one <Row>. An empty string gives a row with no cells, which still counts
    // as a row (see the check for row 1 below).
    for (const std::string& row : rows)
        text += "<Row>" + row + "</Row>";
    return text
        + "</Table></Worksheet><Worksheet><Table><Row><Cell><Data>second</Data></Cell></Row></Table>"
          "</Worksheet></Workbook>";
}

// The text goes in unescaped, so the caller must pass text that is already valid XML character
// data.
std::string Cell(const std::string& text)
{
    return "<Cell><Data ss:Type=\"String\">" + text + "</Data></Cell>";
}

// Each call makes a stream that the caller owns. Callers pass .get() of the temporary, so the
// stream is destroyed at the end of that full expression, and the load must be done with it by
// then.
std::unique_ptr<CMemoryStream> StreamOf(const std::string& text)
{
    return std::make_unique<CMemoryStream>(text.data(), static_cast<u32>(text.size()), 64);
}

// Expected texts are written as UTF-8 literals and converted the same way the engine converts
// them, so they compare equal to what the table returns.
WString W(const char* utf8)
{
    return StringToWString(utf8, CODEPAGE_UTF8);
}

// The simulated message boxes captioned "Panic", in the order they were shown. SetUp clears them,
// so each test sees only its own.
std::vector<std::string> PanicTexts()
{
    std::vector<std::string> texts;
    for (const auto& box : sim::MessageBoxes())
        if (box.caption == "Panic")
            texts.push_back(box.text);
    return texts;
}

// SetUp publishes the config manager through g_pConfigMan before the text manager is made.
// TearDown undoes this in the opposite order, so the global never points at a destroyed config
// while the text manager still exists.
class TextManTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim::Reset();
        sim::ClearMessageBoxes();
        m_config = std::make_unique<CConfigMan>("/nonexistent-folder/");
        g_pConfigMan = m_config.get();
        m_text = std::make_unique<CTextMan>();
    }
    void TearDown() override
    {
        m_text.reset();
        g_pConfigMan = nullptr;
        m_config.reset();
    }
    void SetLanguage(const std::string& language)
    {
        // The cast is unchecked: it relies on the config always having a "language" property of
        // this type. The tests call it before each load, and a reload after a change is what picks
        // up the new column.
        static_cast<CStringProperty*>(m_config->GetProperties().FindPropertyByPath("language"))->SetValue(language);
    }
    // Loads from a temporary stream over the text. A later load on the same manager replaces what
    // the earlier one loaded.
    bool LoadLocale(const std::string& text) { return m_text->LoadLocaleTable(StreamOf(text).get()); }

    std::unique_ptr<CConfigMan> m_config;
    std::unique_ptr<CTextMan> m_text;
};

} // namespace

// GetCell takes the column first, then the row. Cells carry no index, so each cell takes the next
// column: "C" is column 1 of row 0.
TEST(ExcelXmlTableTest, ReadsRowsAndCellsInOrderWithLeftOutCellsShiftingLeft)
{
    ExcelXmlTable table;
    // Row 2 holds, in order: a string, a cell with no Data, a DateTime, a Number, and a string of
    // multi-byte UTF-8 text.
    const std::string text = Workbook({Cell("A") + Cell("C"), "",
        Cell("x") + "<Cell/>" + "<Cell><Data ss:Type=\"DateTime\">2026</Data></Cell>"
            + "<Cell><Data ss:Type=\"Number\">7</Data></Cell>"
            + Cell("Gr\xC3\xBC\xC3\x9F"
                   "e \xE2\x82\xAC")});
    ASSERT_TRUE(table.Load(StreamOf(text).get())) << table.GetError();
    ASSERT_EQ(table.GetRowCount(), 3u);
    EXPECT_EQ(table.GetCellCount(0), 2u);
    EXPECT_EQ(table.GetCell(1, 0)->GetString("-"), "C");
    EXPECT_EQ(table.GetCellCount(1), 0u);
    EXPECT_EQ(table.GetCellCount(2), 5u);
    EXPECT_EQ(table.GetCellCount(3), 0u);
    // Any column or row past the end gives nullptr rather than an empty cell.
    EXPECT_EQ(table.GetCell(2, 0), nullptr);
    EXPECT_EQ(table.GetCell(0, 3), nullptr);
    // No Data element: the default; an unknown type is still readable text.
    EXPECT_EQ(table.GetCell(1, 2)->GetString("-"), "-");
    EXPECT_EQ(table.GetCell(1, 2)->GetWString(W("d")), W("d"));
    // A type the reader does not know becomes TypeOther, and its text can still be read as a
    // string.
    EXPECT_EQ(table.GetCell(2, 2)->GetType(), ExcelXmlCell::TypeOther);
    EXPECT_EQ(table.GetCell(2, 2)->GetString(""), "2026");
    EXPECT_EQ(table.GetCell(3, 2)->GetType(), ExcelXmlCell::TypeNumber);
    EXPECT_EQ(table.GetCell(0, 2)->GetType(), ExcelXmlCell::TypeString);
    // GetWString turns the cell's UTF-8 into wide characters, while GetString gives back the same
    // bytes that were in the document.
    const WString letters = table.GetCell(4, 2)->GetWString(WString());
    EXPECT_EQ(letters, (WString{u'G', u'r', 0xFC, 0xDF, u'e', u' ', 0x20AC}));
    EXPECT_EQ(table.GetCell(4, 2)->GetString(""),
        "Gr\xC3\xBC\xC3\x9F"
        "e \xE2\x82\xAC");

    // A second document replaces the first one's rows.
    ASSERT_TRUE(table.Load(StreamOf(Workbook({Cell("only")})).get()));
    // Only the second document's single row remains.
    EXPECT_EQ(table.GetRowCount(), 1u);
    EXPECT_EQ(table.GetCell(0, 0)->GetString(""), "only");
}

// Each malformed document makes Load return false and leaves the table with no rows and a fixed
// error text. Note the capital S in "<WorkSheet>".
TEST(ExcelXmlTableTest, RefusesDocumentsOfAnotherShapeWithTheirReason)
{
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"<Workbook><Worksheet><Table>", "Error parsing xml"},
        {"", "Error parsing xml"},
        {"<Book><Worksheet><Table/></Worksheet></Book>", "<Workbook> not found"},
        {"<Workbook><Sheet><Table/></Sheet></Workbook>", "<WorkSheet> not found"},
        {"<Workbook><Worksheet><Rows/></Worksheet></Workbook>", "<Table> not found"},
    };
    // One table serves every case. So the checks also show that a failed load after another failed
    // load leaves nothing behind, and that a successful load at the end clears the previous error
    // to "".
    ExcelXmlTable table;
    for (const auto& c : cases) {
        EXPECT_FALSE(table.Load(StreamOf(c.text).get())) << c.text;
        EXPECT_EQ(table.GetError(), c.error) << c.text;
        EXPECT_EQ(table.GetRowCount(), 0u);
    }
    // A null stream is refused with its own error text before any parsing happens.
    EXPECT_FALSE(table.Load(nullptr));
    EXPECT_EQ(table.GetError(), "Stream null");
    ASSERT_TRUE(table.Load(StreamOf("<Workbook><Worksheet><Table/></Worksheet></Workbook>").get()));
    EXPECT_EQ(table.GetError(), "");
    EXPECT_EQ(table.GetRowCount(), 0u);
}

namespace {

// The texts the parser reads inside <Cell> elements, anywhere in the
// document, without their blanks (the parser drops a text of blanks alone):
// those of CDATA sections apart from the others.
void CellTexts(const TiXmlNode* node, bool inCell, std::string& plain, std::string& cdata)
{
    // Recurses through elements. inCell turns true inside any element named exactly "Cell" (case
    // matters) and stays true for its descendants, such as <Data>. Comments are neither text nor
    // element, so they are passed over. Blanks are dropped from the collected text, so the two
    // readings compared below cannot differ just by how blanks are handled.
    for (const TiXmlNode* child = node->FirstChild(); child != nullptr; child = child->NextSibling()) {
        if (const TiXmlText* text = child->ToText(); text != nullptr && inCell) {
            for (const char c : text->ValueStr())
                if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
                    (text->CDATA() ? cdata : plain) += c;
        } else if (const TiXmlElement* element = child->ToElement(); element != nullptr)
            CellTexts(element, inCell || element->ValueStr() == "Cell", plain, cdata);
    }
}

// Whether `longer` is `shorter` with one "&" put in somewhere.
bool OneAmpersandMore(const std::string& longer, const std::string& shorter)
{
    // Finds the first position where the two strings differ. Example: "a&b" against "ab" stops at
    // 1, finds '&' there, and the rest, "b", matches. When the whole of shorter matches, at equals
    // its size, and longer[at] is still in range because longer is one character longer.
    if (longer.size() != shorter.size() + 1)
        return false;
    size_t at = 0;
    while (at < shorter.size() && longer[at] == shorter[at])
        ++at;
    return longer[at] == '&' && longer.compare(at + 1, std::string::npos, shorter, at) == 0;
}

// The lines at which the parser leaves out an "&" in the text of a <Cell>,
// the first of each stretch of text between tags, found by the parser
// alone: an "&" is left out where writing it "&amp;" puts an "&" into the
// text of a cell (and into no CDATA section), and its line is the one the
// parser names for an end tag put in its place. Empty when the text does
// not parse.
std::vector<int> LinesOfLeftOutAmpersands(const std::string& text)
{
    // An '&' counts as left out when escaping it, and only it, adds exactly one '&' to the plain
    // cell text and leaves the CDATA text unchanged. Every '&' in the raw text is tried, including
    // those in attributes, comments and CDATA. Any of those that does not change a cell's text
    // this way is skipped.
    TiXmlDocument document;
    if (!ParseXmlDocument(document, text.data(), static_cast<u32>(text.size())))
        return {};
    std::string plain, cdata;
    CellTexts(&document, false, plain, cdata);
    std::vector<int> lines;
    size_t lastLeftOut = std::string::npos;
    for (size_t at = text.find('&'); at != std::string::npos; at = text.find('&', at + 1)) {
        std::string escaped = text;
        escaped.insert(at + 1, "amp;");
        TiXmlDocument other;
        std::string otherPlain, otherCdata;
        if (!ParseXmlDocument(other, escaped.data(), static_cast<u32>(escaped.size())))
            continue;
        CellTexts(&other, false, otherPlain, otherCdata);
        if (otherCdata != cdata || !OneAmpersandMore(otherPlain, plain))
            continue;
        // Only the first left-out '&' before the next '<' is reported. Example: if the last
        // left-out '&' is at 10 and the next '<' after it is at 20, an '&' at 15 is in the same
        // stretch, but one at 25 is not. lastLeftOut moves on in both cases.
        const bool sameStretch = lastLeftOut != std::string::npos && text.find('<', lastLeftOut) > at;
        lastLeftOut = at;
        if (sameStretch)
            continue;
        // Putting "</" where the '&' was must make the parse fail, and the row the parser gives
        // for that error is taken as the line of the '&'. The EXPECT_FALSE checks that the failure
        // really happens.
        std::string broken = text;
        broken.replace(at, 1, "</");
        TiXmlDocument failing;
        EXPECT_FALSE(ParseXmlDocument(failing, broken.data(), static_cast<u32>(broken.size())));
        lines.push_back(failing.ErrorRow());
    }
    return lines;
}

// A document of rows, cells, data, comments and CDATA sections, with text
// in and around the cells made of letters, blanks, line breaks of every
// kind, entities, "&"s that begin none, characters a tag gives a meaning
// and one of two bytes, in quoted attribute values too; at times a zero
// byte and more after it.
std::string RandomWorkbook(std::mt19937& random)
{
    // Joins 0 to most pieces chosen at random. Every document depends on the exact order of the
    // random() calls here and below, so adding or moving any call changes all later documents for
    // the same seed.
    const auto pick = [&random](const std::vector<std::string>& pieces, unsigned most) {
        std::string text;
        for (unsigned n = random() % (most + 1); n > 0; --n)
            text += pieces[random() % pieces.size()];
        return text;
    };
    // Pieces include valid entities, entity-like text that is not valid, bare '&', quotes, '>',
    // line breaks of every kind, and a two-byte UTF-8 character.
    const std::vector<std::string> textPieces = {"a", "b c", " ", "\t", "\n", "\r", "\r\n", "\n\r", "&", "& ", "&amp;",
        "&lt;", "&gt;", "&quot;", "&apos;", "&#38;", "&#x26;", "&nbsp;", "&amp", ">", "'", "\"", "\xC3\xBC"};
    // These added pieces mean something inside tags, comments and CDATA. They are why some
    // documents do not parse.
    std::vector<std::string> markedPieces = textPieces;
    markedPieces.insert(markedPieces.end(), {"<", "/>", "]", "-", "]]", "--"});
    const auto text = [&] { return pick(textPieces, 5); };
    const auto marked = [&] { return pick(markedPieces, 5); };
    // Zero to two attributes. The chosen quote character is erased from the value so the value
    // cannot close early, but the value may still hold '<' or '&'. A line break as the separator
    // moves later text onto other lines.
    const auto attributes = [&] {
        std::string found;
        for (unsigned n = random() % 3; n > 0; --n) {
            std::string value = marked();
            const char quote = random() % 2 == 0 ? '"' : '\'';
            std::erase(value, quote);
            found += std::string(random() % 2 == 0 ? " " : "\n") + "ss:A" + std::to_string(n) + "=" + quote + value
                + quote;
        }
        return found;
    };
    // Deletes one character of each "--" until none is left. For example, "---" becomes "--" and
    // then "-".
    const auto comment = [&] {
        std::string inside = marked();
        while (inside.find("--") != std::string::npos)
            inside.erase(inside.find("--"), 1);
        return "<!--" + inside + "-->";
    };
    // Removes each "]]>" one character at a time, so "]]]>" becomes "]]>" and then "]>" before the
    // section is closed.
    const auto cdata = [&] {
        std::string inside = marked();
        while (inside.find("]]>") != std::string::npos)
            inside.erase(inside.find("]]>"), 1);
        return "<![CDATA[" + inside + "]]>";
    };
    // One to three items. Besides text, Data, CDATA and comments, a cell may hold nested cells,
    // including one closed with "</Cell >" (with a blank before the '>').
    const auto cellContent = [&] {
        std::string content;
        for (unsigned n = 1 + random() % 3; n > 0; --n) {
            switch (random() % 6) {
            case 0:
                content += text();
                break;
            case 1:
                content += "<Data" + attributes() + ">" + text() + "</Data>";
                break;
            case 2:
                content += cdata();
                break;
            case 3:
                content += comment();
                break;
            case 4:
                content += "<Cell" + attributes() + "/>";
                break;
            default:
                content += "<Cell>" + text() + "</Cell >";
                break;
            }
        }
        return content;
    };
    // One to three rows with one to three items each. "cell" and "Cells" do not match CellTexts'
    // exact name, so text in them never counts. A real Cell is chosen two times in six.
    std::string rows;
    for (unsigned n = 1 + random() % 3; n > 0; --n) {
        rows += "<Row" + attributes() + ">";
        for (unsigned items = 1 + random() % 3; items > 0; --items) {
            switch (random() % 6) {
            case 0:
                rows += text();
                break;
            case 1:
                rows += comment();
                break;
            case 2:
                rows += "<cell>" + text() + "</cell>";
                break;
            case 3:
                rows += "<Cells>" + text() + "</Cells>";
                break;
            default:
                rows += "<Cell" + attributes() + ">" + cellContent() + "</Cell>";
                break;
            }
        }
        rows += "</Row>" + pick({"\n", "\r\n", "\r", "\n\r", " "}, 2);
    }
    // In one case out of four, a zero byte and a cell with an '&' follow the document. The byte
    // count given to both readers includes them, so the test checks that the '&' is reported
    // exactly when the parser's own reading shows it left out.
    std::string tail;
    switch (random() % 4) {
    case 0:
        tail = std::string(1, '\0') + "<Cell>" + text() + "&</Cell>";
        break;
    case 1:
        tail = "\n" + comment();
        break;
    default:
        break;
    }
    // Text before the Table and after the rows lies outside any cell, so an '&' there is never
    // expected in the report.
    return "<?xml version=\"1.0\"?>\n<Workbook>\n<Worksheet>" + text() + "<Table" + attributes() + ">\n" + rows + text()
        + "</Table></Worksheet></Workbook>" + tail;
}

} // namespace

// The check for a left-out "&" walks the text beside the parser: over seeded
// random documents it tells the lines at which the parser's own reading
// shows an "&" left out of a cell, and no other.
TEST(ExcelXmlTableTest, TellsEachAmpersandTheParserLeavesOutOfACellAtItsLine)
{
    // The fixed seed makes each round repeatable. A failure prints its round and its document, and
    // the loop stops at the first failure.
    std::mt19937 random(20261216);
    int parsed = 0, told = 0;
    constexpr int rounds = 2000;
    for (int round = 0; round < rounds; ++round) {
        const std::string text = RandomWorkbook(random);
        const std::vector<int> expected = LinesOfLeftOutAmpersands(text);
        ExcelXmlTable table;
        testing::internal::CaptureStderr();
        // The reports go to stderr as lines holding "begins no entity". The number after the first
        // ':' is read as the line, which relies on the report starting with the name passed here,
        // "t.xml".
        const bool loaded = table.Load(StreamOf(text).get(), "t.xml");
        std::istringstream printed(testing::internal::GetCapturedStderr());
        std::vector<int> lines;
        for (std::string line; std::getline(printed, line);)
            if (line.find("begins no entity") != std::string::npos)
                lines.push_back(std::stoi(line.substr(line.find(':') + 1)));
        // These counts guard against a run that passes only because most expected and reported
        // lists are empty.
        parsed += loaded ? 1 : 0;
        told += static_cast<int>(lines.size());
        EXPECT_EQ(lines, expected) << "round " << round << ": " << testing::PrintToString(text);
        if (HasFailure())
            break;
    }
    // Most documents parse, and many hold a left-out "&".
    EXPECT_GT(parsed, rounds * 9 / 10);
    EXPECT_GT(told, rounds / 4);
}

// Row 0 here is read as data. Rows with one cell, an empty id or an empty text are skipped. A
// duplicate id keeps its first text and shows a panic with the row number counted from 0. The
// message names that fixed path even though the table came from memory.
TEST_F(TextManTest, LocaleTableSkipsIncompleteRowsAndKeepsTheFirstOfADuplicate)
{
    ASSERT_TRUE(LoadLocale(Workbook({
        Cell("title") + Cell("The Harbour"),                             // 0
        Cell("lonely"),                                                  // 1: one cell
        Cell("") + Cell("no id"),                                        // 2
        Cell("twice") + Cell("first"),                                   // 3
        Cell("empty") + "<Cell><Data ss:Type=\"String\"></Data></Cell>", // 4
        Cell("umlaut") + Cell("K\xC3\xB6nig"),                           // 5
        Cell("other") + Cell("x"),                                       // 6
        Cell("twice") + Cell("second"),                                  // 7
    })));
    EXPECT_EQ(m_text->FindText("title"), W("The Harbour"));
    EXPECT_EQ(m_text->FindText("twice"), W("first"));
    EXPECT_EQ(m_text->FindText("umlaut"), W("K\xC3\xB6nig"));
    // An id that is unknown or empty, or whose row was skipped, gives an empty text.
    for (const char* absent : {"lonely", "empty", "", "unknown"})
        EXPECT_TRUE(m_text->FindText(absent).empty()) << absent;
    EXPECT_EQ(PanicTexts(),
        std::vector<std::string>{"Dublicate id in locale table (row 7): twice (Locale/localeTable.xml)\n"});
}

// A first row with an empty first cell names the language of each text column. An empty language
// or "en" takes the first column, "de" takes the second, and an unknown language takes the first
// column and shows one panic.
TEST_F(TextManTest, TheConfiguredLanguageChoosesTheTextColumn)
{
    const std::string table = Workbook({
        Cell("") + Cell("en") + Cell("de"),
        Cell("hello") + Cell("Hello") + Cell("Hallo"),
        Cell("boat") + Cell("Boat"), // no German text
        Cell("sea") + Cell("Sea") + "<Cell><Data ss:Type=\"String\"/></Cell>",
    });
    const struct {
        const char* language;
        const char* hello;
        size_t panics;
    } cases[] = {{"", "Hello", 0}, {"en", "Hello", 0}, {"de", "Hallo", 0}, {"fr", "Hello", 1}};
    for (const auto& c : cases) {
        sim::ClearMessageBoxes();
        SetLanguage(c.language);
        // Reloading the same manager for each case gives a count of 3 each time: the header row is
        // not a text, and a reload replaces the earlier entries.
        ASSERT_TRUE(LoadLocale(table));
        EXPECT_EQ(m_text->FindText("hello"), W(c.hello)) << c.language;
        // A text the language lacks falls back to the first language's.
        EXPECT_EQ(m_text->FindText("boat"), W("Boat")) << c.language;
        EXPECT_EQ(m_text->FindText("sea"), W("Sea")) << c.language;
        EXPECT_EQ(m_text->GetTextCount(), 3u);
        ASSERT_EQ(PanicTexts().size(), c.panics) << c.language;
    }
    // The boxes were cleared at the start of each case, so only the last case's panic, the one for
    // "fr", remains.
    EXPECT_EQ(PanicTexts()[0], "Language 'fr' not found in locale table");
}

// The credits come in the languages of the locale table, by the same kind
// of header row; without a header, or for a language it does not name, the
// texts are the first column's, and nothing is said (the locale table says
// so).
TEST_F(TextManTest, TheConfiguredLanguageChoosesTheCreditsColumn)
{
    // Three credits come from four rows: the header row is not a credit. The one-cell "gap" row is
    // kept with an empty text. A row with only a first-language text gives that text in every
    // language.
    const std::string both = Workbook({
        Cell("") + Cell("en") + Cell("de"),
        Cell("heading") + Cell("The Lantern Keeper") + Cell("Der Laternenw\xC3\xA4rter"),
        Cell("name") + Cell("Lua 5.1"), // the same in every language
        Cell("gap"),
    });
    const std::string english = Workbook({Cell("heading") + Cell("The Lantern Keeper")});
    const struct {
        const char* language;
        // A reference is enough because both tables outlive the cases array.
        const std::string& table;
        const char* heading;
        size_t rows;
    } cases[] = {{"", both, "The Lantern Keeper", 3}, {"en", both, "The Lantern Keeper", 3},
        {"de", both, "Der Laternenw\xC3\xA4rter", 3}, {"fr", both, "The Lantern Keeper", 3},
        {"de", english, "The Lantern Keeper", 1}};
    // A fresh manager in each case keeps credits from carrying over between cases.
    for (const auto& c : cases) {
        SetLanguage(c.language);
        CTextMan text;
        ASSERT_TRUE(text.LoadCredits(StreamOf(c.table).get())) << c.language;
        const CTextMan::Credits& credits = text.GetCredits();
        ASSERT_EQ(credits.size(), c.rows) << c.language;
        EXPECT_EQ(credits[0].style, "heading");
        EXPECT_EQ(credits[0].text, W(c.heading)) << c.language;
        if (c.rows == 3) {
            EXPECT_EQ(credits[1].text, W("Lua 5.1")) << c.language;
            EXPECT_TRUE(credits[2].text.empty()) << c.language;
        }
    }
    EXPECT_TRUE(PanicTexts().empty());
}

// The failed locale load also drops the entry the earlier load gave. The null stream returns false
// without a panic, since only two messages appear. Each message names its table, the reader's
// reason, and that table's fixed path.
TEST_F(TextManTest, MalformedTablesShowTheirReasonAndLoadNothing)
{
    ASSERT_TRUE(LoadLocale(Workbook({Cell("a") + Cell("A")})));
    EXPECT_FALSE(LoadLocale("<Workbook/>"));
    EXPECT_TRUE(m_text->FindText("a").empty());
    EXPECT_FALSE(m_text->LoadCredits(StreamOf("<Workbook><Worksheet/></Workbook>").get()));
    EXPECT_FALSE(m_text->LoadLocaleTable(nullptr));
    EXPECT_EQ(PanicTexts(),
        (std::vector<std::string>{"Error loading locale table, <WorkSheet> not found (Locale/localeTable.xml)",
            "Error loading credits table, <Table> not found (Locale/credits.xml)"}));
}

// Child elements are taken whatever their tag, so "S" counts. The second "title" is ignored, which
// gives two styles, and title keeps r 10 from the first. In "255;10;20;30", the second and fourth
// fields become r and b. A style without a color gets alpha 255.
TEST_F(TextManTest, TextStylesKeepTheFirstOfANameAndNameIsReadOnly)
{
    ASSERT_TRUE(m_text->LoadTextStyles(StreamOf("<STYLES>"
                                                "<STYLE name=\"title\" color=\"255;10;20;30\"/>"
                                                "<S name=\"plain\"/>"
                                                "<STYLE name=\"title\" color=\"255;1;1;1\"/>"
                                                "</STYLES>")
                                           .get()));
    EXPECT_EQ(m_text->GetStyleCount(), 2u);
    CTextStyle* title = m_text->FindTextStyle("title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetColor().r, 10);
    EXPECT_EQ(title->GetColor().b, 30);
    EXPECT_EQ(m_text->FindTextStyle("plain")->GetColor().a, 255);
    EXPECT_EQ(m_text->FindTextStyle("none"), nullptr);
    // Without a font manager no font resolves: the ID is emptied.
    auto* font = static_cast<CStringProperty*>(title->GetProperties().FindPropertyByPath("font"));
    // With no font manager, setting a font id leaves the id empty.
    font->Set("main");
    EXPECT_EQ(title->GetFontId(), "");
    // Setting the name through its property is refused with a panic, and the name stays as it was.
    auto* name = static_cast<CStringProperty*>(title->GetProperties().FindPropertyByPath("name"));
    name->Set("renamed");
    EXPECT_EQ(title->GetName(), "title");
    EXPECT_EQ(PanicTexts(), std::vector<std::string>{"Name is read-only"});

    // Each failed load leaves no styles, even after the two loaded above.
    for (const char* bad : {"<STYLES>", "", "<!-- nothing -->"}) {
        EXPECT_FALSE(m_text->LoadTextStyles(StreamOf(bad).get())) << bad;
        EXPECT_EQ(m_text->GetStyleCount(), 0u);
    }
}

// No header row here, so every row is a credit candidate. The empty row and the row with an empty
// style are dropped. The rest keep their file order.
TEST_F(TextManTest, CreditsKeepFileOrderAndSkipRowsWithoutStyle)
{
    ASSERT_TRUE(m_text->LoadCredits(StreamOf(Workbook({
                                                 Cell("heading") + Cell("The Lantern Keeper"),
                                                 "",
                                                 Cell("") + Cell("orphan"),
                                                 Cell("gap"),
                                                 Cell("name") + Cell("Ana \xC3\x81lvarez"),
                                             }))
                                        .get()));
    const CTextMan::Credits& credits = m_text->GetCredits();
    ASSERT_EQ(credits.size(), 3u);
    EXPECT_EQ(credits[0].style, "heading");
    EXPECT_EQ(credits[0].text, W("The Lantern Keeper"));
    EXPECT_EQ(credits[1].style, "gap");
    EXPECT_TRUE(credits[1].text.empty());
    EXPECT_EQ(credits[2].text, W("Ana \xC3\x81lvarez"));
}

// Skipped when the build has no factory for the "LABEL" tag.
TEST_F(TextManTest, CreditsFillAWindowWithCentredLabelsStackedDownward)
{
    if (CreateGameObjectByTag("LABEL") == nullptr)
        GTEST_SKIP() << "no GUI label control in this build";
    ASSERT_TRUE(m_text->LoadTextStyles(StreamOf("<S><STYLE name=\"heading\" color=\"255;200;100;50\"/></S>").get()));
    // The "nostyle" credit names no loaded style, so its label keeps a color other than heading's.
    // The empty-text credit still gets a label.
    const CTextMan::Credits credits = {{"heading", W("Title")}, {"nostyle", W("Name")}, {"heading", WString()}};
    CGameObject window("credits");
    // High enough that the labels' pixel snap needs no correction.
    window.SetPosition(Vector2(0.0f, 200.0f));
    window.SetSize(Vector2(400.0f, 10.0f));
    // The earlier child "old" is removed when the window is filled.
    window.AttachChild(new CGameObject("old"));
    m_text->FillGUIControlByCredits(credits, &window);

    ASSERT_EQ(window.GetChildren().size(), 3u);
    // Each label is 25 high with 10 between labels, so each steps 35 down from 0. The window's
    // height becomes 3 × 25 + 2 × 10 = 95. Pivots are half of each size: -200 for the 400-wide
    // label, 12.5 for its 25 height, and 47.5 for the window's 95.
    const float ys[] = {0.0f, -35.0f, -70.0f};
    for (int i = 0; i < 3; ++i) {
        CGameObject* label = window.GetChildren()[static_cast<size_t>(i)];
        EXPECT_EQ(label->GetObjectName(), Format("label_%i", i));
        EXPECT_EQ(label->GetPosition().y, ys[i]);
        EXPECT_EQ(label->GetSize().x, 400.0f);
        EXPECT_EQ(label->GetPivot().x, -200.0f);
        EXPECT_EQ(label->GetPivot().y, 12.5f);
        auto* text = dynamic_cast<CWStringProperty*>(label->GetProperties().FindPropertyByPath("text"));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->Get(), credits[static_cast<size_t>(i)].text);
        EXPECT_EQ(static_cast<CIntProperty*>(label->GetProperties().FindPropertyByPath("aligment"))->Get(), 32);
        EXPECT_EQ(static_cast<CColorProperty*>(label->GetProperties().FindPropertyByPath("default/color"))->Get().a, 0);
    }
    auto textColor = [&](int i) {
        return static_cast<CColorProperty*>(
            window.GetChildren()[static_cast<size_t>(i)]->GetProperties().FindPropertyByPath("text_color"))
            ->Get();
    };
    EXPECT_EQ(textColor(0).r, 200);
    EXPECT_EQ(textColor(2).b, 50);
    EXPECT_NE(textColor(1).r, 200);
    EXPECT_EQ(window.GetSize().y, 95.0f);
    EXPECT_EQ(window.GetPivot().y, 47.5f);

    // With no credits the height is 0, not 0 × 25 − 10, and every label goes.
    m_text->FillGUIControlByCredits({}, &window);
    EXPECT_TRUE(window.GetChildren().empty());
    EXPECT_EQ(window.GetSize().y, 0.0f);

    // A window of the GUI: the old labels leave the control registry at
    // once and are deleted after the frame; the new ones are registered.
    g_pGUIMan = new CGUIMan();
    // This fill happens while the window is not yet registered. Registering it afterwards puts its
    // labels in the registry.
    m_text->FillGUIControlByCredits(credits, &window);
    g_pGUIMan->RegisterObject(&window);
    // The old label is still read after the refill. That only works because its deletion waits for
    // PostUpdate, so this pointer must not be used after that call.
    CGameObject* old = window.GetChildren()[0];
    m_text->FillGUIControlByCredits({credits[1]}, &window);
    ASSERT_EQ(window.GetChildren().size(), 1u);
    EXPECT_FALSE(g_pGUIMan->GetControlRegistry().Contains(old));
    EXPECT_EQ(old->GetParent(), nullptr);
    EXPECT_TRUE(g_pGUIMan->GetControlRegistry().Contains(window.GetChildren()[0]));
    g_pGUIMan->PostUpdate();
    // The remaining label and the window are unregistered before the manager is deleted.
    g_pGUIMan->UnregisterObject(window.GetChildren()[0]);
    g_pGUIMan->UnregisterObject(&window);
    delete g_pGUIMan;
    g_pGUIMan = nullptr;
}

TEST_F(TextManTest, HintAndControlTextIdsResolveThroughTheLocaleTable)
{
    ASSERT_TRUE(LoadLocale(Workbook({Cell("hint_boat") + Cell("A boat"), Cell("title") + Cell("Harbour")})));
    // The global is what lets the object and the label resolve ids. It is set only after the table
    // loaded, and cleared at the end.
    g_pTextMan = m_text.get();
    CGameObject boat("boat");
    boat.GetHintTextIdProperty().Set("hint_boat");
    EXPECT_EQ(boat.GetShownHintText(), W("A boat"));
    // Setting an unknown id is refused, and the property is emptied.
    boat.GetHintTextIdProperty().Set("unknown");
    EXPECT_EQ(boat.GetHintTextIdProperty().Get(), "");

    CGUILabel label("title");
    static_cast<CStringProperty*>(label.GetProperties().FindPropertyByPath("text_id"))->Set("title");
    EXPECT_EQ(label.GetShownText(), W("Harbour"));
    g_pTextMan = nullptr;
}

TEST_F(TextManTest, TheSampleCreditsScreenFillsItsListFromTheSampleCredits)
{
    // Reads the sample assets from the source tree. A missing file reads as an empty string, so
    // its load fails the assertion.
    const std::string assets = std::string(ENGINE_SOURCE_DIR) + "/samples/Assets/";
    const auto read = [&](const std::string& name) {
        std::ifstream file(assets + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    };
    ASSERT_TRUE(m_text->LoadCredits(StreamOf(read("Locale/credits.xml")).get()));
    ASSERT_TRUE(m_text->LoadTextStyles(StreamOf(read("Text/TextStyles.xml")).get()));
    const CTextMan::Credits& credits = m_text->GetCredits();
    ASSERT_GE(credits.size(), 3u);
    EXPECT_EQ(credits[0].text, W("The Lantern Keeper"));
    // Every sample credit must name a style defined in the sample styles.
    for (const auto& entry : credits)
        EXPECT_NE(m_text->FindTextStyle(entry.style), nullptr) << entry.style;

    TiXmlDocument document;
    ASSERT_TRUE(document.LoadFile(assets + "GUI/credits/gui.xml"));
    std::unique_ptr<CGameObject> desktop = CreateGUIControl("DESKTOP");
    ASSERT_TRUE(desktop->LoadXml(document.RootElement()->FirstChildElement("GUI")->FirstChildElement("DESKTOP")));
    CGameObject* list = desktop->FindChild("list");
    ASSERT_NE(list, nullptr);
    // This overload fills the control from the credits the manager loaded.
    m_text->FillGUIControlByCredits(list);
    ASSERT_EQ(list->GetChildren().size(), credits.size());
    const float n = static_cast<float>(credits.size());
    // The same 25-high labels and gap of 10 as in the window test, with n at least 3. The values
    // are exact in float, so the comparison can be exact.
    EXPECT_EQ(list->GetSize().y, 25.0f * n + 10.0f * (n - 1.0f));
    EXPECT_EQ(static_cast<CGUILabel*>(list->GetChildren()[0])->GetShownText(), W("The Lantern Keeper"));
}
