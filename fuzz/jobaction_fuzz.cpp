// Fuzz target of the job actions file: any bytes are read, as text and as the binary script form, as
// "job_actions.txt" into a fresh action database. The shared "NO_TITLE" must stay first, every action
// must sit at its own index and be found by its name (the later of two with one name), lookups outside
// the list must give "NO_TITLE", and every action's modifier value must be computable for every
// modifier type and a range of skills. Nothing may crash, leak or overflow.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/memoryfile.h"
#include "brennagardlib/script/binarylexer.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textlexer.h"
#include "brennagardlib/script/tokenregistry.h"
#include "fuzz/fuzzsupport.h"
#include "source/characters/characteraction.h"
#include "source/characters/characteractiondatabase.h"
#include "source/map/modifiertype.h"

namespace {

std::unique_ptr<CParser> ParserOver(CByteBuffer& bytes, bool binary) {
    CMemoryFile* file = new CMemoryFile(&bytes, false, binary ? CFile::MODE_BINARY : CFile::MODE_TEXT, false);
    CLexer* lexer = binary ? static_cast<CLexer*>(new CBinaryLexer(file, true))
                           : static_cast<CLexer*>(new CTextLexer(file, true));
    return std::make_unique<CParser>(lexer, "job_actions.txt", true);
}

void CheckDatabase(const CCharacterActionDatabase& database) {
    const std::vector<const CCharacterAction*>& all = database.GetAll();
    Check(!all.empty() && all.front() == database.GetNullAction() && !all.front()->IsValid());
    for (size_t i = 0; i < all.size(); ++i) {
        const CCharacterAction* action = all[i];
        Check(action->GetIndex() == static_cast<int32_t>(i));
        Check(database.GetByIndex(static_cast<int32_t>(i)) == action);
        // Two actions of one name: the later is found.
        const CCharacterAction* found = database.Find(action->GetKey());
        Check(found->GetKey() == action->GetKey() && found->GetIndex() >= action->GetIndex());
        Check(action->GetAttribute() >= CCharacterAction::ATTRIBUTE_DIPLOMACY &&
              action->GetAttribute() <= CCharacterAction::ATTRIBUTE_NONE);
        for (int type = 0; type < MODIFIER_TYPE_COUNT; ++type) {
            for (int32_t skill : {0, 1, 12, 100, 1 << 20}) (void)action->GetModifierValue(type, skill);
        }
        Check(!action->IsValidLocation(nullptr, nullptr));
    }
    for (int32_t index : {-1, static_cast<int32_t>(all.size()), INT32_MIN, INT32_MAX})
        Check(database.GetByIndex(index) == database.GetNullAction());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    CTokenRegistry::EnsureBuilt();
    CModifierType::CreateAll();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CByteBuffer input;
    input.Append(data, size);
    for (bool binary : {false, true}) {
        CCharacterActionDatabase::DestroyInstance();
        CCharacterActionDatabase* database = CCharacterActionDatabase::GetInstance();
        database->Load(*ParserOver(input, binary));
        CheckDatabase(*database);
        // A second load replaces the first (the file read again at a reload of the data).
        database->Load(*ParserOver(input, binary));
        CheckDatabase(*database);
    }
    CCharacterActionDatabase::DestroyInstance();
    return 0;
}
