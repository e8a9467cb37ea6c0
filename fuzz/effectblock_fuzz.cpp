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
#include "source/effects/effect.h"
#include "source/effects/eventscope.h"
#include "source/map/province.h"

namespace {

std::unique_ptr<CParser> TextParser(const uint8_t* data, size_t size) {
    CByteBuffer* bytes = new CByteBuffer(std::vector<uint8_t>(data, data + size));
    CMemoryFile* file = new CMemoryFile(bytes, false, CFile::MODE_TEXT, true);
    return std::make_unique<CParser>(new CTextLexer(file, true), "UNNAMED_SESSION", true);
}

// The first living lord with courtiers and provinces; null when the world has none.
CCharacter* FindLord() {
    for (CCharacter* character : GetGameState()->GetCharacterManager().GetLivingCharacters()) {
        if (character->IsLiving() && !character->GetDemesne().GetCourtiers().IsEmpty() &&
            !character->GetDemesne().GetProvinces().empty())
            return character;
    }
    return nullptr;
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

// The number of walks over every character the text may name. Nested, such walks cost the world's size
// to the power of their depth: the script's own price, not a fault, so an input may name one.
int WorldWalksIn(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    int walks = 0;
    for (const char* key : {"any_character", "random_character"}) {
        for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) ++walks;
    }
    return walks;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzworld::StartSampleWorld("effectblock_fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (WorldWalksIn(data, size) > 1) return 0;
    const std::unique_ptr<CEffect> block = CEffect::ReadBlock(*TextParser(data, size));
    CCharacter* lord = FindLord();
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
