// Registry-wide tests of the game's command types: every registered prototype is declared once, and
// with every field it declares set to a value of its own it round-trips through the text and the binary
// form and through Clone byte for byte. The tests walk the registry, so a type registered later is
// checked without a line here.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/objectref.h"
#include "brennagardlib/script/tokenregistry.h"
#include "brennagardlib/session/commanddeclaration.h"
#include "brennagardlib/session/order.h"
#include "source/application/prototypes.h"
#include "tests/support/gameworld.h"
#include "tests/support/recordfill.h"
#include "tests/support/registrytable.h"

namespace {

using gametest::GameWorldTest;

class CommandRegistryTest : public GameWorldTest {
protected:
    void SetUp() override {
        GameWorldTest::SetUp();
        if (!FindPrototype(TOKEN_SET_CONTROLLER)) RegisterPrototypes();
        // References name a living character, so that a field written only for a living one is written.
        AddCharacter(1, "Taro");
    }

    static std::vector<const CCommand*> Prototypes() {
        std::vector<const CCommand*> prototypes;
        ForEachPrototype([&prototypes](const CCommand& prototype) { prototypes.push_back(&prototype); });
        return prototypes;
    }
};

std::string Form(const CCommand& command, bool binary) {
    const CByteBuffer bytes = WriteToMemory(
        binary, [&command](CWriter& writer) { writer.WriteObject(command.GetType(), command); });
    return std::string(reinterpret_cast<const char*>(bytes.GetData()), bytes.GetSize());
}

// A copy of the prototype with the form read into it.
std::unique_ptr<CCommand> ReadInto(const CCommand& prototype, const std::string& form, bool binary) {
    std::unique_ptr<CCommand> command(prototype.Clone(""));
    std::unique_ptr<CParser> parser =
        ParserOver(CByteBuffer(std::vector<uint8_t>(form.begin(), form.end())), binary, "Reader");
    if (parser->Next() && parser->IsValueBlock()) parser->ReadObject(*command);
    return command;
}

TEST_F(CommandRegistryTest, EveryPrototypeIsDeclaredUnderItsOwnKeyWithDistinctFieldKeys) {
    const std::vector<const CCommand*> prototypes = Prototypes();
    EXPECT_EQ(static_cast<int32_t>(prototypes.size()), GetPrototypeCount());
    EXPECT_GE(prototypes.size(), 22u);
    const std::set<int32_t> baseKeys = {TOKEN_TICKSTAMP, TOKEN_ISTARGETASYNCHRONOUS, TOKEN_IDENTITY};
    std::set<int32_t> types;
    for (const CCommand* prototype : prototypes) {
        const std::string name = GetTokenText(prototype->GetFactoryKey());
        SCOPED_TRACE(name);
        const SCommandDeclaration* declaration = prototype->GetDeclaration();
        ASSERT_NE(declaration, nullptr);
        EXPECT_EQ(declaration->type, prototype->GetFactoryKey());
        EXPECT_EQ(prototype->GetType(), prototype->GetFactoryKey());
        EXPECT_EQ(prototype->IsRecorded(), declaration->IsRecorded());
        // Two prototypes of one key: the later one would hide the earlier from the factory.
        EXPECT_TRUE(types.insert(declaration->type).second);
        // A field under a base key or a second field under one key would never be read.
        std::set<int32_t> keys;
        for (size_t i = 0; i < declaration->fieldCount; ++i) {
            const int32_t key = declaration->fields[i].key;
            EXPECT_EQ(baseKeys.count(key), 0u) << GetTokenText(key);
            EXPECT_TRUE(keys.insert(key).second) << GetTokenText(key);
        }
    }
}

TEST_F(CommandRegistryTest, EveryPrototypeRoundTripsWithEveryFieldSetInBothFormsAndThroughClone) {
    for (const CCommand* prototype : Prototypes()) {
        const SCommandDeclaration* declaration = prototype->GetDeclaration();
        ASSERT_NE(declaration, nullptr);
        std::unique_ptr<CCommand> command(prototype->Clone(""));
        command->SetTickstamp(321);
        command->SetIdentity(4000000001u);
        command->SetTargetAsynchronous(true);
        const std::set<int32_t> written =
            FillRecordFields(*command, declaration->Fields(), CId(ID_TYPE_CHARACTER, 1));
        const std::string text = Form(*command, false);
        SCOPED_TRACE(text);
        for (int32_t key : written) {
            EXPECT_NE(text.find("\n" + GetTokenText(key) + "="), std::string::npos) << GetTokenText(key);
        }
        for (bool binary : {false, true}) {
            SCOPED_TRACE(binary ? "binary" : "text");
            const std::string form = Form(*command, binary);
            m_log.clear();
            std::unique_ptr<CCommand> read = ReadInto(*prototype, form, binary);
            // A parser logs the malformed and unexpected values of an object it read.
            EXPECT_TRUE(m_log.empty());
            EXPECT_EQ(Form(*read, binary), form);
            EXPECT_EQ(read->GetTickstamp(), 321);
            EXPECT_EQ(read->GetIdentity(), 4000000001u);
            std::unique_ptr<CCommand> copy(command->Clone("Copy"));
            EXPECT_EQ(Form(*copy, binary), form);
            EXPECT_EQ(copy->GetName(), declaration->HasOption(COMMAND_CLONE_TAKES_NAME) ? "Copy" : "");
            EXPECT_EQ(copy->GetType(), command->GetType());
        }
    }
}

// The registry against the committed table of every command type (tests/fixtures/registries): the built
// types in the table's order, each with its keyword id, recorded flag and sender rule; the types not
// built yet are not registered. A type registered elsewhere in the order, built without its row, or
// with another flag or rule fails here.
TEST_F(CommandRegistryTest, TheRegistryMatchesItsCommittedTableRowByRow) {
    const std::vector<gametest::SRegistryRow> rows = gametest::ReadRegistryTable("commandtypes.txt");
    ASSERT_EQ(rows.size(), 98u);
    const std::map<std::string, ESenderRule> senders = {
        {"anyone", SENDER_ANYONE}, {"host", SENDER_HOST}, {"own_machine", SENDER_OWN_MACHINE}};
    std::vector<std::string> built;
    for (size_t i = 0; i < rows.size(); ++i) {
        const gametest::SRegistryRow& row = rows[i];
        SCOPED_TRACE(row.m_line);
        // position, keyword, id, recorded, sender rule, built or absent
        ASSERT_EQ(row.m_fields.size(), 6u);
        EXPECT_EQ(row.m_fields[0], std::to_string(i + 1));
        const int32_t id = std::stoi(row.m_fields[2]);
        EXPECT_EQ(GetTokenText(id), row.m_fields[1]);
        const CCommand* prototype = FindPrototype(static_cast<uint32_t>(id));
        if (row.m_fields[5] == "absent") {
            EXPECT_EQ(prototype, nullptr) << "registered: mark it built with its sender rule";
            continue;
        }
        ASSERT_EQ(row.m_fields[5], "built");
        ASSERT_NE(prototype, nullptr) << "not registered";
        built.push_back(row.m_fields[1]);
        EXPECT_EQ(prototype->IsRecorded(), row.m_fields[3] == "yes");
        const auto sender = senders.find(row.m_fields[4]);
        ASSERT_NE(sender, senders.end());
        ASSERT_NE(prototype->GetDeclaration(), nullptr);
        EXPECT_EQ(prototype->GetDeclaration()->senderRule, sender->second);
    }
    // The registry's order is the table's, and it holds no type the table lacks.
    std::vector<std::string> registered;
    for (const CCommand* prototype : Prototypes())
        registered.push_back(GetTokenText(prototype->GetFactoryKey()));
    EXPECT_EQ(registered, built);
}

}  // namespace
