// Fuzz target of the trait file and the characters' save: any bytes are read as a trait file into a
// database of their own (opposites must come out symmetric and every category list must hold valid
// traits), then as the character block of a save (references collected and repaired); what the
// characters write is read into a fresh manager, which must write the same text. Characters naming
// dynasty 17 join it: its member lists must hold exactly the characters read that name it, each once.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/id.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/memoryfile.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textlexer.h"
#include "brennagardlib/script/tokenregistry.h"
#include "brennagardlib/script/writer.h"
#include "fuzz/fuzzsupport.h"
#include "source/characters/character.h"
#include "source/characters/charactermanager.h"
#include "source/map/culturedatabase.h"
#include "source/map/modifiertype.h"
#include "source/titles/dynasty.h"
#include "source/titles/trait.h"
#include "source/titles/traitdatabase.h"

namespace {

CParser* TextParser(const CByteBuffer& bytes) {
    CMemoryFile* file = new CMemoryFile(new CByteBuffer(bytes), false, CFile::MODE_TEXT, true);
    return new CParser(new CTextLexer(file, true), "UNNAMED_SESSION", true);
}

CByteBuffer Bytes(const std::string& text) {
    return CByteBuffer(std::vector<uint8_t>(text.begin(), text.end()));
}

std::string Save(const CCharacterManager& manager) {
    CByteBuffer bytes;
    {
        CWriter writer(new CMemoryFile(&bytes, true, CFile::MODE_TEXT, false), true);
        manager.WriteFields(writer);
    }
    return std::string(reinterpret_cast<const char*>(bytes.GetData()), bytes.GetSize());
}

void Load(CCharacterManager& manager, const CByteBuffer& bytes) {
    CParser* parser = TextParser(bytes);
    manager.BeginPendingReferences();
    parser->ReadObject(manager);
    manager.ResolvePendingReferences();
    manager.RepairLinks(true);
    delete parser;
}

// The dynasty that the seeds' characters name.
CDynasty* g_dynasty = nullptr;

// Every member of the dynasty is a character of the manager that names it, listed once; every character
// that names it is a member.
void CheckMembers(const CCharacterManager& manager) {
    size_t named = 0;
    for (const std::vector<CCharacter*>* vector :
         {&manager.GetLivingCharacters(), &manager.GetDeadCharacters(), &manager.GetNotYetBornCharacters()}) {
        for (const CCharacter* character : *vector) {
            if (character->GetDynasty() == g_dynasty) ++named;
        }
    }
    const std::vector<CCharacter*>& living = g_dynasty->GetLivingList();
    const std::vector<CCharacter*>& dead = g_dynasty->GetDeadList();
    Check(living.size() + dead.size() == named);
    for (const std::vector<CCharacter*>* list : {&living, &dead}) {
        for (const CCharacter* member : *list) {
            Check(manager.Holds(member) && member->GetDynasty() == g_dynasty);
            Check(std::count(living.begin(), living.end(), member) +
                      std::count(dead.begin(), dead.end(), member) ==
                  1);
        }
    }
}

void CheckTraits(const CTraitDatabase& database) {
    for (int32_t i = 1; i < database.GetTraitCount(); ++i) {
        const CTrait* trait = database.GetTraitByIndex(i);
        Check(trait->IsValid() && trait->GetIndex() == i);
        Check(trait->GetOppositeNames().empty());
        for (int32_t opposite : trait->GetOpposites()) {
            Check(database.GetTraitByIndex(opposite)->IsOppositeOf(trait));
        }
    }
    for (const CTrait* trait : database.GetEducationTraits())
        Check(trait->IsValid() && !trait->IsKinslayer());
    for (const CTrait* trait : database.GetOrdinaryTraits()) Check(!trait->IsIncapacitating());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetLogSink(nullptr);
    InitIdRegistry(0, 0);
    CTokenRegistry::EnsureBuilt();
    CModifierType::CreateAll();
    CParser* traits =
        TextParser(Bytes("brave = { personality = yes opposites = { craven } }\n"
                         "craven = { personality = yes }\n"
                         "scholar = { education = yes }\n"));
    GetTraitDatabase()->ReadTraitsFile(*traits);
    delete traits;
    CParser* cultures = TextParser(Bytes("isles = { kaizoku = { } yamabito = { } }\n"));
    CCultureDatabase::GetInstance()->Read(*cultures);
    delete cultures;
    CreateNullCharacter();
    g_dynasty = new CDynasty("Oda", nullptr, false);
    g_dynasty->SetId(CId(46, 17));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CByteBuffer bytes(std::vector<uint8_t>(data, data + size));
    {
        CTraitDatabase database;
        CParser* parser = TextParser(bytes);
        database.ReadTraitsFile(*parser);
        delete parser;
        CheckTraits(database);
    }

    std::string text;
    {
        CCharacterManager manager;
        Load(manager, bytes);
        manager.ValidateAll();
        CheckMembers(manager);
        text = Save(manager);
        g_dynasty->ClearMembers();
    }
    // What the characters write reads back to the same text (dates before year 0 aside).
    if (HasDateBeforeYearZero(text)) return 0;
    CCharacterManager copy;
    Load(copy, Bytes(text));
    CheckMembers(copy);
    Check(Save(copy) == text);
    g_dynasty->ClearMembers();
    return 0;
}
