// Fuzz target of the localisation tables: any bytes are cut as the table text for a language, loaded as
// the text database, and the texts of its keys are rendered with arguments, nested texts and agreement
// tags in several grammatical contexts; every cell is also compiled as a text template on its own.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/textcontext.h"
#include "brennagardlib/script/csvtable.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/textdatabase.h"
#include "brennagardlib/script/texttemplate.h"
#include "fuzz/fuzzsupport.h"

namespace {

// Rows whose texts are rendered (a big table is cut, not skipped: every row is still loaded).
constexpr int RENDERED_ROWS = 48;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // The first byte chooses the language (-1 .. 14, so that the key column and indices outside the
    // languages are tried too) and the grammar of the contexts.
    const int language = static_cast<int>(data[0] % 16) - 1;
    const int grammar = data[0] >> 4;
    const char* text = reinterpret_cast<const char*>(data + 1);
    const size_t length = size - 1;

    const CCsvTable table(text, length, language);
    const int rows = table.GetRowCount();
    Check(rows >= 0);
    size_t cellBytes = 0;
    for (int row = -1; row <= rows; ++row) {
        const CCsvRow copy = table.GetRow(row);
        Check(copy.first == table.GetCell(0, row) && copy.second == table.GetCell(1, row));
        cellBytes += copy.first.size() + copy.second.size();
        Check(table.GetCell(2, row).empty() && table.GetCell(-1, row).empty());
    }
    // A cell is a piece of the text, so the keys alone never hold more bytes than the text.
    if (language == 0) Check(cellBytes <= 2 * length);

    CByteBuffer buffer;
    buffer.Append(text, length);
    CreateTextDatabase(buffer, language);
    CTextDatabase* database = CTextDatabase::GetInstance();

    const CTextContext contexts[] = {
        CTextContext(0, 0, 0, language < 0 ? 0 : language),
        CTextContext(grammar & 1, (grammar >> 1) % 3, (grammar >> 2) % 3, 0),
        CTextContext(1, 2, 2, language + 1),
    };
    for (int row = 0; row < rows && row < RENDERED_ROWS; ++row) {
        const std::string& key = table.GetCell(0, row);
        // The arguments that the table's tags may name: a string, an int and a nested text of the
        // next row's key, each under a name taken from the table too.
        const std::string& other = table.GetCell(0, (row + 1) % rows);
        CInternationalizedText nested(other);
        nested.AddInt("COUNT", row);
        CInternationalizedText localised(key);
        localised.AddString("NAME", table.GetCell(1, row));
        localised.AddInt("COUNT", row == 1 ? 1 : -row);
        localised.AddText("TEXT", nested);
        localised.AddString(other, key);
        localised.AddInt(key, row);
        for (const CTextContext& context : contexts) {
            const std::string rendered = localised.GetString(context);
            Check(rendered != "*");
        }
        // Copies render the same.
        const CInternationalizedText copy(localised);
        Check(copy.GetString(contexts[0]) == localised.GetString(contexts[0]));

        // The cell as a template of its own, and the template written back and compiled again.
        const std::unique_ptr<CCompiledText> compiled = CompileTextTemplate(table.GetCell(1, row), database);
        const std::string source = compiled->ToSource();
        const std::unique_ptr<CCompiledText> again = CompileTextTemplate(source, database);
        (void)again->Render(localised.GetArguments(), contexts[1]);
        (void)compiled->Render(localised.GetArguments(), contexts[2]);
    }
    (void)LocalizeKey(rows > 0 ? table.GetCell(0, rows - 1).c_str() : nullptr);
    CTextDatabase::SetInstance(nullptr);
    return 0;
}
