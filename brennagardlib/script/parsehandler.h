// CParseHandler: the interface of factories that create objects for the keys of a script.
#pragma once

class CParser;
class CDefinitionReader;

// A factory asked by the parser for a new object when a statement's key names a kind of object
// (CParser::ReadNewObject). The command factory and the interface type factories implement it.
class CParseHandler {
public:
    virtual ~CParseHandler();

    // Handles a statement the caller has no use for: records the key as "Unexpected", skips its value
    // and returns 0. The context is passed through for handlers that want one; the base ignores it.
    virtual int HandleValue(CParser& parser, int keyId, void* context);
    // A new object (owned by the caller) for the key with the token id keyId, or null. The base records
    // the key as "Unexpected", skips its value and returns null; every factory overrides it.
    virtual CDefinitionReader* CreateChild(CParser& parser, int keyId);
};
