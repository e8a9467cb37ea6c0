// Fuzz target of the common data readers and of the save records a province keeps: any bytes are read,
// as text and as the binary script form, by each reader on a fresh instance: the graphical culture
// types, the cultures, the static and event modifiers, the triggered modifiers (twice, so that a second
// reading must free the first), the opinion modifiers, the timed-modifier entries of a save record, a
// technology record, a variable table, the landed, job and minor titles, the decision files, a
// landed title's save block, the ninja clans and mission types, and the ninja clans' save block. What the
// save records loaded is written, read back and written again: both writings must be the same bytes.
//
// With COMMONDATA_FUZZ_SEEDS=<dir> in the environment the target writes the binary form of the save
// record seed and of the culture and modifier files of the text seeds into the directory and exits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/memoryfile.h"
#include "brennagardlib/core/variabletable.h"
#include "brennagardlib/script/binarylexer.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textlexer.h"
#include "brennagardlib/script/tokenregistry.h"
#include "brennagardlib/script/writer.h"
#include "fuzz/fuzzsupport.h"
#include "source/effects/decision.h"
#include "source/effects/decisiondatabase.h"
#include "source/effects/scripttitleblockmaker.h"
#include "source/interactions/ninjaclanmanager.h"
#include "source/map/culture.h"
#include "source/map/culturedatabase.h"
#include "source/map/culturegroup.h"
#include "source/map/modifiertype.h"
#include "source/map/staticmodifiermanager.h"
#include "source/map/technology.h"
#include "source/map/timedmodifier.h"
#include "source/map/timedmodifierlist.h"
#include "source/map/triggeredmodifiermanager.h"
#include "source/mapgraphics/graphicalculturetypedatabase.h"
#include "source/titles/jobtitle.h"
#include "source/titles/landedtitle.h"
#include "source/titles/opinionmodifier.h"
#include "source/titles/opinionmodifierdatabase.h"
#include "source/titles/titledatabase.h"

namespace {

// Defined before the input's own modifiers, so that timed-modifier entries of the input find tags.
const char* const BASE_MODIFIERS =
    "harvest = { local_tax_modifier = 0.2 }\n"
    "unrest = { local_revolt_risk = 2 }\n";

std::unique_ptr<CParser> ParserOver(CByteBuffer& bytes, bool binary) {
    CMemoryFile* file = new CMemoryFile(&bytes, false, binary ? CFile::MODE_BINARY : CFile::MODE_TEXT, false);
    CLexer* lexer = binary ? static_cast<CLexer*>(new CBinaryLexer(file, true))
                           : static_cast<CLexer*>(new CTextLexer(file, true));
    return std::make_unique<CParser>(lexer, "UNNAMED_SESSION", true);
}

CByteBuffer Written(bool binary, const std::function<void(CWriter&)>& write) {
    CByteBuffer bytes;
    {
        CWriter writer(new CMemoryFile(&bytes, true, binary ? CFile::MODE_BINARY : CFile::MODE_TEXT, false),
                       true);
        write(writer);
    }
    return bytes;
}

// Writes what `read` loaded from the input in the form, reads that writing into a fresh holder and
// writes it again; the two writings must be the same bytes.
template <class THolder>
void CheckRoundTrip(const THolder& loaded, bool binary, const std::function<void(THolder&, CParser&)>& read,
                    const std::function<void(const THolder&, CWriter&)>& write) {
    CByteBuffer first = Written(binary, [&](CWriter& writer) { write(loaded, writer); });
    THolder again;
    {
        auto parser = ParserOver(first, binary);
        read(again, *parser);
    }
    const CByteBuffer second = Written(binary, [&](CWriter& writer) { write(again, writer); });
    Check(first.GetBytes() == second.GetBytes());
}

void ReadCultures(CByteBuffer& input, bool binary) {
    CGraphicalCultureTypeDatabase::DestroyInstance();
    CCultureDatabase::DestroyInstance();
    CGraphicalCultureTypeDatabase::GetInstance()->Read(*ParserOver(input, binary));
    Check(CGraphicalCultureTypeDatabase::GetDefaultType() != nullptr);
    CCultureDatabase* const database = CCultureDatabase::GetInstance();
    database->Read(*ParserOver(input, binary));
    Check(!database->GetGroups().empty() && !database->GetGroups().front()->IsValid());
    for (const auto& group : database->GetGroups()) {
        Check(database->FindCultureGroup(group->GetKey()) != nullptr);
        for (const CCulture* culture : group->GetCultures()) {
            Check(culture->GetGroup() == group.get());
            Check(database->FindCulture(culture->GetKey())->GetKey() == culture->GetKey());
            (void)culture->GetMaleName(7);
            (void)culture->GetFemaleName(7);
        }
    }
    (void)database->GetFirstCulture()->GetKey();
    CCultureDatabase::DestroyInstance();
    CGraphicalCultureTypeDatabase::DestroyInstance();
}

void ReadModifiers(CByteBuffer& input, bool binary) {
    CStaticModifierManager::DestroyInstance();
    CStaticModifierManager* const statics = CStaticModifierManager::GetInstance();
    CByteBuffer base;
    base.Append(reinterpret_cast<const uint8_t*>(BASE_MODIFIERS),
                std::char_traits<char>::length(BASE_MODIFIERS));
    statics->Read(*ParserOver(base, false));
    statics->Read(*ParserOver(input, binary));
    for (const CNamedModifier* modifier : statics->GetModifiers()) {
        Check(statics->FindModifier(modifier->GetTag()) != nullptr);
    }
    for (int series = 0; series < MODIFIER_SERIES_COUNT; ++series) {
        (void)statics->GetSeriesEntry(static_cast<EModifierSeries>(series), 25);
    }

    CTriggeredModifierManager::DestroyInstance();
    for (int reading = 0; reading < 2; ++reading) {
        CTriggeredModifierManager::GetInstance()->Read(*ParserOver(input, binary));
    }
    for (const CTriggeredModifier* modifier : CTriggeredModifierManager::GetInstance()->GetModifiers()) {
        Check(CTriggeredModifierManager::GetInstance()->FindModifier(modifier->GetTag()) != nullptr);
    }
    CTriggeredModifierManager::DestroyInstance();

    COpinionModifierDatabase opinions;
    opinions.ReadOpinionModifiersFile(*ParserOver(input, binary));
    for (const COpinionModifier* modifier : opinions.GetModifiers()) {
        Check(opinions.GetModifier(modifier->GetKey()) != nullptr);
    }
}

// The `modifier = { ... }` blocks of a save record, the way a holder's reader hands them over.
void ReadTimedEntries(CTimedModifierList& list, CParser& parser) {
    while (parser.NextTopLevelStatement()) {
        if (parser.GetKeyId() == TOKEN_MODIFIER && parser.IsBlockStatement()) {
            list.ReadEntry(parser);
        } else {
            parser.SkipValue();
        }
    }
}

// A list that can be made afresh by the round trip (the list itself cannot be copied).
struct STimedList {
    CTimedModifierList m_list;
};

void ReadRecords(CByteBuffer& input, bool binary) {
    // The static modifiers of ReadModifiers are still loaded: the timed entries find their tags there.
    STimedList timed;
    ReadTimedEntries(timed.m_list, *ParserOver(input, binary));
    for (const auto& entry : timed.m_list.GetEntries()) Check(entry->GetModifier() != nullptr);
    CheckRoundTrip<STimedList>(
        timed, binary, [](STimedList& holder, CParser& parser) { ReadTimedEntries(holder.m_list, parser); },
        [](const STimedList& holder, CWriter& writer) { holder.m_list.Write(writer); });

    CTechnology technology;
    technology.Read(*ParserOver(input, binary));
    Check(technology.GetLevelCount() == GetTechnologyCount());
    for (int32_t i = 0; i < technology.GetLevelCount(); ++i)
        Check(technology.GetLevel(i) <= MAX_TECHNOLOGY_LEVEL);
    CheckRoundTrip<CTechnology>(
        technology, binary, [](CTechnology& holder, CParser& parser) { holder.Read(parser); },
        [](const CTechnology& holder, CWriter& writer) { holder.WriteFields(writer); });

    CVariableTable variables;
    variables.Read(*ParserOver(input, binary));
    CheckRoundTrip<CVariableTable>(
        variables, binary, [](CVariableTable& holder, CParser& parser) { holder.Read(parser); },
        [](const CVariableTable& holder, CWriter& writer) { holder.WriteFields(writer); });
    CStaticModifierManager::DestroyInstance();
}

// A landed title of the database that a save block is read onto.
struct STitleBlock {
    CLandedTitle* m_title = GetTitleDatabase()->CreateLandedTitle("d_fuzz", CLandedTitle::TIER_DUKE);
};

void ReadTitles(CByteBuffer& input, bool binary) {
    CDecisionDatabase::DestroyInstance();
    CDecisionDatabase* const decisions = CDecisionDatabase::GetInstance();
    decisions->ReadFile(*ParserOver(input, binary));
    for (const CDecision* law : decisions->GetEntries(CDecisionDatabase::TABLE_LAWS))
        Check(law == decisions->GetNullDecision() ||
              (law->IsLaw() && decisions->GetLaw(law->GetKey())->IsValid()));

    DestroyTitleDatabase();
    CTitleDatabase* const titles = GetTitleDatabase();
    titles->ReadLandedTitles(*ParserOver(input, binary));
    titles->ReadJobTitles(*ParserOver(input, binary));
    titles->ReadMinorTitles(*ParserOver(input, binary));
    const std::vector<CLandedTitle*>& landed = titles->GetLandedTitles();
    for (size_t i = 0; i < landed.size(); ++i) {
        CLandedTitle* title = landed[i];
        Check(title->GetIndex() == static_cast<int32_t>(i));
        Check(titles->GetLandedTitle(title->GetTag())->GetTag() == title->GetTag());
        Check(!title->GetLiegeTitle()->IsValid() || title->GetLiegeTitle()->GetTier() > title->GetTier());
        Check(title->GetTopDeJureTitle() != nullptr);
        (void)title->GetMaleName(7);
        (void)title->GetFemaleName(7);
    }
    for (const CJobTitle* job : titles->GetJobTitles())
        Check(job->GetDignity() >= 0 && job->GetDignity() <= CTitle::MAX_DIGNITY);

    STitleBlock block;
    block.m_title->Read(*ParserOver(input, binary));
    CheckRoundTrip<STitleBlock>(
        block, binary, [](STitleBlock& holder, CParser& parser) { holder.m_title->Read(parser); },
        [](const STitleBlock& holder, CWriter& writer) { holder.m_title->WriteFields(writer); });
    DestroyTitleDatabase();
    CDecisionDatabase::DestroyInstance();
    CStaticModifierManager::DestroyInstance();
}

// The input as "ninjas.txt" into a fresh manager, then as the manager's save block over those clans: every
// type sits in the slot of its number, no record is read beyond the clans, and the block written, read
// back and written again gives the same bytes.
void ReadNinjas(CByteBuffer& input, bool binary) {
    CNinjaClanManager::DestroyInstance();
    CNinjaClanManager* const manager = CNinjaClanManager::CreateInstance();
    manager->ReadDatabase(*ParserOver(input, binary));
    for (int32_t number = 0; number < NINJA_MISSION_TYPE_COUNT; ++number) {
        if (const CNinjaMissionType* type = manager->GetMissionType(number))
            Check(type->GetNumber() == number);
        Check(manager->GetRecordType(number) != nullptr);
    }
    manager->Clear();
    manager->Read(*ParserOver(input, binary));
    Check(manager->GetMissions().size() <= manager->GetClans().size());
    CByteBuffer first = Written(binary, [&](CWriter& writer) { manager->WriteFields(writer); });
    manager->Clear();
    manager->Read(*ParserOver(first, binary));
    const CByteBuffer second = Written(binary, [&](CWriter& writer) { manager->WriteFields(writer); });
    Check(first.GetBytes() == second.GetBytes());
    CNinjaClanManager::DestroyInstance();
}

// A table of two groups, so that a technology record has levels to read.
void InstallTechnologyTable() {
    std::vector<STechnologyGroup> groups(2);
    groups[0].m_name = "land";
    groups[1].m_name = "war";
    const char* const names[] = {"farming", "roads", "spears"};
    for (int i = 0; i < 3; ++i) {
        STechnology technology;
        technology.m_name = names[i];
        technology.m_levels.resize(i == 2 ? 1 : MAX_TECHNOLOGY_LEVEL + 1);
        groups[i == 2 ? 1 : 0].m_technologies.push_back(technology);
    }
    SetTechnologyTable(groups);
}

// The binary form of a few text seeds, token for token, as "<name without .txt>.bin".
void WriteBinarySeeds(const std::string& directory) {
    const std::filesystem::path corpus =
        std::filesystem::path(BRENNAGARD_SOURCE_DIR) / "fuzz/corpus/commondata_fuzz";
    for (const char* name : {"province_record.txt", "cultures.txt", "static_modifiers.txt",
                             "triggered_modifiers.txt", "opinion_modifiers.txt"}) {
        std::ifstream in(corpus / name, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        CByteBuffer input;
        input.Append(text.data(), text.size());
        const CByteBuffer binary = Written(true, [&](CWriter& writer) {
            CTextLexer lexer(new CMemoryFile(&input, false, CFile::MODE_TEXT, false), true);
            while (lexer.NextToken()) writer.WriteToken(lexer.GetToken());
        });
        std::ofstream(
            std::filesystem::path(directory) / (std::filesystem::path(name).stem().string() + ".bin"),
            std::ios::binary)
            .write(reinterpret_cast<const char*>(binary.GetData()),
                   static_cast<std::streamsize>(binary.GetSize()));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    CTokenRegistry::EnsureBuilt();
    CModifierType::CreateAll();
    InstallTechnologyTable();
    // The titles read their script blocks as the program does.
    RegisterTitleBlockMaker();
    if (const char* seeds = std::getenv("COMMONDATA_FUZZ_SEEDS")) {
        WriteBinarySeeds(seeds);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CByteBuffer input;
    input.Append(data, size);
    for (int form = 0; form < 2; ++form) {
        const bool binary = form == 1;
        ReadCultures(input, binary);
        ReadModifiers(input, binary);
        ReadRecords(input, binary);
        ReadTitles(input, binary);
        ReadNinjas(input, binary);
    }
    return 0;
}
