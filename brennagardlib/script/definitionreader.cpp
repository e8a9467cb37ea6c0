// CDefinitionReader: the statement loop of a block and its error report.
#include "brennagardlib/script/definitionreader.h"

#include <ostream>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/lexer.h"
#include "brennagardlib/script/parser.h"

namespace {

// Holds one level of object nesting in the parser for the time a block is read.
class CObjectLevel {
public:
    explicit CObjectLevel(CParser& parser) : m_parser(parser), m_entered(parser.EnterObject()) {}
    ~CObjectLevel() {
        if (m_entered) m_parser.LeaveObject();
    }
    CObjectLevel(const CObjectLevel&) = delete;
    CObjectLevel& operator=(const CObjectLevel&) = delete;
    bool IsEntered() const { return m_entered; }

private:
    CParser& m_parser;
    bool m_entered;
};

}  // namespace

CDefinitionReader::~CDefinitionReader() = default;

void CDefinitionReader::Read(CParser& parser) {
    CLexer* lexer = parser.GetLexer();
    // Where the block begins: right after the "{" of a statement's value (a nested object), or at
    // the very start of the input, before the lexer has delivered a token (a whole file).
    const CToken& start = lexer->GetToken();
    const bool nested = !lexer->IsHeldBack() && start.Is(TOKEN_OPEN_BRACE);
    const bool wholeInput = !lexer->IsHeldBack() && start.Is(TOKEN_UNCLASSIFIED);
    {
        CObjectLevel level(parser);
        if (!level.IsEntered()) {
            // Nested deeper than any data needs: hostile input. Pass over the block without reading.
            parser.ReportMalformed();
            parser.SkipToBlockEnd();
        } else {
            for (;;) {
                const CToken& ahead = parser.PeekToken();
                if (ahead.Is(TOKEN_EOF)) {
                    // The input was cut off inside the block; what was there has been read.
                    if (nested) parser.ReportEndInsideBlock();
                    break;
                }
                if (ahead.Is(TOKEN_CLOSE_BRACE)) {
                    if (!wholeInput) break;
                    // A whole file ends at its end; a "}" there closes a root object written without
                    // braces of its own, any other "}" at the top level has no "{".
                    lexer->NextToken();
                    if (parser.PeekToken().Is(TOKEN_EOF)) break;
                    parser.AddError("Unexpected", "}");
                    continue;
                }
                parser.Next();
                ReadField(parser, parser.GetKeyId());
            }
            // The block's "}" (nothing at the end of the input).
            lexer->NextToken();
        }
    }
    if (parser.IsOk()) {
        PostRead();
        return;
    }
    // The line names the serialisable base's source as the logs have always named it.
    parser.LogErrors("persistent", 39, LOGCAT_BRENNAGARD_ERROR);
}

void CDefinitionReader::ReadField(CParser& parser, int /*keyId*/) { parser.ReportUnexpected(); }

void CDefinitionReader::PostRead() {}
