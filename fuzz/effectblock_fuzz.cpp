// Fuzz target of effect blocks: any bytes are read, in the loaded sample world, as an effect block (the
// body of an event option), then its tooltip, its affected characters and its execution run on the
// scope of a lord with a court, children and provinces, and on the scope of one of his provinces. The
// world keeps what the blocks did. Nothing may crash, leak or read freed memory.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/memoryfile.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textlexer.h"
#include "fuzz/fuzzsupport.h"
#include "fuzz/fuzzworld.h"
#include "source/application/gamestate.h"
#include "source/characters/character.h"
#include "source/characters/charactermanager.h"
#include "source/characters/eventscope.h"
#include "source/effects/effect.h"
#include "source/map/province.h"

namespace {

std::unique_ptr<CParser> TextParser(const uint8_t* data, size_t size) {
    CByteBuffer* bytes = new CByteBuffer(std::vector<uint8_t>(data, data + size));
    CMemoryFile* file = new CMemoryFile(bytes, false, CFile::MODE_TEXT, true);
    return std::make_unique<CParser>(new CTextLexer(file, true), "UNNAMED_SESSION", true);
}

// Tooltip, affected characters and execution, as an event option shows and runs them.
void RunOn(const CEffect& block, CEventScope& scope) {
    scope.RestartRandom();
    (void)block.GetTooltip(scope);
    scope.RestartRandom();
    CAffectedCharacters affected;
    block.GetAffectedCharacters(scope, affected);
    scope.RestartRandom();
    block.Execute(scope);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzworld::StartSampleWorld("effectblock_fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (fuzzworld::WorldWalksIn(data, size) > 1) return 0;
    const std::unique_ptr<CEffect> block = CEffect::ReadBlock(*TextParser(data, size));
    CCharacter* lord = fuzzworld::FindLord();
    if (!lord) return 0;
    CEventScope root(static_cast<uint32_t>(size));
    root.SetCharacter(lord);
    RunOn(*block, root);
    CEventScope province(static_cast<uint32_t>(size) + 1);
    province.SetProvince(lord->GetDemesne().GetProvinces().front()->GetId());
    province.SetRoot(root);
    RunOn(*block, province);
    return 0;
}
