// Helpers of the fuzz targets that read command lists: owning a list, a lexer over bytes in either form,
// and the written form of a list.
#pragma once

#include <vector>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/memoryfile.h"
#include "brennagardlib/script/binarylexer.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textlexer.h"
#include "brennagardlib/script/writer.h"
#include "brennagardlib/session/order.h"

namespace fuzzcommands {

// Owns the commands of a list.
struct SCommands {
    std::vector<CCommand*> list;
    SCommands() = default;
    SCommands(const SCommands&) = delete;
    SCommands& operator=(const SCommands&) = delete;
    ~SCommands() {
        for (CCommand* command : list) delete command;
    }
};

// A lexer over the bytes (which stay the caller's) in the text or the binary form.
inline CLexer* MakeLexer(CByteBuffer& bytes, bool binary) {
    CMemoryFile* file = new CMemoryFile(&bytes, false, binary ? CFile::MODE_BINARY : CFile::MODE_TEXT, false);
    if (binary) return new CBinaryLexer(file, true);
    return new CTextLexer(file, true);
}

// Reads a command list with the game's prototypes; `wrapped`: after a first statement whose value opens
// the list, as Resynch reads it.
inline void ReadList(CByteBuffer& bytes, bool binary, bool wrapped, std::vector<CCommand*>& commands) {
    CParser parser(MakeLexer(bytes, binary), "Fuzz", true);
    CCommandFactory factory;
    if (wrapped) {
        if (parser.Next() && parser.IsValueBlock()) ReadCommandList(parser, commands, factory);
        return;
    }
    ReadCommandList(parser, commands, factory);
}

// "commandlist = { ... }" in the form.
inline CByteBuffer WriteList(const std::vector<CCommand*>& commands, bool binary) {
    CByteBuffer bytes;
    CWriter writer(new CMemoryFile(&bytes, true, binary ? CFile::MODE_BINARY : CFile::MODE_TEXT, false),
                   true);
    WriteCommandList(writer, commands);
    writer.Flush();
    return bytes;
}

}  // namespace fuzzcommands
