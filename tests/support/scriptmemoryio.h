// Test helpers: script text and binary data written to and parsed from memory.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/memoryfile.h"
#include "brennagardlib/script/binarylexer.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textlexer.h"
#include "brennagardlib/script/writer.h"

// What `write` writes, in the text form when `binary` is false, else in the binary token form.
inline CByteBuffer WriteToMemory(bool binary, const std::function<void(CWriter&)>& write) {
    CByteBuffer bytes;
    {
        CWriter writer(new CMemoryFile(&bytes, true, binary ? CFile::MODE_BINARY : CFile::MODE_TEXT, false),
                       true);
        write(writer);
    }
    return bytes;
}

// The text form of what `write` writes.
inline std::string WriteText(const std::function<void(CWriter&)>& write) {
    const CByteBuffer bytes = WriteToMemory(false, write);
    return std::string(reinterpret_cast<const char*>(bytes.GetData()), bytes.GetSize());
}

// A parser (session "UNNAMED_SESSION") over bytes in the text or the binary form.
inline std::unique_ptr<CParser> ParserOver(const CByteBuffer& bytes, bool binary,
                                           const std::string& session = "UNNAMED_SESSION") {
    CMemoryFile* file =
        new CMemoryFile(new CByteBuffer(bytes), false, binary ? CFile::MODE_BINARY : CFile::MODE_TEXT, true);
    CLexer* lexer = binary ? static_cast<CLexer*>(new CBinaryLexer(file, true))
                           : static_cast<CLexer*>(new CTextLexer(file, true));
    return std::make_unique<CParser>(lexer, session, true);
}

// A parser over script text.
inline std::unique_ptr<CParser> TextParser(const std::string& text,
                                           const std::string& session = "UNNAMED_SESSION") {
    return ParserOver(CByteBuffer(std::vector<uint8_t>(text.begin(), text.end())), false, session);
}
