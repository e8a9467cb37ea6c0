// CGraphicalCultureTypeDatabase: reading the type names and the registry's single instance.
#include "source/mapgraphics/graphicalculturetypedatabase.h"

#include <cstdlib>
#include <memory>

#include "brennagardlib/script/lexer.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textlexer.h"
#include "source/map/culture.h"

namespace {

// Turns a stream of words into numbered types and owns the single registry that holds them.
// GetInstance creates it and hands the culture reader FindType as its finder; Read then fills it,
// and DestroyInstance undoes both. Reading again empties the registry first, so type pointers
// taken earlier must not be kept across it.
CGraphicalCultureTypeDatabase* g_instance = nullptr;
const CGraphicalCultureType* g_defaultType = nullptr;

const CGraphicalCultureType* FindType(const std::string& name) {
    return g_instance ? g_instance->Find(name) : nullptr;
}

}  // namespace

CGraphicalCultureTypeDatabase* CGraphicalCultureTypeDatabase::GetInstance() {
    if (!g_instance) {
        // Survives DestroyInstance, so a registry created again does not register the exit hook
        // twice.
        static bool exitHookRegistered = false;
        if (!exitHookRegistered) {
            // A registry still alive at process exit is deleted then.
            std::atexit(&CGraphicalCultureTypeDatabase::DestroyInstance);
            exitHookRegistered = true;
        }
        g_instance = new CGraphicalCultureTypeDatabase();
        CCulture::SetGraphicalCultureTypeFinder(&FindType);
    }
    return g_instance;
}

void CGraphicalCultureTypeDatabase::DestroyInstance() {
    if (!g_instance) return;
    // The finder goes first, so the culture reader cannot look up types in a registry being
    // deleted.
    CCulture::SetGraphicalCultureTypeFinder(nullptr);
    delete g_instance;
    g_instance = nullptr;
    g_defaultType = nullptr;
}

const CGraphicalCultureType* CGraphicalCultureTypeDatabase::GetDefaultType() { return g_defaultType; }

void CGraphicalCultureTypeDatabase::Read(CParser& parser) {
    Reset();
    CGraphicalCultureType* const defaultType = Register(std::make_unique<CDefaultGraphicalCultureType>());
    // Reset has dropped the previous default type, so the shared pointer must be replaced here.
    if (this == g_instance) g_defaultType = defaultType;
    CLexer* const lexer = parser.GetLexer();
    int32_t id = 1;
    while (lexer->NextToken()) {
        const CToken& token = lexer->GetToken();
        // The number rises with each token: two words after the default type get 1 and 2.
        Register(std::make_unique<CGraphicalCultureType>(
            std::string(token.GetText(), static_cast<size_t>(token.GetLength())), id++));
    }
}

void CGraphicalCultureTypeDatabase::ReadFile(const std::string& path) {
    CParser parser(new CTextLexer(path), "UNNAMED_SESSION", true);
    Read(parser);
}
