// Tests of the flag set: setting, clearing and testing flags by case-insensitive name, their dates, the
// ownership of records, and the script form in text and binary.
#include "brennagardlib/core/persistentlist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/tokenregistry.h"
#include "tests/support/recordinglogsink.h"
#include "tests/support/scriptmemoryio.h"

namespace {

// Checks a set of named flags, each held as a record with a status and a date, through direct
// calls and through the script form. The fixture installs Today as the set's date source, so
// assigning g_today moves the date that later calls stamp on records. The direct tests change
// flags and then look at the records. The script tests read text or written bytes into a set,
// partly through an owner object, and compare what arrives.
CDate g_today;

CDate Today() { return g_today; }

// A set as a field of its owner, between two other statements.
class CFlagOwner : public CPersistent {
public:
    // The flags stand between two integers, so a reader that took too much or too little of the
    // flag block would miss the last one. The integers are constants, not the members, so a copy
    // that holds 1 and 2 must have read them.
    void WriteFields(CWriter& writer) const override {
        writer.WriteInt(TOKEN_SIZE, 1);
        writer.WriteObject(TOKEN_FLAGS, m_flags);
        writer.WriteInt(TOKEN_ID, 2);
    }
    void ReadField(CParser& parser, int keyId) override {
        // A flags key without a block matches neither branch and goes to the base class, like an
        // unknown key.
        if (keyId == TOKEN_FLAGS && parser.IsValueBlock()) {
            parser.ReadObject(m_flags);
        } else if (keyId == TOKEN_SIZE || keyId == TOKEN_ID) {
            // Both members are int32_t, so the conditional yields the member itself and ReadInt
            // can store into it.
            parser.ReadInt(keyId == TOKEN_SIZE ? m_size : m_id);
        } else {
            CPersistent::ReadField(parser, keyId);
        }
    }
    CPersistentList m_flags;
    int32_t m_size = 0;
    int32_t m_id = 0;
};

class PersistentListTest : public ::testing::Test {
protected:
    void SetUp() override {
        CTokenRegistry::EnsureBuilt();
        // Tests move this global, so each one has to start from the same day again.
        g_today = CDate("1100.5.6");
        CPersistentList::SetCurrentDateProvider(&Today);
    }
    void TearDown() override { CPersistentList::SetCurrentDateProvider(nullptr); }
};

TEST_F(PersistentListTest, NamesIgnoreTheCaseOfLetters) {
    CPersistentList flags;
    CFlagRecord* record = flags.FindOrCreateMarked("MyFlag");
    ASSERT_NE(nullptr, record);
    EXPECT_EQ("MyFlag", record->GetName());
    EXPECT_TRUE(flags.IsSet("myflag"));
    EXPECT_TRUE(flags.IsSet("MYFLAG"));
    // The same pointer comes back, so another spelling finds the existing record instead of adding
    // a second one.
    EXPECT_EQ(record, flags.FindOrCreateMarked("myFLAG"));
    EXPECT_EQ(CDate("1100.5.6"), flags.GetSetDate("MyFlag"));
}

TEST_F(PersistentListTest, TestingAnUnknownFlagAddsAClearedRecord) {
    CPersistentList flags;
    // IsSet is not a pure lookup: this call inserts the record that Find returns next.
    EXPECT_FALSE(flags.IsSet("never"));
    const CFlagRecord* record = flags.Find("never");
    ASSERT_NE(nullptr, record);
    EXPECT_FALSE(record->GetStatus());
    EXPECT_EQ(g_today, record->GetDate());
    // The record is dated today, but GetSetDate answers with the default date as long as the flag
    // is not set.
    EXPECT_EQ(CDate(), flags.GetSetDate("never"));
    EXPECT_EQ("", WriteText([&](CWriter& writer) { flags.WriteFields(writer); }));
}

TEST_F(PersistentListTest, ClearingKeepsTheDateSettingAgainRenewsIt) {
    CPersistentList flags;
    flags.FindOrCreateMarked("war");
    g_today = CDate("1101.1.1");
    // On an existing flag FindOrCreate clears the status and leaves the date, here 1100.5.6
    // although today is 1101.1.1.
    CFlagRecord* cleared = flags.FindOrCreate("war");
    EXPECT_FALSE(cleared->GetStatus());
    EXPECT_EQ(CDate("1100.5.6"), cleared->GetDate());
    EXPECT_FALSE(flags.IsSet("war"));
    EXPECT_EQ(CDate(), flags.GetSetDate("war"));
    flags.FindOrCreateMarked("war");
    EXPECT_EQ(CDate("1101.1.1"), flags.GetSetDate("war"));
    // Clearing a flag that has no record makes one dated today.
    const CFlagRecord* fresh = flags.FindOrCreate("peace");
    EXPECT_FALSE(fresh->GetStatus());
    EXPECT_EQ(CDate("1101.1.1"), fresh->GetDate());
}

TEST_F(PersistentListTest, WithoutADateProviderTheDefaultDate) {
    CPersistentList::SetCurrentDateProvider(nullptr);
    CPersistentList flags;
    // A set flag then carries the same date that GetSetDate gives for a cleared one, so the date
    // alone cannot tell them apart.
    EXPECT_EQ(CDate(), flags.FindOrCreateMarked("x")->GetDate());
    EXPECT_EQ("1.1.1", CDate().ToString());
}

TEST_F(PersistentListTest, EmptyNamesAreNoFlags) {
    CPersistentList flags;
    // An empty name yields null instead of a record, so callers with unchecked names must test the
    // result.
    EXPECT_EQ(nullptr, flags.FindOrCreateMarked(""));
    EXPECT_EQ(nullptr, flags.FindOrCreate(""));
    EXPECT_FALSE(flags.IsSet(""));
    EXPECT_EQ(CDate(), flags.GetSetDate(""));
    // Unlike an unknown name, the empty name leaves no record behind when it is tested.
    EXPECT_TRUE(flags.IsEmpty());
}

TEST_F(PersistentListTest, OnlySetFlagsAreWrittenInNameOrder) {
    CPersistentList flags;
    flags.FindOrCreateMarked("b");
    // The cleared "a" would sort before "b", yet the output starts with "b".
    flags.FindOrCreate("a");
    EXPECT_EQ("b=\n{\nstatus=yes\ndate=\"1100.5.6\"\n}\n",
              WriteText([&](CWriter& writer) { flags.WriteFields(writer); }));

    CPersistentList many;
    // The order ignores case, and a prefix comes first: Alpha, then alphA2. By plain character
    // codes Echo would come before alphA2.
    for (const char* name : {"delta", "Alpha", "charlie", "bravo", "alphA2", "Echo"})
        many.FindOrCreateMarked(name);
    many.FindOrCreate("charlie");
    std::vector<std::string> keys;
    auto parser = TextParser(WriteText([&](CWriter& writer) { many.WriteFields(writer); }));
    while (parser->Next()) {
        keys.push_back(parser->GetKeyToken().GetText());
        // Passing over the whole block keeps the status and date keys inside it out of the list.
        parser->SkipValue();
    }
    EXPECT_EQ(std::vector<std::string>({"Alpha", "alphA2", "bravo", "delta", "Echo"}), keys);
}

TEST_F(PersistentListTest, ReadingRecordsAndReplacingByName) {
    CPersistentList flags;
    // The third record has the name of the first in another case and replaces it, spelling
    // included. The unknown value and the unknown block in "c" are passed over without an error.
    auto parser = TextParser(
        "b = { status = yes date = \"1200.3.4\" }\n"
        "c = { status = no date = \"1200.3.5\" unknown = 3 odd = { x = 1 } }\n"
        "B = { status = yes date = \"1300.1.2\" }\n");
    flags.Read(*parser);
    EXPECT_TRUE(parser->IsOk());
    const CFlagRecord* b = flags.Find("b");
    ASSERT_NE(nullptr, b);
    EXPECT_EQ("B", b->GetName());
    EXPECT_TRUE(b->GetStatus());
    EXPECT_EQ(CDate("1300.1.2"), b->GetDate());
    const CFlagRecord* c = flags.Find("c");
    ASSERT_NE(nullptr, c);
    EXPECT_FALSE(c->GetStatus());
    EXPECT_EQ(CDate("1200.3.5"), c->GetDate());
    // This counts insertions, not records: b, c and B make 3, while two flags remain.
    EXPECT_EQ(3, flags.GetInsertionCount());
}

TEST_F(PersistentListTest, ReadOneRecord) {
    CPersistentList flags;
    auto parser = TextParser("b = { status = yes date = \"1200.3.4\" }");
    flags.Read(*parser);
    EXPECT_TRUE(flags.IsSet("b"));
    EXPECT_EQ(CDate("1200.3.4"), flags.GetSetDate("b"));
    EXPECT_EQ("1200.3.4", flags.GetSetDate("b").ToString());
}

TEST_F(PersistentListTest, BadInputStaysInsideTheSet) {
    std::vector<std::string> log;
    SetLogSink(new CRecordingLogSink(&log));
    CFlagOwner owner;
    // The faulty entries surround a good one, and size and id surround the block, so the test
    // shows that an error costs neither the neighbouring flag nor the owner's later fields.
    auto parser = TextParser(
        "size = 5\n"
        "flags = { plain = yes good = { status = yes date = \"1200.1.1\" } bad = { status = maybe }\n"
        "  \"a b\" = { status = yes } }\n"
        "id = 9\n");
    owner.Read(*parser);
    // The sink writes into the local log, so it is removed before that vector goes out of scope.
    SetLogSink(nullptr);
    // The errors of a block are logged when it ends: the value that is no block, and the bad status.
    std::string logged;
    for (const std::string& line : log) logged += line + "\n";
    EXPECT_NE(std::string::npos, logged.find("Malformed token: plain")) << logged;
    EXPECT_NE(std::string::npos, logged.find("Malformed token: maybe")) << logged;
    EXPECT_EQ(5, owner.m_size);
    EXPECT_EQ(9, owner.m_id);
    EXPECT_TRUE(owner.m_flags.IsSet("good"));
    EXPECT_EQ(nullptr, owner.m_flags.Find("plain"));
    // A quoted name that would not read back as one key is refused.
    EXPECT_NE(std::string::npos, logged.find("Unexpected token: a b")) << logged;
    EXPECT_EQ(nullptr, owner.m_flags.Find("a b"));
}

TEST_F(PersistentListTest, RoundTripInTextAndBinary) {
    CFlagOwner original;
    g_today = CDate("1066.9.15");
    original.m_flags.FindOrCreateMarked("Norman_Conquest");
    g_today = CDate("1067.12.25");
    original.m_flags.FindOrCreateMarked("crowned");
    // This name is also a field key inside a record, and must still be read as a flag at the level
    // of the set.
    original.m_flags.FindOrCreateMarked("status");
    original.m_flags.FindOrCreate("dropped");
    for (const bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        const CByteBuffer bytes = WriteToMemory(binary, [&](CWriter& writer) { writer.WriteRoot(original); });
        CFlagOwner copy;
        auto parser = ParserOver(bytes, binary);
        copy.Read(*parser);
        EXPECT_TRUE(parser->IsOk()) << parser->GetErrorText();
        EXPECT_EQ(1, copy.m_size);
        EXPECT_EQ(2, copy.m_id);
        EXPECT_EQ(CDate("1066.9.15"), copy.m_flags.GetSetDate("norman_conquest"));
        EXPECT_EQ("Norman_Conquest", copy.m_flags.Find("NORMAN_CONQUEST")->GetName());
        EXPECT_EQ(CDate("1067.12.25"), copy.m_flags.GetSetDate("crowned"));
        EXPECT_TRUE(copy.m_flags.IsSet("status"));
        EXPECT_EQ(nullptr, copy.m_flags.Find("dropped"));
        // Four flags were made, but the cleared one was not written, so three are inserted.
        EXPECT_EQ(3, copy.m_flags.GetInsertionCount());
    }
}

TEST_F(PersistentListTest, ClearAndReinsertFreeTheDroppedRecords) {
    // Run under a leak checker, these would show records that were dropped and not freed.
    CPersistentList flags;
    flags.FindOrCreateMarked("a");
    // The name matches "a" without regard to case, so the new cleared record takes the place of
    // the set one.
    flags.Insert("A", new CFlagRecord("A", false, CDate()));
    EXPECT_FALSE(flags.IsSet("a"));
    // The caller keeps no pointer to this record, so only the set can free it, although an empty
    // name is no flag.
    flags.Insert("", new CFlagRecord("", true, CDate()));
    flags.Clear();
    EXPECT_TRUE(flags.IsEmpty());
    EXPECT_EQ(nullptr, flags.Find("a"));
    flags.FindOrCreateMarked("a");
    EXPECT_TRUE(flags.IsSet("A"));
    // Staged records are owned as well.
    flags.BeginStaging();
    flags.Insert("z", new CFlagRecord("z", true, CDate()));
    // Of two staged records with the same name the later one wins at Build, so "z" ends up
    // cleared.
    flags.Insert("Z", new CFlagRecord("Z", false, CDate()));
    flags.Build();
    EXPECT_FALSE(flags.IsSet("z"));
    // This staging is never built, so the record is still staged when the set is destroyed.
    flags.BeginStaging();
    flags.Insert("y", new CFlagRecord("y", true, CDate()));
}

}  // namespace
