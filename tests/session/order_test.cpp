// Tests of CCommand's stream form, the prototype registry, CCommandFactory and the command-list reader.
#include "brennagardlib/session/order.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/session/testcommands.h"
#include "tests/support/recordinglogsink.h"
#include "tests/support/scriptmemoryio.h"

using namespace sessiontest;

namespace {

// A prototype for the registry, which keeps it for the rest of the process.
CCommand* NewTestPrototype(int32_t key, int32_t value) { return new CTestCommand(key, value); }

// Each test starts from ResetTestWorld and collects its log output in m_lines, so a test can check
// what was logged as well as what was read or built.
class OrderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetTestWorld();
        SetLogSink(new CLineSink(&m_lines));
    }
    // The sink holds a pointer to m_lines, so it has to be taken out before the fixture and its
    // vector go away.
    void TearDown() override { SetLogSink(nullptr); }

    // The commands of "commandlist = { ... }" text or bytes, read with a factory.
    std::vector<std::unique_ptr<CCommand>> ReadList(CParser& parser) {
        // ReadCommandList hands back raw pointers, which are wrapped at once so that the caller
        // frees them. The parser is not advanced here: a caller whose input has a "commandlist"
        // key must step onto it first, while bare statements are read from their start.
        std::vector<CCommand*> commands;
        CCommandFactory factory;
        ReadCommandList(parser, commands, factory);
        std::vector<std::unique_ptr<CCommand>> owned;
        for (CCommand* command : commands) owned.emplace_back(command);
        return owned;
    }

    int CountLines(const std::string& text) const {
        int count = 0;
        // The comparison adds 1 for a line that contains the text and 0 otherwise, so two hits
        // within one line still count once.
        for (const SLogLine& line : m_lines) count += line.m_text.find(text) != std::string::npos;
        return count;
    }

    std::vector<SLogLine> m_lines;
};

// A fake connection handle: only its address matters to a command.
CNetConnection* FakeConnection() { return reinterpret_cast<CNetConnection*>(static_cast<uintptr_t>(0x1000)); }

TEST_F(OrderTest, BaseKeysAreWrittenInTheirOrderInTheTextForm) {
    CTestCommand command(ORDERED, 7);
    command.SetTickstamp(12);
    command.SetTargetAsynchronous(true);
    // The number lies above 2147483647, the largest signed 32-bit value; written as signed it
    // would come out as -294967296.
    command.SetIdentity(4000000000u);
    const std::string text =
        WriteText([&](CWriter& writer) { writer.WriteObject(command.GetType(), command); });
    EXPECT_EQ(
        text,
        "increase_game_speed=\n{\ntickstamp=12\nistargetasynchronous=yes\nidentity=4000000000\nvalue=7\n}\n");
}

TEST_F(OrderTest, CommandsRoundTripInTextAndBinaryForms) {
    struct SCase {
        uint16_t tickstamp;
        bool asynchronous;
        uint32_t identity;
        int32_t value;
    };
    // The rows cover both ends of the unsigned fields. The zero row also shows that a zero
    // tickstamp is really written: a missing key reads as 65535, as the test of missing keys
    // expects, and not as 0.
    const SCase cases[] = {
        {0, false, 0, 0},
        {65535, true, 4294967295u, -5},
        {0x7FFF, false, 1, 123456},
    };
    for (bool binary : {false, true}) {
        for (const SCase& c : cases) {
            SCOPED_TRACE(std::string(binary ? "binary " : "text ") + std::to_string(c.identity));
            CTestCommand command(RECORDED, c.value, true);
            command.SetTickstamp(c.tickstamp);
            command.SetTargetAsynchronous(c.asynchronous);
            command.SetIdentity(c.identity);
            // Machine id, sender and name get values of their own here so that the checks below
            // can show that none of the three travels in the stream.
            command.SetMachineId(9);
            command.SetSender(FakeConnection());
            command.SetName("Writer");
            const CByteBuffer bytes = WriteToMemory(binary, [&](CWriter& writer) {
                // The list borrows the same stack object twice. Writing must therefore leave the
                // commands alive, and reading must yield two separate objects, each with its own
                // owner.
                std::vector<CCommand*> list{&command, &command};
                WriteCommandList(writer, list);
            });
            std::unique_ptr<CParser> parser = ParserOver(bytes, binary, "Reader");
            // This steps onto the "commandlist" key, leaving its block for ReadList.
            ASSERT_TRUE(parser->Next());
            EXPECT_EQ(parser->GetKeyId(), TOKEN_COMMANDLIST);
            std::vector<std::unique_ptr<CCommand>> read = ReadList(*parser);
            ASSERT_EQ(read.size(), 2u);
            for (const auto& copy : read) {
                const auto* test = dynamic_cast<const CTestCommand*>(copy.get());
                ASSERT_NE(test, nullptr);
                EXPECT_EQ(test->GetType(), RECORDED);
                EXPECT_EQ(test->GetFactoryKey(), RECORDED);
                EXPECT_EQ(test->GetTickstamp(), c.tickstamp);
                EXPECT_EQ(test->IsTargetAsynchronous(), c.asynchronous);
                EXPECT_EQ(test->GetIdentity(), c.identity);
                EXPECT_EQ(test->GetValue(), c.value);
                // The name comes from the parser that reads the command, not from "Writer", which
                // was set before writing; sender and machine id fall back to null and 0.
                EXPECT_EQ(test->GetName(), "Reader");
                EXPECT_EQ(test->GetSender(), nullptr);
                EXPECT_EQ(test->GetMachineId(), 0);
            }
        }
    }
    EXPECT_TRUE(m_lines.empty());
}

TEST_F(OrderTest, MissingAndMalformedBaseKeysKeepTheirDefaults) {
    struct SCase {
        const char* text;
        uint16_t tickstamp;
        bool asynchronous;
        uint32_t identity;
    };
    // A value that cannot be read leaves its field at the default and does not stop the keys after
    // it: with "tickstamp = abc identity = 3" the tickstamp stays 65535 and the identity still
    // becomes 3. The identity 5 inside the unknown block must not reach the command, which keeps
    // 0.
    const SCase cases[] = {
        {"increase_game_speed = { }", 65535, false, 0},
        {"increase_game_speed = { identity = 8 }", 65535, false, 8},
        {"increase_game_speed = { tickstamp = abc identity = 3 }", 65535, false, 3},
        {"increase_game_speed = { istargetasynchronous = maybe tickstamp = 4 }", 4, false, 0},
        {"increase_game_speed = { unknownkey = { identity = 5 } tickstamp = 2 }", 2, false, 0},
        // A block in place of a value is skipped whole: its statements are not the command's own.
        {"increase_game_speed = { tickstamp = { identity = 5 } istargetasynchronous = yes }", 65535, true, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.text);
        std::unique_ptr<CParser> parser = TextParser(c.text);
        std::vector<std::unique_ptr<CCommand>> read = ReadList(*parser);
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read[0]->GetTickstamp(), c.tickstamp);
        EXPECT_EQ(read[0]->IsTargetAsynchronous(), c.asynchronous);
        EXPECT_EQ(read[0]->GetIdentity(), c.identity);
    }
}

TEST_F(OrderTest, CloneCopiesFieldsAndLeavesTheNameEmptyUnlessTheTypeTakesIt) {
    for (bool takesName : {false, true}) {
        CTestCommand command(takesName ? NAMED : ORDERED, 31, false, takesName);
        command.SetName("Original");
        command.SetTickstamp(77);
        command.SetTargetAsynchronous(true);
        command.SetIdentity(991);
        command.SetMachineId(3);
        command.SetSender(FakeConnection());
        std::unique_ptr<CCommand> copy(command.Clone("Passed"));
        // The original's own name is not carried over in either case: a type that takes a name
        // gets the one passed to Clone, the other type gets an empty one.
        EXPECT_EQ(copy->GetName(), takesName ? "Passed" : "");
        EXPECT_EQ(copy->GetType(), command.GetType());
        EXPECT_EQ(copy->GetFactoryKey(), command.GetType());
        EXPECT_EQ(copy->GetTickstamp(), 77);
        EXPECT_TRUE(copy->IsTargetAsynchronous());
        EXPECT_EQ(copy->GetIdentity(), 991u);
        // Unlike the stream form, a clone keeps the machine id and the sender.
        EXPECT_EQ(copy->GetMachineId(), 3);
        EXPECT_EQ(copy->GetSender(), FakeConnection());
        EXPECT_EQ(static_cast<CTestCommand*>(copy.get())->GetValue(), 31);
    }
}

TEST_F(OrderTest, KeysOfOneBucketAreAllFoundAndTheLatestRegistrationWins) {
    // 5000, 5511 and 6022 share a chain.
    const int32_t first = 5000;
    // Keys one bucket count apart collide: 5000, 5511 and 6022 all leave the remainder 401 when
    // divided by 511.
    const int32_t second = first + static_cast<int32_t>(COMMAND_PROTOTYPE_BUCKETS);
    const int32_t third = second + static_cast<int32_t>(COMMAND_PROTOTYPE_BUCKETS);
    // Prototypes stay registered for the rest of the process, so the count is compared with its
    // value at the start and not with a fixed number.
    const int32_t before = GetPrototypeCount();
    RegisterPrototype(NewTestPrototype(first, 1));
    RegisterPrototype(NewTestPrototype(second, 2));
    RegisterPrototype(NewTestPrototype(third, 3));
    // Registering a key again adds an entry instead of replacing the old one. The count therefore
    // grows by 4 for three different keys, and the lookup has to meet the value 22 before the
    // older 2.
    RegisterPrototype(NewTestPrototype(second, 22));
    EXPECT_EQ(GetPrototypeCount(), before + 4);

    // The text is empty because CreateCommand gets its keyword as an argument; there are no
    // statements here to read fields from.
    std::unique_ptr<CParser> parser = TextParser("", "Factory");
    CCommandFactory factory;
    const std::pair<int32_t, int32_t> expected[] = {{first, 1}, {second, 22}, {third, 3}};
    for (const auto& entry : expected) {
        std::unique_ptr<CCommand> command(factory.CreateCommand(*parser, static_cast<uint32_t>(entry.first)));
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->GetType(), entry.first);
        EXPECT_EQ(static_cast<CTestCommand*>(command.get())->GetValue(), entry.second);
    }
    // 5001 has no prototype. Asking FindPrototype for it gives null without a log line, whereas
    // CreateCommand logs when it finds nothing.
    EXPECT_EQ(FindPrototype(first + 1), nullptr);
    EXPECT_TRUE(m_lines.empty());
}

TEST_F(OrderTest, CreateCommandForAKeywordThatIsNoCommandLogsOnceAndReturnsNull) {
    std::unique_ptr<CParser> parser = TextParser("");
    CCommandFactory factory;
    EXPECT_EQ(factory.CreateCommand(*parser, TOKEN_SIZE), nullptr);
    ASSERT_EQ(m_lines.size(), 1u);
    EXPECT_EQ(m_lines[0].m_text, "Couldn't find command\n");
    EXPECT_EQ(m_lines[0].m_file, "order");
    EXPECT_EQ(m_lines[0].m_category, LOGCAT_KERNEL_RELEASE);
}

TEST_F(OrderTest, AnUnknownCommandKeyIsSkippedWithItsWholeBlock) {
    // The block behind "size" holds what looks like a command; it must not become one.
    const std::string text =
        "size = { increase_game_speed = { identity = 5 } startgame = { value = 6 } }\n"
        "increase_game_speed = { identity = 9 }\n"
        "size = 4\n"
        "{ startgame = { identity = 10 } }\n"
        "startgame = { identity = 11 }\n";
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        // Both forms share the fixture's log, so the lines of the first pass must go before those
        // of the second are counted.
        m_lines.clear();
        CByteBuffer bytes(std::vector<uint8_t>(text.begin(), text.end()));
        if (binary) {
            // The same statements, but the bare block, in the binary token form.
            bytes = WriteToMemory(true, [](CWriter& writer) {
                writer.WriteKey(TOKEN_SIZE);
                writer.BeginBlock();
                CTestCommand inner(ORDERED, 0);
                inner.SetIdentity(5);
                // If the reader entered the block of the unknown key, this command would turn up
                // as an extra entry with the identity 5.
                writer.WriteObject(ORDERED, inner);
                writer.EndBlock();
                CTestCommand outer(ORDERED, 0);
                outer.SetIdentity(9);
                writer.WriteObject(ORDERED, outer);
                writer.WriteInt(TOKEN_SIZE, 4);
                CTestCommand last(RECORDED, 0);
                last.SetIdentity(11);
                writer.WriteObject(RECORDED, last);
            });
        }
        std::unique_ptr<CParser> parser = ParserOver(bytes, binary);
        std::vector<std::unique_ptr<CCommand>> read = ReadList(*parser);
        ASSERT_EQ(read.size(), 2u);
        EXPECT_EQ(read[0]->GetIdentity(), 9u);
        EXPECT_EQ(read[1]->GetIdentity(), 11u);
        // One line is logged for each skipped statement, not for the commands inside it. The text
        // has three: the "size" block, "size = 4" and the bare block. The binary data leaves out
        // the bare block and so gives two.
        EXPECT_EQ(CountLines("Couldn't find command"), binary ? 2 : 3);
    }
}

TEST_F(OrderTest, ACommandKeyWithAPlainValueReadsNoFieldsFromTheStatementsAfterIt) {
    // The text begins inside a list, without its opening brace. The first command has a plain 5
    // where its block should be and is dropped, and "identity = 4" does not become a field of any
    // command, so the first startgame with its identity 6 is all that is read before the lone
    // brace ends the list.
    std::unique_ptr<CParser> parser =
        TextParser("increase_game_speed = 5 identity = 4 startgame = { identity = 6 } } startgame = { }");
    std::vector<std::unique_ptr<CCommand>> read = ReadList(*parser);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0]->GetType(), RECORDED);
    EXPECT_EQ(read[0]->GetIdentity(), 6u);
    // The list ended at its "}"; what follows is left to the caller.
    ASSERT_TRUE(parser->Next());
    EXPECT_EQ(parser->GetKeyId(), RECORDED);
}

}  // namespace
