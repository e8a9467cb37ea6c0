// Tests of TDeclaredCommand and the field table: the form of every field kind, reading in both forms,
// malformed values, and the options and conditions by which a declaration shapes the form.
#include "brennagardlib/session/declaredcommand.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/objectref.h"
#include "tests/support/recordinglogsink.h"
#include "tests/support/scriptmemoryio.h"

namespace {

// A nested record with one key.
class CCounterRecord : public CPersistent {
public:
    // The key is written even when the count holds its default, so the enclosing block is not left
    // empty.
    void WriteFields(CWriter& writer) const override { writer.WriteInt(TOKEN_COUNT, m_count); }
    void ReadField(CParser& parser, int keyId) override {
        if (keyId == TOKEN_COUNT) {
            parser.ReadInt(m_count);
        } else {
            CPersistent::ReadField(parser, keyId);
        }
    }
    // The default differs from both 0 and the 9 set by Filled, so a test can tell a fresh record
    // from a kept one.
    int32_t m_count = 1;
};

// One field of every kind; `name` is written only while m_nameWritten.
class CEveryKindCommand : public TDeclaredCommand<CEveryKindCommand> {
public:
    static const SCommandDeclaration& Declaration();
    bool IsValidHere() const override { return true; }

    int32_t m_int = 0;
    bool m_bool = false;
    std::string m_string;
    CDate m_date;
    // Same type as m_date; only the form option in the declaration makes the two differ when
    // written.
    CDate m_hours;
    CNamedObjectRef m_reference;
    std::vector<int32_t> m_list;
    CCounterRecord m_record;
    // Unset and empty are different states: an unset value writes no key at all.
    std::optional<CByteBuffer> m_bytes;
    // This switch is not in the field table, so it is neither written nor read back.
    bool m_nameWritten = true;
};

const SCommandDeclaration& CEveryKindCommand::Declaration() {
    // The order of the entries is the order of the keys in the written form, so moving one changes
    // the exact text the tests expect.
    static constexpr SRecordField FIELDS[] = {
        RecordField<&CEveryKindCommand::m_int>(TOKEN_VALUE),
        RecordField<&CEveryKindCommand::m_bool>(TOKEN_OPTION),
        RecordField<&CEveryKindCommand::m_string>(
            TOKEN_NAME,
            [](const CPersistent& command) {
                // The condition is handed the base type. The downcast holds because this table
                // belongs to CEveryKindCommand and must not be shared with another class.
                return static_cast<const CEveryKindCommand&>(command).m_nameWritten;
            }),
        RecordField<&CEveryKindCommand::m_date>(TOKEN_DATE),
        RecordField<&CEveryKindCommand::m_hours, RECORD_FIELD_DATE_HOURS>(TOKEN_END_DATE),
        RecordField<&CEveryKindCommand::m_reference>(TOKEN_OBJECT),
        RecordField<&CEveryKindCommand::m_list>(TOKEN_SEED),
        RecordField<&CEveryKindCommand::m_record>(TOKEN_BOOKMARK),
        RecordField<&CEveryKindCommand::m_bytes>(TOKEN_GAME),
    };
    // Static storage keeps the returned reference valid after the call. With no options given, the
    // base keys come first and a copy does not take the name passed to Clone.
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_QUIT, SENDER_HOST, COMMAND_NOT_RECORDED, FIELDS);
    return DECLARATION;
}

// Its key before the base keys, and copies that take the name given to Clone.
class CKeyFirstCommand : public TDeclaredCommand<CKeyFirstCommand> {
public:
    static const SCommandDeclaration& Declaration();
    bool IsValidHere() const override { return true; }
    int32_t m_count = 0;
};

const SCommandDeclaration& CKeyFirstCommand::Declaration() {
    static constexpr SRecordField FIELDS[] = {RecordField<&CKeyFirstCommand::m_count>(TOKEN_COUNT)};
    // Both options are the opposite of the plain declaration above, so the last test can compare
    // the two behaviours.
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_CLAIM, SENDER_OWN_MACHINE, COMMAND_RECORDED, FIELDS,
                       COMMAND_OWN_KEYS_FIRST | COMMAND_CLONE_TAKES_NAME);
    return DECLARATION;
}

// Writes the command as a block under the key of its own type, which is why the expected texts
// begin with "quit=" or "claim=".
std::string TextOf(const CCommand& command) {
    return WriteText([&command](CWriter& writer) { writer.WriteObject(command.GetType(), command); });
}

// Records what is logged while it lives.
class CLogRecording {
public:
    // The sink writes into m_lines through a pointer, so this object must outlive the sink's use.
    CLogRecording() { SetLogSink(new CLineSink(&m_lines)); }
    // A copy would hold its own lines while the sink still filled the original's, and its
    // destructor would detach that sink early.
    CLogRecording(const CLogRecording&) = delete;
    CLogRecording& operator=(const CLogRecording&) = delete;
    // Runs before m_lines is destroyed, so later logging cannot reach the dead vector. An earlier
    // sink is not restored, so two recordings must not overlap.
    ~CLogRecording() { SetLogSink(nullptr); }
    // The number of malformed and unexpected values reported (a parser logs those of an object it read).
    int64_t CountReports() const {
        int64_t count = 0;
        for (const SLogLine& line : m_lines) {
            for (const char* report : {"Malformed", "Unexpected"}) {
                // Counts occurrences, not lines: a line holding "Malformed" twice adds 2.
                // Searching on from at + 1 moves past the match just found.
                for (size_t at = line.m_text.find(report); at != std::string::npos;
                     at = line.m_text.find(report, at + 1))
                    ++count;
            }
        }
        return count;
    }

private:
    std::vector<SLogLine> m_lines;
};

// The fields of "quit = { ... }" read into a command that starts as `start`; the number of reports in
// `errors`.
CEveryKindCommand ReadStatements(const std::string& statements, const CEveryKindCommand& start,
                                 int64_t& errors) {
    // Must exist before the parser runs, or its reports would be missed.
    CLogRecording log;
    // Reading goes over a copy of `start`, so a field that was passed over still shows its
    // starting value.
    CEveryKindCommand command(start);
    std::unique_ptr<CParser> parser = TextParser("quit = { " + statements + " }", "Reader");
    // Next steps onto the "quit" key; ReadObject then takes the block that follows it.
    if (parser->Next()) parser->ReadObject(command);
    errors = log.CountReports();
    return command;
}

// The declared fields get values unlike their defaults, so one lost in writing or reading shows up
// as a difference.
CEveryKindCommand Filled() {
    CEveryKindCommand command;
    command.m_int = -42;
    command.m_bool = true;
    command.m_string = "Hiro";
    command.m_date = CDate("1582.6.21");
    // Raw value 5 above that of the date itself, so a form that dropped the remainder would read
    // back unequal.
    command.m_hours = CDate(CDate("1601.2.3").GetRaw() + 5);
    // Type 45, id 7: the block writes them in the opposite order, id first.
    command.m_reference.SetId(CId(45, 7));
    command.m_list = {3, -4};
    command.m_record.m_count = 9;
    // The zero in the middle catches data cut off as a C string, and 0xFF catches a byte changed
    // by sign.
    command.m_bytes = CByteBuffer(std::vector<uint8_t>{'a', 0, 0xFF});
    return command;
}

TEST(DeclaredCommandTest, EveryKindIsWrittenInItsFormInTheDeclaredOrderAfterTheBaseKeys) {
    const CEveryKindCommand command = Filled();
    // The whole text is compared, blanks and tabs included, so it pins key order and layout as
    // well as values. The end date is expected as its raw number, unlike the dotted form of
    // `date`.
    EXPECT_EQ(TextOf(command),
              "quit=\n{\ntickstamp=65535\nistargetasynchronous=no\nidentity=0\nvalue=-42\noption=yes\n"
              "name=\"Hiro\"\ndate=\"1582.6.21\"\nend_date=" +
                  std::to_string(command.m_hours.GetRaw()) +
                  "\nobject=\n{\n\tid=7\n\ttype=45\n}\n\nseed=\n{\n3 -4 }\n"
                  "bookmark=\n{\n\tcount=9\n}\ngame=\n{\n\"YQD/\"}\n}\n");
    // No key for an empty list, for no data, and for a field whose condition does not hold.
    CEveryKindCommand sparse = Filled();
    sparse.m_list.clear();
    sparse.m_bytes.reset();
    sparse.m_nameWritten = false;
    const std::string text = TextOf(sparse);
    // The search covers the whole text, so no other key or value may contain these words.
    for (const char* key : {"seed", "game", "name"}) EXPECT_EQ(text.find(key), std::string::npos) << key;
    EXPECT_NE(text.find("value=-42"), std::string::npos);
}

TEST(DeclaredCommandTest, EveryKindReadsBackInBothForms) {
    const CEveryKindCommand command = Filled();
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        const CByteBuffer bytes = WriteToMemory(
            binary, [&command](CWriter& writer) { writer.WriteObject(command.GetType(), command); });
        std::unique_ptr<CParser> parser = ParserOver(bytes, binary, "Reader");
        CEveryKindCommand read;
        ASSERT_TRUE(parser->Next());
        // Recording starts once the parser stands on the key, so the count covers the reading of
        // the object.
        CLogRecording log;
        parser->ReadObject(read);
        EXPECT_EQ(log.CountReports(), 0);
        EXPECT_EQ(read.m_int, -42);
        EXPECT_TRUE(read.m_bool);
        EXPECT_EQ(read.m_string, "Hiro");
        EXPECT_EQ(read.m_date, CDate("1582.6.21"));
        EXPECT_EQ(read.m_hours, command.m_hours);
        EXPECT_EQ(read.m_reference.GetId(), CId(45, 7));
        // The written block holds just id and type; the name comes from the one given to the
        // parser.
        EXPECT_EQ(read.m_reference.GetName(), "Reader");
        EXPECT_EQ(read.m_list, (std::vector<int32_t>{3, -4}));
        EXPECT_EQ(read.m_record.m_count, 9);
        // Stops the test here if no data was read, since the next lines dereference the optional.
        ASSERT_TRUE(read.m_bytes.has_value());
        EXPECT_EQ(read.m_bytes->GetSize(), 3u);
        EXPECT_EQ(read.m_bytes->GetData()[2], 0xFF);
    }
}

TEST(DeclaredCommandTest, AMalformedValueLeavesItsFieldAndTheFollowingKeysAreRead) {
    struct SCase {
        const char* statement;
        std::function<bool(const CEveryKindCommand&)> unchanged;
        bool reported;
    };
    // Declared before the cases because their lambdas refer to it. Its option is true, so a bad
    // value taken as "no" would be noticed.
    const CEveryKindCommand start = Filled();
    const std::vector<SCase> cases = {
        // A text that is no date is passed over quietly.
        {"date = \"no date\"", [&](const CEveryKindCommand& c) { return c.m_date == start.m_date; }, false},
        {"end_date = soon", [&](const CEveryKindCommand& c) { return c.m_hours == start.m_hours; }, true},
        {"object = 5", [&](const CEveryKindCommand& c) { return c.m_reference.GetId() == CId(45, 7); }, true},
        {"game = 12", [&](const CEveryKindCommand& c) { return c.m_bytes && c.m_bytes->GetSize() == 3u; },
         true},
        // A plain value in place of a record's block is reported and skipped.
        {"bookmark = 12", [&](const CEveryKindCommand& c) { return c.m_record.m_count == 9; }, true},
        {"option = maybe", [&](const CEveryKindCommand& c) { return c.m_bool; }, true},
    };
    for (const SCase& entry : cases) {
        SCOPED_TRACE(entry.statement);
        int64_t errors = 0;
        // The appended key shows that the parser found its place again: the field starts at -42,
        // so 9 can come only from this statement.
        const CEveryKindCommand read =
            ReadStatements(std::string(entry.statement) + " value = 9", start, errors);
        // Tests whether anything was reported, not how many reports one bad value causes.
        EXPECT_EQ(errors > 0, entry.reported);
        EXPECT_TRUE(entry.unchanged(read));
        EXPECT_EQ(read.m_int, 9);
    }
    // A record block is read into a fresh record: keys it lacks take their defaults.
    int64_t errors = 0;
    // The start holds 9, so a result of 1 shows that the old count was not carried over.
    EXPECT_EQ(ReadStatements("bookmark = { }", start, errors).m_record.m_count, 1);
    // A key the type does not declare goes to the base, which reports it and reads on.
    EXPECT_EQ(ReadStatements("count = 4 value = 9", start, errors).m_int, 9);
    // Each call sets `errors` anew, so this counts the reports of the last call alone: the one
    // undeclared key.
    EXPECT_EQ(errors, 1);
}

TEST(DeclaredCommandTest, TheDeclarationGivesTypeRecordingKeyOrderAndTheCopiesName) {
    CKeyFirstCommand command;
    command.m_count = 5;
    command.SetName("Original");
    EXPECT_EQ(command.GetType(), TOKEN_CLAIM);
    EXPECT_EQ(command.GetFactoryKey(), TOKEN_CLAIM);
    EXPECT_TRUE(command.IsRecorded());
    EXPECT_EQ(command.GetDeclaration()->senderRule, SENDER_OWN_MACHINE);
    // The own key stands before the three base keys here. The name set above does not appear, as
    // it is not part of the written form.
    EXPECT_EQ(TextOf(command),
              "claim=\n{\ncount=5\ntickstamp=65535\nistargetasynchronous=no\nidentity=0\n}\n");
    // The caller owns the copy that Clone returns.
    std::unique_ptr<CCommand> copy(command.Clone("Copy"));
    EXPECT_EQ(copy->GetName(), "Copy");
    EXPECT_EQ(static_cast<CKeyFirstCommand&>(*copy).m_count, 5);

    CEveryKindCommand other = Filled();
    other.SetName("Original");
    EXPECT_FALSE(other.IsRecorded());
    std::unique_ptr<CCommand> otherCopy(other.Clone("Copy"));
    // Without the option the copy has neither the name passed in nor the original's.
    EXPECT_EQ(otherCopy->GetName(), "");
    // Comparing the texts checks all nine declared fields at once, since Filled leaves none of
    // them out of the written form.
    EXPECT_EQ(TextOf(*otherCopy), TextOf(other));
}

}  // namespace
