// CParseHandler: the default handling of keys for which a factory creates nothing.
#include "brennagardlib/script/parsehandler.h"

#include "brennagardlib/script/parser.h"

CParseHandler::~CParseHandler() = default;

int CParseHandler::HandleValue(CParser& parser, int /*keyId*/, void* /*context*/) {
    parser.ReportUnexpected();
    return 0;
}

CDefinitionReader* CParseHandler::CreateChild(CParser& parser, int /*keyId*/) {
    parser.ReportUnexpected();
    return nullptr;
}
