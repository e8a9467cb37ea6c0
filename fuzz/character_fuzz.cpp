// Fuzz target of the trait file and the characters' save: any bytes are read as a trait file into a
// database of their own (opposites must come out symmetric and every category list must hold valid
// traits), then as the character block of a save (references collected and repaired); what the
// characters write is read into a fresh manager, which must write the same text.
#include <cstddef>
#include <cstdint>
#include <string>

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
        text = Save(manager);
    }
    // What the characters write reads back to the same text.
    CCharacterManager copy;
    Load(copy, Bytes(text));
    Check(Save(copy) == text);
    return 0;
}
