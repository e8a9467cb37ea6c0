// Tests of object ids and the id registry: generation per machine, registration and duplicates, resets,
// counters of save games, the name table, and the id block in text and binary form.
#include "brennagardlib/core/id.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/persistent.h"
#include "brennagardlib/script/tokenregistry.h"
#include "tests/support/recordinglogsink.h"
#include "tests/support/scriptmemoryio.h"

namespace {

// A holder of no particular kind.
class CTestHolder : public CIdHolder {
public:
    // Starts with a null id and unregistered; SetId enters it later. The other constructor
    // registers at once.
    CTestHolder() = default;
    explicit CTestHolder(const CId& id) : CIdHolder(id) {}
};

class IdTest : public ::testing::Test {
protected:
    // Machine 1 with counter 0: the first generated id is {4713, 1}, its type being 4712 plus the
    // machine number, and the tests count on that start. The sink is set last, so m_log holds what
    // the test itself causes.
    void SetUp() override {
        CTokenRegistry::EnsureBuilt();
        InitIdRegistry(0, 1);
        SetLogSink(new CRecordingLogSink(&m_log));
    }
    void TearDown() override {
        SetLogSink(nullptr);
        // Leaves a registry for the next test even when this one released it.
        InitIdRegistry(0, 1);
    }
    std::vector<std::string> m_log;
};

// The id block read from the text, and what follows it: the reader must stop right after its own "}".
struct SReadCase {
    const char* m_text;
    CId m_expected;
    bool m_ok;
};

TEST_F(IdTest, IdValueHashAndBuckets) {
    EXPECT_TRUE(CId().IsNull());
    EXPECT_FALSE(CId(0, 1).IsNull());
    EXPECT_EQ(CId(45, 7), CId(45, 7));
    EXPECT_NE(CId(45, 7), CId(46, 7));
    EXPECT_NE(CId(45, 7), CId(45, 8));
    EXPECT_EQ((45u << 16) + 7u, CId(45, 7).GetHash());
    // The shift and the sum wrap around in 32 bits.
    EXPECT_EQ(5u, CId(0x10000, 5).GetHash());
    // 65536 + 4294901760 is exactly 2 to the 32nd power, which wraps to 0.
    EXPECT_EQ(0u, CId(1, 0xFFFF0000u).GetHash());
    // The bucket is the hash modulo 8191, so id numbers 8191 apart within a type share one.
    EXPECT_EQ(GetIdBucket(CId(0, 0)), GetIdBucket(CId(0, 8191)));
    EXPECT_EQ(((4713u << 16) + 9u) % 8191u, GetIdBucket(CId(4713, 9)));
}

TEST_F(IdTest, ReadIdForms) {
    // The keys may come in either order, a missing one counts as 0, and machineid is accepted but
    // leaves no trace in the id. 70000 & 0xFFFF is 4464. In the rows marked false ReadId still
    // fills in what it could read; a block in place of the number leaves 0.
    const std::vector<SReadCase> cases = {
        {"key = { id = 17 type = 45 } next = 7", CId(45, 17), true},
        {"key = { type = 45 id = 17 } next = 7", CId(45, 17), true},
        {"key = { idtype = 45 id = 17 } next = 7", CId(45, 17), true},
        {"key = { id = 17 } next = 7", CId(0, 17), true},
        {"key = { } next = 7", CId(), true},
        {"key = { id = 17 type = 45 machineid = 3 } next = 7", CId(45, 17), true},
        // The type is a 16-bit number.
        {"key = { id = 17 type = 70000 } next = 7", CId(70000 & 0xFFFF, 17), true},
        {"key = { id = 4294967295 type = 65535 } next = 7", CId(65535, 4294967295u), true},
        // Unknown keys and nested blocks are passed over whole and recorded.
        {"key = { id = 17 bogus = { a = { b = 1 } } type = 45 } next = 7", CId(45, 17), false},
        {"key = { id = { 1 2 } type = 45 } next = 7", CId(45, 0), false},
        {"key = { bogus = 1 extra = 2 id = 17 type = 45 } next = 7", CId(45, 17), false},
    };
    for (const SReadCase& c : cases) {
        SCOPED_TRACE(c.m_text);
        auto parser = TextParser(c.m_text);
        ASSERT_TRUE(parser->Next());
        // Starts from {99, 99}, so a key missing from the block shows whether the old id was
        // cleared.
        CId id(99, 99);
        EXPECT_EQ(c.m_ok, parser->ReadId(id));
        EXPECT_EQ(c.m_expected, id);
        EXPECT_EQ(c.m_ok, parser->IsOk());
        // The following statement proves where the reader stopped: with one brace too few or too
        // many consumed, its key would not be next.
        ASSERT_TRUE(parser->Next());
        EXPECT_STREQ("next", parser->GetKeyToken().GetText());
        EXPECT_STREQ("7", parser->GetValueToken().GetText());
    }
}

TEST_F(IdTest, ReadIdOfAOneStatementBlockLeavesTheEnclosingBlockAlone) {
    // A one-statement block at the end of its enclosing block: the enclosing "}" is not the id's.
    auto parser = TextParser("outer = { ref = { id = 17 } } next = 7");
    ASSERT_TRUE(parser->Next());
    ASSERT_TRUE(parser->Next());
    CId id;
    EXPECT_TRUE(parser->ReadId(id));
    EXPECT_EQ(CId(0, 17), id);
    // The brace that follows belongs to outer. ReadId must leave it, and the caller steps over it
    // with ConsumeBlockEnd before reading on.
    EXPECT_TRUE(parser->AtBlockEnd());
    EXPECT_TRUE(parser->PeekToken().Is(TOKEN_CLOSE_BRACE));
    parser->ConsumeBlockEnd();
    ASSERT_TRUE(parser->Next());
    EXPECT_STREQ("next", parser->GetKeyToken().GetText());
}

TEST_F(IdTest, ReadIdOfAPlainValueTakesTheOuterStatementOnly) {
    auto parser = TextParser("id = 17 next = 7");
    ASSERT_TRUE(parser->Next());
    CId id;
    // The current statement is already id = 17, so its value is the number and the type is 0.
    // Moving on to another statement here would swallow next = 7.
    EXPECT_TRUE(parser->ReadId(id));
    EXPECT_EQ(CId(0, 17), id);
    ASSERT_TRUE(parser->Next());
    EXPECT_STREQ("next", parser->GetKeyToken().GetText());

    auto other = TextParser("owner = 17 next = 7");
    ASSERT_TRUE(other->Next());
    // A plain value under another key is no id: the result is cleared to the null id instead of
    // staying {0, 17}, and one error with the key's text is recorded. Reading can go on
    // afterwards.
    EXPECT_FALSE(other->ReadId(id));
    EXPECT_EQ(CId(), id);
    ASSERT_EQ(1, other->GetErrorCount());
    EXPECT_EQ("Malformed", other->GetErrors().GetHead()->GetValue().m_message);
    EXPECT_EQ("owner", other->GetErrors().GetHead()->GetValue().m_tokenText);
    ASSERT_TRUE(other->Next());
    EXPECT_STREQ("next", other->GetKeyToken().GetText());
}

TEST_F(IdTest, ReadIdAtTheEndOfTheInput) {
    for (const char* text : {"key = { id = 17", "key = { id = 17 type", "key = {", "key ="}) {
        SCOPED_TRACE(text);
        auto parser = TextParser(text);
        ASSERT_TRUE(parser->Next());
        CId id;
        // The result is not compared. What counts is that ReadId returns on a block cut off in the
        // middle and that nothing is left to read.
        parser->ReadId(id);
        EXPECT_FALSE(parser->Next());
    }
}

TEST_F(IdTest, WriteIdTextForm) {
    const std::string text = WriteText([](CWriter& writer) { writer.WriteId(TOKEN_ID, CId(45, 17)); });
    EXPECT_EQ("id=\n{\nid=17\ntype=45\n}\n", text);
}

TEST_F(IdTest, IdBlockRoundTripsInTextAndBinary) {
    // 4000000000 lies above 2147483647, so the number has to pass through both forms as unsigned;
    // 65535 is the largest 16-bit type.
    const std::vector<CId> ids = {CId(), CId(45, 17), CId(4713, 4000000000u), CId(65535, 1)};
    for (const bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        const CByteBuffer bytes = WriteToMemory(binary, [&](CWriter& writer) {
            for (const CId& id : ids) writer.WriteId(TOKEN_ID, id);
            writer.WriteInt(TOKEN_SIZE, 7);
        });
        auto parser = ParserOver(bytes, binary);
        for (const CId& expected : ids) {
            ASSERT_TRUE(parser->Next());
            EXPECT_EQ(TOKEN_ID, parser->GetKeyId());
            CId id(1, 1);
            EXPECT_TRUE(parser->ReadId(id));
            EXPECT_EQ(expected, id);
        }
        ASSERT_TRUE(parser->Next());
        EXPECT_EQ(TOKEN_SIZE, parser->GetKeyId());
        EXPECT_TRUE(parser->IsOk());
    }
}

TEST_F(IdTest, GeneratedIdsCarryTheMachineNumber) {
    EXPECT_EQ(CId(4713, 1), GenerateId());
    EXPECT_EQ(CId(4713, 2), GenerateId());
    InitIdRegistry(0, 3);
    EXPECT_EQ(CId(4715, 1), GenerateId());
    EXPECT_EQ(3, GetIdMachineNumber());
    // A counter start other than 0 only sets the counter.
    InitIdRegistry(40, 3);
    // The counter holds the last number given out, so a start of 40 yields 41 next.
    EXPECT_EQ(CId(4715, 41), GenerateId());
}

TEST_F(IdTest, GeneratedIdsAreUniqueAcrossThreads) {
    constexpr int THREADS = 4;
    constexpr int PER_THREAD = 5000;
    std::vector<std::vector<CId>> drawn(THREADS);
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([&drawn, t]() {
            // Each thread appends to its own vector, so GenerateId is what the threads compete for
            // and the vectors need no lock.
            for (int i = 0; i < PER_THREAD; ++i) drawn[static_cast<size_t>(t)].push_back(GenerateId());
        });
    }
    for (std::thread& thread : threads) thread.join();
    std::set<uint32_t> numbers;
    for (const std::vector<CId>& ids : drawn) {
        for (const CId& id : ids) numbers.insert(id.GetId());
    }
    EXPECT_EQ(static_cast<size_t>(THREADS * PER_THREAD), numbers.size());
    // The counter began at 0, so after 4 * 5000 draws it must stand at 20000, with no number lost
    // or skipped.
    EXPECT_EQ(static_cast<uint32_t>(THREADS * PER_THREAD), GetIdCounter());
}

TEST_F(IdTest, RestoreIdCounterOfThisMachineOnly) {
    // The type tells whose counter it is. 4713 is machine 1 and is taken over; 4714 is machine 2
    // and 45 no machine at all, so both are passed over and the count goes on with 502 and 503.
    RestoreIdCounter(CId(4713, 500));
    EXPECT_EQ(CId(4713, 501), GenerateId());
    RestoreIdCounter(CId(4714, 900));
    EXPECT_EQ(CId(4713, 502), GenerateId());
    RestoreIdCounter(CId(45, 900));
    EXPECT_EQ(CId(4713, 503), GenerateId());
}

TEST_F(IdTest, RestoringACounterOfZeroKeepsTheRegistry) {
    // A save made on a machine that generated nothing holds {4712 + machine, 0}; reading it back must
    // not drop the generated-id objects read so far, nor the sessions registered by name.
    CTestHolder unit(CId(4713, 20));
    int session = 0;
    // The address of a local int serves as the pointer: the test compares what the registry
    // returns and does not follow it.
    RegisterNamedObject("MySession", reinterpret_cast<CSession*>(&session));
    // InitIdRegistry with 0 would drop the generated ids and the names, so restoring a 0 has to
    // set the counter without that reset.
    RestoreIdCounter(CId(4713, 0));
    EXPECT_EQ(&unit, FindById(CId(4713, 20)));
    EXPECT_TRUE(unit.IsRegistered());
    EXPECT_EQ(reinterpret_cast<CSession*>(&session), FindIdByName("MySession"));
    EXPECT_EQ(CId(4713, 1), GenerateId());
    UnregisterName("MySession");
}

TEST_F(IdTest, HoldersAreFoundByIdUntilDestroyed) {
    EXPECT_EQ(nullptr, FindById(CId(45, 7)));
    {
        CTestHolder holder(CId(45, 7));
        EXPECT_TRUE(holder.IsRegistered());
        EXPECT_EQ(CId(45, 7), holder.GetId());
        EXPECT_EQ(&holder, FindById(CId(45, 7)));
        EXPECT_EQ(nullptr, FindById(CId(45, 8)));
        EXPECT_EQ(nullptr, FindById(CId(46, 7)));
        EXPECT_TRUE(holder.GetRefName().empty());
    }
    EXPECT_EQ(nullptr, FindById(CId(45, 7)));
    EXPECT_TRUE(m_log.empty());
}

TEST_F(IdTest, LookUpsFollowEveryChangeOfTheRegistry) {
    // More holders than look-ups a thread remembers, each asked for twice in a row and in turn.
    std::vector<std::unique_ptr<CTestHolder>> holders;
    for (uint32_t i = 1; i <= 6; ++i) holders.push_back(std::make_unique<CTestHolder>(CId(45, i)));
    for (int round = 0; round < 2; ++round) {
        for (uint32_t i = 1; i <= 6; ++i) {
            EXPECT_EQ(holders[i - 1].get(), FindById(CId(45, i)));
            EXPECT_EQ(holders[i - 1].get(), FindById(CId(45, i)));
        }
    }
    // A holder set aside, put back, and one that comes after a look-up found nothing.
    holders[0]->LeaveRegistry();
    // This id was found just before, so a remembered look-up would still return the holder unless
    // leaving the registry makes it void.
    EXPECT_EQ(nullptr, FindById(CId(45, 1)));
    holders[0]->ReturnToRegistry();
    EXPECT_EQ(holders[0].get(), FindById(CId(45, 1)));
    // A miss must not be remembered either, since the holder created next has to be found under
    // the same id.
    EXPECT_EQ(nullptr, FindById(CId(45, 9)));
    CTestHolder late(CId(45, 9));
    EXPECT_EQ(&late, FindById(CId(45, 9)));
    // A reset drops the generated ids' holders that were just found.
    CTestHolder generated(CId(4713, 3));
    EXPECT_EQ(&generated, FindById(CId(4713, 3)));
    InitIdRegistry(0, 1);
    EXPECT_EQ(nullptr, FindById(CId(4713, 3)));
    EXPECT_EQ(&late, FindById(CId(45, 9)));
}

TEST_F(IdTest, LowAndHighTables) {
    const uint32_t low = GetLowIdTableCount();
    const uint32_t high = GetHighIdTableCount();
    CTestHolder machineZero(CId(4712, 1));
    CTestHolder machineOne(CId(4713, 1));
    // Type -1 goes into the low table with the small types; taken as an unsigned number it would
    // lie far above 4712.
    CTestHolder negative(CId(-1, 1));
    EXPECT_EQ(low + 1, GetLowIdTableCount());
    EXPECT_EQ(high + 2, GetHighIdTableCount());
    EXPECT_EQ(&machineZero, FindById(CId(4712, 1)));
    EXPECT_EQ(&machineOne, FindById(CId(4713, 1)));
    EXPECT_EQ(&negative, FindById(CId(-1, 1)));
}

TEST_F(IdTest, SharedBucketChains) {
    // Every one of these falls into bucket 0; removing one leaves the chain intact.
    auto a = std::make_unique<CTestHolder>(CId(0, 8191));
    // The three numbers are 1, 2 and 3 times 8191. Removing the one registered second has to keep
    // the other two reachable. The last check asks for {0, 0}, also bucket 0: a look-up must
    // compare the id and not just the bucket.
    auto b = std::make_unique<CTestHolder>(CId(0, 16382));
    auto c = std::make_unique<CTestHolder>(CId(0, 24573));
    EXPECT_EQ(b.get(), FindById(CId(0, 16382)));
    b.reset();
    EXPECT_EQ(a.get(), FindById(CId(0, 8191)));
    EXPECT_EQ(nullptr, FindById(CId(0, 16382)));
    EXPECT_EQ(c.get(), FindById(CId(0, 24573)));
    EXPECT_EQ(nullptr, FindById(CId(0, 0)));
}

TEST_F(IdTest, TablesGrowWithTheirHoldersAndKeepEveryChain) {
    const uint32_t low = GetLowIdTableCount();
    // Registered before the tables grow: holders sharing ids (the last registered is the one found), and
    // one whose id was read after it registered, which must still leave its own entry.
    auto first = std::make_unique<CTestHolder>(CId(50, 7));
    auto second = std::make_unique<CTestHolder>();
    // Type 50 may be shared, so both holders stay under {50, 7} and the later one is found.
    second->SetId(CId(50, 7));
    auto reread = std::make_unique<CTestHolder>(CId(50, 9));
    auto parser = TextParser("id = { id = 10 type = 50 }");
    // Changes the holder's own id to 10 while its entry stays under 9.
    reread->Read(*parser);
    // Many times the 8,191 buckets the tables start with, in both tables.
    std::vector<std::unique_ptr<CTestHolder>> many;
    for (uint32_t n = 100; n < 60100; ++n) {
        many.push_back(std::make_unique<CTestHolder>(CId(50, n)));
        // Checked while the table fills: moving entries to a larger table must keep the newest
        // holder of {50, 7} ahead of the older one.
        if (n % 1000 == 0) {
            ASSERT_EQ(second.get(), FindById(CId(50, 7))) << n;
        }
    }
    for (uint32_t n = 100; n < 20100; ++n) many.push_back(std::make_unique<CTestHolder>(CId(5000, n)));
    auto third = std::make_unique<CTestHolder>();
    third->SetId(CId(50, 7));
    // 60000 from the loop plus first, second, reread and third. The count is of holders and not of
    // distinct ids, and the type 5000 holders went into the other table.
    EXPECT_EQ(low + 60004, GetLowIdTableCount());
    for (const auto& holder : many) ASSERT_EQ(holder.get(), FindById(holder->GetId()));
    EXPECT_EQ(third.get(), FindById(CId(50, 7)));
    third.reset();
    EXPECT_EQ(second.get(), FindById(CId(50, 7)));
    second.reset();
    EXPECT_EQ(first.get(), FindById(CId(50, 7)));
    EXPECT_EQ(reread.get(), FindById(CId(50, 9)));
    // The entry is under 9 although the id now says 10. Removing it by the current id would miss
    // it and leave a pointer to a destroyed holder.
    reread.reset();
    EXPECT_EQ(nullptr, FindById(CId(50, 9)));
    EXPECT_EQ(nullptr, FindById(CId(50, 10)));
    many.clear();
    first.reset();
    EXPECT_EQ(low, GetLowIdTableCount());
    EXPECT_EQ(nullptr, FindById(CId(50, 100)));
    EXPECT_EQ(nullptr, FindById(CId(5000, 100)));
}

TEST_F(IdTest, DuplicateLowTypeIsSharedAndLogged) {
    auto first = std::make_unique<CTestHolder>(CId(45, 7));
    auto second = std::make_unique<CTestHolder>();
    // Types up to 100 may be shared: the holder keeps the id it asked for, one line is logged, and
    // look-ups return the later holder.
    second->SetId(CId(45, 7));
    ASSERT_EQ(1u, m_log.size());
    EXPECT_NE(std::string::npos, m_log[0].find("4096 id: Failed to create id 7 45. Already exists in game."));
    EXPECT_EQ(CId(45, 7), first->GetId());
    EXPECT_EQ(CId(45, 7), second->GetId());
    EXPECT_EQ(second.get(), FindById(CId(45, 7)));
    // Either one going away leaves the other findable.
    second.reset();
    EXPECT_EQ(first.get(), FindById(CId(45, 7)));
    second = std::make_unique<CTestHolder>(CId(45, 7));
    first.reset();
    EXPECT_EQ(second.get(), FindById(CId(45, 7)));
    second.reset();
    EXPECT_EQ(nullptr, FindById(CId(45, 7)));
}

TEST_F(IdTest, DuplicateHighTypeGetsAGeneratedId) {
    CTestHolder first(CId(5000, 7));
    // From type 101 on a taken id is not shared. The second holder gets the next generated id
    // instead, so a caller has to ask GetId which id it really received.
    CTestHolder second(CId(5000, 7));
    ASSERT_EQ(1u, m_log.size());
    EXPECT_NE(std::string::npos, m_log[0].find("Failed to create id 7 5000. Already exists in game."));
    EXPECT_EQ(CId(4713, 1), second.GetId());
    EXPECT_EQ(&first, FindById(CId(5000, 7)));
    EXPECT_EQ(&second, FindById(CId(4713, 1)));
    // Type 101 is the first that is not shared.
    CTestHolder third(CId(101, 1));
    CTestHolder fourth(CId(101, 1));
    EXPECT_EQ(CId(4713, 2), fourth.GetId());
    CTestHolder fifth(CId(100, 1));
    CTestHolder sixth(CId(100, 1));
    EXPECT_EQ(CId(100, 1), sixth.GetId());
}

TEST_F(IdTest, NullIdAndAssignNewIdGenerate) {
    CTestHolder holder;
    EXPECT_FALSE(holder.IsRegistered());
    EXPECT_EQ(CId(), holder.GetId());
    // Setting the null id asks for a generated one, so the holder is not entered under {0, 0}.
    holder.SetId(CId());
    EXPECT_EQ(CId(4713, 1), holder.GetId());
    EXPECT_TRUE(holder.IsRegistered());
    EXPECT_TRUE(m_log.empty());
    holder.AssignNewId();
    EXPECT_EQ(CId(4713, 2), holder.GetId());
    EXPECT_EQ(&holder, FindById(CId(4713, 2)));
    EXPECT_EQ(nullptr, FindById(CId(4713, 1)));
    EXPECT_EQ(nullptr, FindById(CId()));
}

TEST_F(IdTest, ResetDropsGeneratedIdsOnly) {
    CTestHolder character(CId(45, 3));
    CTestHolder unit(CId(4713, 3));
    int session = 0;
    RegisterNamedObject("S", reinterpret_cast<CSession*>(&session));
    // Counter 0 empties the high table and the names but leaves the low table. IsRegistered turns
    // false for the dropped holder, so its later destruction does not count on an entry that is
    // gone.
    InitIdRegistry(0, 2);
    EXPECT_EQ(&character, FindById(CId(45, 3)));
    EXPECT_TRUE(character.IsRegistered());
    EXPECT_EQ(nullptr, FindById(CId(4713, 3)));
    EXPECT_FALSE(unit.IsRegistered());
    EXPECT_EQ(0u, GetHighIdTableCount());
    EXPECT_EQ(nullptr, FindIdByName("S"));
    EXPECT_EQ(CId(4714, 1), GenerateId());
    // The dropped holder can be registered again and destroyed safely.
    unit.SetId(CId(4713, 3));
    EXPECT_EQ(&unit, FindById(CId(4713, 3)));
}

TEST_F(IdTest, ReadingAnIdDoesNotRegisterAndTheOldEntryIsRemoved) {
    auto holder = std::make_unique<CTestHolder>(CId(45, 1));
    // An id read into a registered holder: the holder is still found where it was registered.
    auto parser = TextParser("id = { id = 2 type = 45 }");
    // Reading changes the id without touching the registry. A caller enters the holder afterwards
    // with SetId, as the next test does.
    holder->Read(*parser);
    EXPECT_EQ(CId(45, 2), holder->GetId());
    EXPECT_EQ(nullptr, FindById(CId(45, 2)));
    EXPECT_EQ(holder.get(), FindById(CId(45, 1)));
    // Destroying it leaves no dangling entry behind.
    holder.reset();
    EXPECT_EQ(nullptr, FindById(CId(45, 1)));
    EXPECT_EQ(nullptr, FindById(CId(45, 2)));
}

TEST_F(IdTest, HolderRoundTripThenRegisteredBySetId) {
    CTestHolder original(CId(45, 17));
    for (const bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        const CByteBuffer bytes = WriteToMemory(binary, [&](CWriter& writer) { writer.WriteRoot(original); });
        CTestHolder copy;
        auto parser = ParserOver(bytes, binary);
        copy.Read(*parser);
        EXPECT_TRUE(parser->IsOk());
        EXPECT_EQ(CId(45, 17), copy.GetId());
        EXPECT_FALSE(copy.IsRegistered());
        EXPECT_EQ(&original, FindById(CId(45, 17)));
        // The original has the same id, but type 45 may be shared, so the copy is entered and
        // found ahead of it. The copy is destroyed at the end of each pass, and after the loop the
        // original is found again.
        copy.SetId(copy.GetId());
        EXPECT_EQ(&copy, FindById(CId(45, 17)));
    }
    EXPECT_EQ(&original, FindById(CId(45, 17)));
    // As a root object its statements stand at the top level; the writer closes the root with a "}".
    EXPECT_EQ("id=\n{\n\tid=17\n\ttype=45\n}\n}\n",
              WriteText([&](CWriter& writer) { writer.WriteRoot(original); }));
}

TEST_F(IdTest, CopiesAreNotRegistered) {
    auto original = std::make_unique<CTestHolder>(CId(45, 30));
    original->SetRefName("Name");
    // Copies the id and the reference name but not the registration. Destroying the copy must
    // therefore leave the original's entry, which stands under the same id, in the table.
    auto copy = std::make_unique<CTestHolder>(*original);
    EXPECT_EQ(CId(45, 30), copy->GetId());
    EXPECT_EQ("Name", copy->GetRefName());
    EXPECT_FALSE(copy->IsRegistered());
    copy.reset();
    EXPECT_EQ(original.get(), FindById(CId(45, 30)));
}

TEST_F(IdTest, CollectIdCounters) {
    CTestHolder a(CId(4713, 3));
    CTestHolder b(CId(4713, 9));
    CTestHolder c(CId(4715, 2));
    CTestHolder machineZero(CId(4712, 6));
    // Types outside the counter table are not counted anywhere.
    CTestHolder beyond(CId(4712 + ID_COUNTER_COUNT, 50));
    CTestHolder character(CId(45, 70));
    const std::vector<CId> counters = CollectIdCounters(ID_COUNTER_COUNT);
    ASSERT_EQ(static_cast<size_t>(ID_COUNTER_COUNT), counters.size());
    for (int i = 0; i < ID_COUNTER_COUNT; ++i) {
        // Element i belongs to type 4712 + i and holds the highest id number registered under it:
        // 9 out of 3 and 9 for machine 1, and 0 where there is none.
        const uint32_t expected = i == 0 ? 6u : i == 1 ? 9u : i == 3 ? 2u : 0u;
        ASSERT_EQ(CId(4712 + i, expected), counters[static_cast<size_t>(i)]) << i;
    }
    // A short array takes only its own machines.
    CId two[2];
    CollectIdCounters(two, 2);
    EXPECT_EQ(CId(4712, 6), two[0]);
    EXPECT_EQ(CId(4713, 9), two[1]);
    // A null array and counts of 0 or less have to be accepted; there is no result to compare.
    CollectIdCounters(nullptr, 5);
    CollectIdCounters(two, 0);
    CollectIdCounters(two, -3);
    EXPECT_TRUE(CollectIdCounters(0).empty());
    EXPECT_TRUE(CollectIdCounters(-1).empty());
}

TEST_F(IdTest, SaveCountersRoundTrip) {
    // The game state's use: counters collected when writing, restored when reading on the same machine.
    {
        CTestHolder a(CId(4713, 41));
        CTestHolder b(CId(4714, 77));
        const std::vector<CId> counters = CollectIdCounters();
        const CByteBuffer bytes = WriteToMemory(true, [&](CWriter& writer) {
            for (const CId& counter : counters) {
                // Counters of 0 are left out, so a reader cannot go by position: the type in the
                // id names the machine.
                if (counter.GetId() != 0) writer.WriteId(TOKEN_ID, counter);
            }
        });
        InitIdRegistry(0, 1);
        auto parser = ParserOver(bytes, true);
        while (parser->Next()) {
            CId counter;
            parser->ReadId(counter);
            // Of the two ids written, {4714, 77} is another machine's and changes nothing, while
            // {4713, 41} makes 42 the next number.
            RestoreIdCounter(counter);
        }
    }
    EXPECT_EQ(CId(4713, 42), GenerateId());
}

TEST_F(IdTest, NameTable) {
    int first = 0;
    int second = 0;
    CSession* const one = reinterpret_cast<CSession*>(&first);
    CSession* const two = reinterpret_cast<CSession*>(&second);
    RegisterNamedObject("METASESSION", one);
    // A name already present keeps its first object, yet the second call has to be undone as well:
    // the name is gone after two UnregisterName calls. A further call for the absent name changes
    // nothing.
    RegisterNamedObject("METASESSION", two);
    EXPECT_EQ(one, FindIdByName("METASESSION"));
    EXPECT_EQ(nullptr, FindIdByName("metasession"));
    EXPECT_EQ(nullptr, FindIdByName(""));
    UnregisterName("METASESSION");
    EXPECT_EQ(one, FindIdByName("METASESSION"));
    UnregisterName("METASESSION");
    EXPECT_EQ(nullptr, FindIdByName("METASESSION"));
    UnregisterName("METASESSION");
}

TEST_F(IdTest, ReleaseAndUseWithoutTables) {
    auto holder = std::make_unique<CTestHolder>(CId(45, 5));
    int session = 0;
    RegisterNamedObject("S", reinterpret_cast<CSession*>(&session));
    // The names and the holder's registration go with the tables. The holder itself lives on and
    // is destroyed below, when there is no table to remove it from.
    ReleaseIdRegistry();
    EXPECT_FALSE(IsIdRegistryInitialized());
    EXPECT_FALSE(holder->IsRegistered());
    EXPECT_EQ(nullptr, FindById(CId(45, 5)));
    EXPECT_EQ(nullptr, FindIdByName("S"));
    UnregisterName("S");
    // Without tables a holder cannot be entered, and nothing breaks.
    CTestHolder late(CId(45, 6));
    EXPECT_EQ(nullptr, FindById(CId(45, 6)));
    holder.reset();
    EXPECT_EQ(0u, GetLowIdTableCount());
    // Registering a name sets the registry up again, for machine 0.
    RegisterNamedObject("S", reinterpret_cast<CSession*>(&session));
    EXPECT_TRUE(IsIdRegistryInitialized());
    EXPECT_EQ(reinterpret_cast<CSession*>(&session), FindIdByName("S"));
    // The set-up by name uses machine 0, so the type is 4712 + 0, and the count starts at 1.
    EXPECT_EQ(CId(4712, 1), GenerateId());
}

}  // namespace
