// Fuzz target of the missions file: any bytes are read, in the loaded sample world, as "missions.txt"
// into a fresh mission database. Every type must be found by its name (the later of two with one name),
// an unknown name must give "no_mission", and every type's conditions, its AI weight and its effects'
// tooltips must be computable on the scope of a lord, as the monthly offer of missions and the mission
// view ask them. Nothing may crash, leak or read freed memory.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/memoryfile.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textlexer.h"
#include "fuzz/fuzzsupport.h"
#include "fuzz/fuzzworld.h"
#include "source/characters/eventscope.h"
#include "source/characters/missiontype.h"
#include "source/conditions/trigger.h"
#include "source/effects/effect.h"
#include "source/effects/meantimetohappen.h"

namespace {

std::unique_ptr<CParser> TextParser(const uint8_t* data, size_t size) {
    CByteBuffer* bytes = new CByteBuffer(std::vector<uint8_t>(data, data + size));
    CMemoryFile* file = new CMemoryFile(bytes, false, CFile::MODE_TEXT, true);
    return std::make_unique<CParser>(new CTextLexer(file, true), "missions.txt", true);
}

CCharacter* g_lord = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzworld::StartSampleWorld("mission_fuzz");
    g_lord = fuzzworld::FindLord();
    Check(g_lord != nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CMissionDatabase database;
    database.Load(*TextParser(data, size));
    Check(!database.GetNullType()->IsValid());
    // No name read from a file holds a line break.
    Check(database.Find("\n") == database.GetNullType());
    for (const std::unique_ptr<CMissionType>& type : database.GetAll()) {
        Check(type->IsValid());
        Check(database.Find(type->GetName())->GetName() == type->GetName());
    }
    // Read twice, the file gives the same types (a reload of the data drops the first reading).
    const size_t count = database.GetCount();
    database.Load(*TextParser(data, size));
    Check(database.GetCount() == count);

    if (fuzzworld::WorldWalksIn(data, size) > 1) return 0;
    CEventScope scope(static_cast<uint32_t>(size));
    scope.SetCharacter(g_lord);
    for (const std::unique_ptr<CMissionType>& type : database.GetAll()) {
        (void)type->GetPotentialCreator().Evaluate(scope);
        (void)type->GetCreationTrigger().Evaluate(scope);
        (void)type->GetPotentialTaker().Evaluate(scope);
        (void)type->GetSuccessTrigger().Evaluate(scope);
        (void)type->GetAICreationFactor().GetValue(scope);
        scope.RestartRandom();
        (void)type->GetSuccessEffect().GetTooltip(scope);
        scope.RestartRandom();
        (void)type->GetCreationEffect().GetTooltip(scope);
        (void)type->GetText();
    }
    return 0;
}
