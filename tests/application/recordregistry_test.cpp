// Registry-wide tests of the records declared through a field table: every registered type has distinct
// keys, and with every field of its table set it round-trips through the text and the binary form byte
// for byte, without a logged line. The tests walk the registry, so a record registered later is checked
// without a line here.
#include "brennagardlib/script/recordregistry.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/script/persistent.h"
#include "brennagardlib/script/tokenregistry.h"
#include "source/map/staticmodifiermanager.h"
#include "source/map/technology.h"
#include "source/military/diplomaticrelation.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titlerelations.h"
#include "tests/support/gameworld.h"
#include "tests/support/recordfill.h"
#include "tests/support/scriptmemoryio.h"

namespace {

using gametest::GameWorldTest;

class RecordRegistryTest : public GameWorldTest {
protected:
    void TearDown() override {
        SetTechnologyTable({});
        CStaticModifierManager::DestroyInstance();
        GameWorldTest::TearDown();
    }
    void SetUp() override {
        GameWorldTest::SetUp();
        // What a filled record names: a trait (read before any character is made), a clan, an office, a
        // minor title and a dynasty.
        GetTraitDatabase()->ReadTraitsFile(*TextParser("brave = { martial = 2 }\n"));
        AddClan("e_oda", nullptr, 5);
        GetTitleDatabase()->ReadJobTitles(*TextParser("chancellor = { }\n"));
        GetTitleDatabase()->ReadMinorTitles(*TextParser("tea_master = { }\n"));
        GetDynastyDatabase()->ReadDynastiesFile(*TextParser("17 = { name = \"Oda\" }\n"));
        GetOpinionModifierDatabase()->ReadOpinionModifiersFile(*TextParser("rival = { opinion = -20 }\n"));
        CStaticModifierManager::GetInstance()->Read(*TextParser("plague = { local_tax_modifier = -0.5 }\n"));
        // References name a living character, who holds a clan (a filled record's title).
        AddClan("k_kai", AddCharacter(1, "Taro"));
        // A province's technology has a level for each technology of the table.
        STechnology technology;
        technology.m_name = "archery";
        technology.m_levels.resize(MAX_TECHNOLOGY_LEVEL + 1);
        STechnologyGroup group;
        group.m_technologies = {technology, technology};
        SetTechnologyTable({group});
    }

    static std::vector<const SRecordType*> Types() {
        std::vector<const SRecordType*> types;
        ForEachRecordType([&types](const SRecordType& type) { types.push_back(&type); });
        return types;
    }
};

std::string Form(const CPersistent& record, bool binary) {
    const CByteBuffer bytes =
        WriteToMemory(binary, [&record](CWriter& writer) { writer.WriteObject(TOKEN_CHARACTER, record); });
    return std::string(reinterpret_cast<const char*>(bytes.GetData()), bytes.GetSize());
}

TEST_F(RecordRegistryTest, EveryRecordTypeHasDistinctKeys) {
    const std::vector<const SRecordType*> types = Types();
    EXPECT_GE(types.size(), 4u);
    for (const SRecordType* type : types) {
        SCOPED_TRACE(type->name);
        const SRecordTable table = type->table();
        EXPECT_GT(table.count, 0u);
        // A second field under one key would never be read, unless it writes the same member again.
        std::map<int32_t, const SRecordField*> keys;
        for (size_t i = 0; i < table.count; ++i) {
            const SRecordField& field = table.fields[i];
            auto [at, first] = keys.emplace(field.key, &field);
            if (first) continue;
            const bool sameMember = field.address && field.address == at->second->address &&
                                    field.kind == at->second->kind && field.kind != RECORD_FIELD_CUSTOM;
            EXPECT_TRUE(sameMember) << GetTokenText(field.key);
        }
    }
}

TEST_F(RecordRegistryTest, EveryRecordTypeRoundTripsWithEveryFieldSetInBothForms) {
    for (const SRecordType* type : Types()) {
        SCOPED_TRACE(type->name);
        std::unique_ptr<CPersistent> record = type->make();
        const std::set<int32_t> written = FillRecordFields(*record, type->table(), CId(ID_TYPE_CHARACTER, 1));
        // A record whose fill sets nothing would round-trip trivially.
        EXPECT_FALSE(written.empty());
        const std::string text = Form(*record, false);
        SCOPED_TRACE(text);
        for (int32_t key : written) {
            EXPECT_NE(text.find("\n" + GetTokenText(key) + "="), std::string::npos) << GetTokenText(key);
        }
        for (bool binary : {false, true}) {
            SCOPED_TRACE(binary ? "binary" : "text");
            const std::string form = Form(*record, binary);
            m_log.clear();
            std::unique_ptr<CPersistent> read = type->make();
            std::unique_ptr<CParser> parser =
                ParserOver(CByteBuffer(std::vector<uint8_t>(form.begin(), form.end())), binary);
            ASSERT_TRUE(parser->Next());
            ASSERT_TRUE(parser->IsValueBlock());
            parser->ReadObject(*read);
            EXPECT_TRUE(m_log.empty());
            EXPECT_EQ(Form(*read, binary), form);
            // A relation read enters its parties' tables (here one clan's table, with itself); this one
            // is the test's own and leaves them before it goes.
            if (auto* relation = dynamic_cast<CDiplomaticRelation*>(read.get())) {
                relation->GetFirst()->GetRelationTable()->RemovePair(relation->GetSecond());
                relation->GetSecond()->GetRelationTable()->RemovePair(relation->GetFirst());
            }
        }
    }
}

}  // namespace
