// Fuzz target of the ".gui" files: any bytes are read as one interface file into a type registry without
// graphics or GUI (headless), as start-up reads the interface directory, and every type is resolved
// (parents, orientation words, sizes); each registered type must be found under its name. Nothing may
// crash, loop or leak.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/memoryfile.h"
#include "brennagardlib/gui/guityperegistry.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textlexer.h"
#include "brennagardlib/script/tokenregistry.h"
#include "fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetLogSink(nullptr);
    CTokenRegistry::EnsureBuilt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CByteBuffer* bytes = new CByteBuffer(std::vector<uint8_t>(data, data + size));
    CParser parser(new CTextLexer(new CMemoryFile(bytes, false, CFile::MODE_TEXT, true), true),
                   "UNNAMED_SESSION", true);
    CGuiTypeRegistry registry(nullptr, nullptr);
    registry.ReadFile(parser);
    registry.ResolveAll();
    for (const CGuiTypeBase* type : registry.GetTypes()) {
        Check(registry.Find(type->GetName()) != nullptr);
        (void)type->GetParentName();
        (void)type->GetLuaClick();
    }
    return 0;
}
