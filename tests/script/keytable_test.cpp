// Tests of CKeyTable: finding a statement's row by keyword id or text, the form checks, skipping of
// unknown keys and wrong forms whole, the fallback and its wordings, and the one logged error line.
#include "brennagardlib/script/keytable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/persistent.h"
#include "brennagardlib/script/textlexer.h"
#include "tests/support/plainfile.h"
#include "tests/support/recordinglogsink.h"

namespace {

// A parser over the text, in a file named "plain".
std::unique_ptr<CParser> PlainParser(const std::string& text) {
    return std::make_unique<CParser>(new CTextLexer(new CPlainFile(text), true), "UNNAMED_SESSION", true);
}

// What the probe table fills in.
struct SProbe {
    int32_t m_size = 0;
    int32_t m_innerSize = 0;
    std::string m_word;
    std::vector<int> m_list;
};

// The keys of the block under `color`: one number.
const CKeyTable<SProbe>& InnerKeys() {
    // Built on the first call and then shared. The handlers keep no state, since the record and
    // the parser are passed in. This table stores `size` in m_innerSize and the outer one stores
    // it in m_size, which shows which table handled a statement.
    static const CKeyTable<SProbe> KEYS(
        {{TOKEN_SIZE, KEY_VALUE, [](SProbe& probe, CParser& p) { p.ReadInt(probe.m_innerSize); }}});
    return KEYS;
}

const CKeyTable<SProbe>& ProbeKeys() {
    // The form in a row is checked before its handler runs. A KEY_LIST handler is called once per
    // element, so { 1 2 3 } appends three numbers. A KEY_BLOCK handler reads the block itself,
    // here with the inner table. KEY_IGNORED needs no handler: the value or block is passed over
    // without an error.
    static const CKeyTable<SProbe> KEYS(
        {{TOKEN_SIZE, KEY_VALUE, [](SProbe& probe, CParser& p) { p.ReadInt(probe.m_size); }},
         {TOKEN_COLOR, KEY_BLOCK, [](SProbe& probe, CParser& p) { InnerKeys().ReadBlock(probe, p); }},
         {TOKEN_PROVINCES, KEY_LIST,
          [](SProbe& probe, CParser& p) { probe.m_list.push_back(p.GetValueToken().GetInt()); }},
         // A word that is no keyword.
         {"plain_word", KEY_VALUE, [](SProbe& probe, CParser& p) { p.ReadString(probe.m_word); }},
         {TOKEN_TYPE, KEY_IGNORED}});
    return KEYS;
}

class KeyTableTest : public ::testing::Test {
protected:
    void SetUp() override { SetLogSink(new CLineSink(&m_lines)); }
    // The sink writes through a pointer to m_lines, so it is removed before the fixture and its
    // vector are destroyed.
    void TearDown() override { SetLogSink(nullptr); }

    // Every logged text, one per line.
    std::string Logged() const {
        std::string text;
        for (const SLogLine& line : m_lines) text += line.m_text;
        return text;
    }

    std::vector<SLogLine> m_lines;
};

struct SCase {
    const char* m_name;
    const char* m_text;
    int32_t m_size;
    int32_t m_innerSize;
    const char* m_word;
    std::vector<int> m_list;
    // The parser error that must be logged (with its line), or null when nothing may be logged.
    const char* m_error;
};

TEST_F(KeyTableTest, StatementsAreDispatchedAndBadOnesSkippedWhole) {
    // A rejected statement is skipped with everything inside it. In "junk = { a = { b = { size = 1
    // } } size = 7 }" neither inner `size` is read, and the 6 that follows is the result. A block
    // inside a list costs that element alone, so { 1 { 2 } 3 } gives 1 and 3. A key that occurs
    // twice is read twice and the later value stays.
    const std::vector<SCase> cases = {
        {"known keys", "size = 5\nplain_word = hello\n", 5, 0, "hello", {}, nullptr},
        {"unknown key",
         "size = 1\nbogus_key = 3\nsize = 4\n",
         4,
         0,
         "",
         {},
         "Unexpected token: bogus_key, near line: 2"},
        {"unknown keyword",
         "months = { 1 }\nsize = 2\n",
         2,
         0,
         "",
         {},
         "Unexpected token: months, near line: 1"},
        {"unknown key with nested blocks",
         "junk = { a = { b = { size = 1 } } size = 7 }\nsize = 6\n",
         6,
         0,
         "",
         {},
         "Unexpected token: junk"},
        {"value where a block belongs",
         "color = 7\nsize = 2\n",
         2,
         0,
         "",
         {},
         "Malformed token: 7, near line: 1"},
        {"block where a value belongs",
         "size = { 1 { size = 2 } size = 9 }\nplain_word = after\n",
         0,
         0,
         "after",
         {},
         "Malformed token: {, near line: 1"},
        {"block read by its own table", "color = { size = 8 }\nsize = 2\n", 2, 8, "", {}, nullptr},
        {"unknown key inside a block",
         "color = { bogus = { 1 } size = 8 }\nsize = 2\n",
         2,
         8,
         "",
         {},
         "Unexpected token: bogus"},
        {"list", "provinces = { 1 2 3 }\n", 0, 0, "", {1, 2, 3}, nullptr},
        {"block inside a list",
         "provinces = { 1 { 2 } 3 }\nsize = 1\n",
         1,
         0,
         "",
         {1, 3},
         "Malformed token: {"},
        {"value where a list belongs", "provinces = 3\nsize = 1\n", 1, 0, "", {}, "Malformed token: 3"},
        {"ignored key", "type = { size = 9 }\nsize = 3\n", 3, 0, "", {}, nullptr},
        {"close brace without open brace", "}\nsize = 1\n", 1, 0, "", {}, "Unexpected token: }"},
        {"text key given as a quoted word", "\"plain_word\" = x\n", 0, 0, "x", {}, nullptr},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_name);
        m_lines.clear();
        // A new record for each case, so a field the text does not set must still have its default
        // of 0 or empty.
        SProbe probe;
        // The temporary parser lives until the end of this statement, which covers the whole read.
        // ReadFile also writes the errors to the log, so they can be checked straight afterwards.
        ProbeKeys().ReadFile(probe, *PlainParser(c.m_text), "probe");
        EXPECT_EQ(probe.m_size, c.m_size);
        EXPECT_EQ(probe.m_innerSize, c.m_innerSize);
        EXPECT_EQ(probe.m_word, c.m_word);
        EXPECT_EQ(probe.m_list, c.m_list);
        if (!c.m_error) {
            EXPECT_TRUE(m_lines.empty()) << Logged();
            continue;
        }
        // Exactly one line: skipping the contents of a bad statement must not report further
        // errors. The test also stops here if there is none, as the next line takes the first
        // element.
        ASSERT_EQ(m_lines.size(), 1u) << Logged();
        const SLogLine& line = m_lines[0];
        EXPECT_EQ(line.m_category, static_cast<uint32_t>(LOGCAT_ERROR));
        // The log file name is the one passed to ReadFile, whereas "plain" in the message is the
        // name of the file being parsed.
        EXPECT_EQ(line.m_file, "probe");
        // Position 0 means that the text begins with this prefix; the checks after it accept any
        // position.
        EXPECT_EQ(line.m_text.find("Error: \""), 0u) << line.m_text;
        EXPECT_NE(line.m_text.find(c.m_error), std::string::npos) << line.m_text;
        EXPECT_NE(line.m_text.find("\" in file: \"plain\" near line: "), std::string::npos) << line.m_text;
    }
}

TEST_F(KeyTableTest, EachBadStatementOfAFileIsLoggedOnItsOwnLine) {
    SProbe probe;
    // The good statement between the two bad ones is still read, and the errors keep their own
    // line numbers, 1 and 3.
    ProbeKeys().ReadFile(probe, *PlainParser("bogus = 1\nsize = 2\ncolor = 3\n"), "probe");
    ASSERT_EQ(m_lines.size(), 2u) << Logged();
    EXPECT_NE(m_lines[0].m_text.find("Unexpected token: bogus, near line: 1"), std::string::npos);
    EXPECT_NE(m_lines[1].m_text.find("Malformed token: 3, near line: 3"), std::string::npos);
    EXPECT_EQ(probe.m_size, 2);
}

TEST_F(KeyTableTest, ReadBlockStopsAtItsOwnCloseBraceAndKeepsErrorsPending) {
    std::unique_ptr<CParser> parser = PlainParser("outer = { size = 4 bogus = 1 } size = 5");
    // Moves the parser to the `outer` statement, since ReadBlock reads the block of the statement
    // the parser stands on.
    ASSERT_TRUE(parser->Next());
    SProbe probe;
    ProbeKeys().ReadBlock(probe, *parser);
    EXPECT_EQ(probe.m_size, 4);
    // ReadBlock leaves `bogus` counted in the parser and logs nothing. That lets a nested block
    // hand its errors to whoever reads the file, as ReadFile does when it logs them.
    EXPECT_EQ(parser->GetErrorCount(), 1);
    EXPECT_TRUE(m_lines.empty());
    // The statement after the block is the enclosing block's.
    ASSERT_TRUE(parser->Next());
    // The `size = 5` outside the block has not been consumed, and m_size above is 4 and not 5.
    EXPECT_EQ(parser->GetKeyId(), TOKEN_SIZE);
}

// An open set of keys (a name per definition) goes to the fallback; its wrong forms are worded as asked.
TEST_F(KeyTableTest, FallbackTakesOpenKeysInTheWordingGiven) {
    struct SNames {
        std::vector<std::string> m_names;
        int32_t m_size = 0;
    };
    // A fallback row has a form and a handler but no key. It receives the statements that match no
    // other row, and the form is still checked, so "broken = 4" is rejected because it is not a
    // block.
    const CKeyTable<SNames>::SRow fallback(KEY_BLOCK, [](SNames& names, CParser& p) {
        names.m_names.push_back(p.GetKeyToken().GetText());
        // Passes over the block as a whole, so that `north` is collected and the `a` inside it is
        // not.
        p.SkipValue();
    });
    // Rows with a key take precedence over the fallback. Otherwise "size = 3" would be rejected as
    // well, being a value and not a block.
    const std::vector<CKeyTable<SNames>::SRow> rows = {
        {TOKEN_SIZE, KEY_VALUE, [](SNames& names, CParser& p) { p.ReadInt(names.m_size); }}};
    struct SWordingCase {
        SKeyWording m_wording;
        const char* m_logged;
    };
    // The same bad statement, "broken = 4", is reported in three ways: by its value, by its key,
    // or in a sentence of its own that uses the second name given, "thing", and ends in file and
    // line.
    const std::vector<SWordingCase> cases = {
        {SKeyWording(), "Malformed token: 4, near line: 2"},
        {KeyWording(), "Malformed token: broken, near line: 2"},
        {NamedWording("things", "thing"), "Malformed thing 'broken' in file plain : 2"},
    };
    for (const SWordingCase& c : cases) {
        SCOPED_TRACE(c.m_logged);
        m_lines.clear();
        const CKeyTable<SNames> keys(rows, fallback, c.m_wording);
        SNames names;
        keys.ReadFile(names, *PlainParser("north = { a = 1 }\nbroken = 4\nsize = 3\nsouth = { }\n"), "names");
        // An empty block satisfies KEY_BLOCK, so `south` is collected as well.
        EXPECT_EQ(names.m_names, (std::vector<std::string>{"north", "south"}));
        EXPECT_EQ(names.m_size, 3);
        ASSERT_EQ(m_lines.size(), 1u) << Logged();
        EXPECT_NE(m_lines[0].m_text.find(c.m_logged), std::string::npos) << m_lines[0].m_text;
    }
}

// A record read through CPersistent keeps its table in ReadField and hands other keys to its base.
class CProbeRecord : public CPersistent {
public:
    void ReadField(CParser& parser, int keyId) override {
        // Defined inside the member function, the table may refer to the private ReadSize. The
        // fallback names CPersistent::ReadField explicitly; a plain virtual call would come back
        // to this override and recurse without end.
        static const CKeyTable<CProbeRecord> KEYS(
            {{TOKEN_SIZE, KEY_VALUE, &CProbeRecord::ReadSize}, {TOKEN_TYPE, KEY_IGNORED}},
            {KEY_ANY,
             [](CProbeRecord& record, CParser& p) { record.CPersistent::ReadField(p, p.GetKeyId()); }});
        // Handles the one statement the parser stands on; CPersistent::Read supplies the loop over
        // the statements.
        KEYS.Dispatch(*this, parser, keyId);
    }
    void PostRead() override { m_postRead = true; }

    int32_t m_size = 0;
    bool m_postRead = false;

private:
    void ReadSize(CParser& parser) { parser.ReadInt(m_size); }
};

TEST_F(KeyTableTest, RecordReadsThroughItsTableAndTheBaseReportsTheRest) {
    CProbeRecord good;
    good.Read(*PlainParser("type = { 1 } size = 3"));
    EXPECT_EQ(good.m_size, 3);
    EXPECT_TRUE(good.m_postRead);
    EXPECT_TRUE(m_lines.empty()) << Logged();

    CProbeRecord bad;
    bad.Read(*PlainParser("size = { 2 }\nbogus = { size = 9 }\n"));
    EXPECT_EQ(bad.m_size, 0);
    // PostRead runs after a read without errors, as for `good`, but not after one with errors.
    EXPECT_FALSE(bad.m_postRead);
    // Unlike ReadFile, which logs each bad statement on its own line, Read gathers both errors
    // into a single log entry.
    ASSERT_EQ(m_lines.size(), 1u);
    EXPECT_NE(m_lines[0].m_text.find("Malformed token: {, near line: 1"), std::string::npos);
    EXPECT_NE(m_lines[0].m_text.find("Unexpected token: bogus, near line: 2"), std::string::npos);
}

}  // namespace
