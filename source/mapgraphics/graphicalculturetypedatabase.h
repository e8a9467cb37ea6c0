// CGraphicalCultureTypeDatabase: the registry of the graphical culture types of the common data.
#pragma once

#include <string>

#include "brennagardlib/core/namedregistry.h"
#include "source/mapgraphics/graphicalculturetype.h"

class CParser;

// The graphical culture types by name and in file order, the default type "noCultureType" first. One
// instance exists at a time. While it exists, the culture reader finds the types through it.
class CGraphicalCultureTypeDatabase : public CNamedRegistry<CGraphicalCultureType> {
public:
    // The name of the file in the common data directory.
    static constexpr const char* FILE_NAME = "graphicalculturetype.txt";

    // The registry, created empty on first use (which also lets the culture reader find types).
    static CGraphicalCultureTypeDatabase* GetInstance();
    // Deletes the registry and every type; the culture reader finds no type any more.
    static void DestroyInstance();
    // The default type of the registry read last, or null before the first Read.
    static const CGraphicalCultureType* GetDefaultType();

    // Empties the registry, registers the default type (number 0) and then one type per token of the
    // parser's stream, numbered 1, 2, ... in stream order: the file holds bare words, and any token (a
    // brace too) becomes a name.
    void Read(CParser& parser);
    // The same for the file at the path (raises CFileException when it cannot be opened).
    void ReadFile(const std::string& path);

private:
    CGraphicalCultureTypeDatabase() = default;
};
