// Feeds arbitrary bytes to the spreadsheet reader and to the text manager's
// three readers (locale table, credits, text styles), as the files of the
// same names would come from the assets.
#include <cstdint>

#include "core/CMemoryStream.h"
#include "platform/win32/Simulation.h"
#include "render/CTextMan.h"
#include "render/ExcelXmlTable.h"
#include "tests/fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    fuzz::UseSimulatedPlatform();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    sim::ClearMessageBoxes();
    if (size > (1u << 20))
        return 0;
    CMemoryStream stream(data, static_cast<u32>(size), 64);
    ExcelXmlTable table;
    if (table.Load(&stream)) {
        for (u32 row = 0; row <= table.GetRowCount(); ++row)
            for (u32 column = 0; column <= table.GetCellCount(row); ++column)
                if (const ExcelXmlCell* cell = table.GetCell(column, row))
                    cell->GetWString(cell->GetString("").empty() ? u"-" : u"");
    }
    CTextMan text;
    text.LoadLocaleTable(&stream);
    text.LoadCredits(&stream);
    text.LoadTextStyles(&stream);
    text.FindText("a");
    text.FindTextStyle("a");
    return 0;
}
