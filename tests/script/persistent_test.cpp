// Tests of CPersistent and CParseHandler: reading objects from text and binary, the error log line,
// writing and reading back, and hostile input.
#include "brennagardlib/script/persistent.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/list.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/memoryfile.h"
#include "brennagardlib/script/binarylexer.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parsehandler.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textlexer.h"
#include "brennagardlib/script/writer.h"
#include "tests/support/recordinglogsink.h"

namespace {

// A small nested object: one integer.
class CChild : public CPersistent {
public:
    void WriteFields(CWriter& writer) const override { writer.WriteInt(TOKEN_SIZE, m_size); }
    void ReadField(CParser& parser, int keyId) override {
        if (keyId == TOKEN_SIZE) {
            parser.ReadInt(m_size);
        } else {
            // Keys the class does not know go to the base, which records the "Unexpected token"
            // error and skips the value, nested blocks included.
            CPersistent::ReadField(parser, keyId);
        }
    }
    // Counting the calls lets a test tell a hook that ran once from one that was withheld (0) or
    // ran twice (2).
    void PostRead() override { ++m_postReads; }

    int m_size = 0;
    int m_postReads = 0;
};

// An object with a field of every common kind.
class CSample : public CPersistent {
public:
    // The order here sets the order in the output only, since ReadField picks the member by key. A
    // new member needs a line here, a case in ReadField and a check in ExpectSameValues, or the
    // round trip will not cover it.
    void WriteFields(CWriter& writer) const override {
        writer.WriteString(TOKEN_NAME, m_name);
        writer.WriteInt(TOKEN_SIZE, m_size);
        writer.WriteFixedPoint(TOKEN_HEIGHT, m_height);
        writer.WriteBool(TOKEN_FULL_SCREEN, m_fullScreen);
        writer.WritePoint(TOKEN_CENTER, m_center);
        writer.WriteFixedPoint3(TOKEN_TROOPS, m_troops[0], m_troops[1], m_troops[2]);
        writer.WriteIntList(TOKEN_FONTS, m_fonts);
        writer.WriteObject(TOKEN_CHILD, m_child);
        writer.WriteString(TOKEN_DATE, m_date);
        writer.WriteLongString(TOKEN_DATA, m_data);
    }
    // Runs once per statement, with the key already read and the parser ready to deliver the
    // value. Keys may come in any order, and a key that never comes leaves its member at the old
    // value.
    void ReadField(CParser& parser, int keyId) override {
        switch (keyId) {
            case TOKEN_NAME:
                parser.ReadString(m_name);
                break;
            case TOKEN_SIZE:
                parser.ReadInt(m_size);
                break;
            case TOKEN_HEIGHT:
                parser.ReadFixedPoint(m_height);
                break;
            case TOKEN_FULL_SCREEN:
                parser.ReadBool(m_fullScreen);
                break;
            case TOKEN_CENTER:
                parser.ReadIntPoint(m_center);
                break;
            case TOKEN_TROOPS:
                parser.ReadFixedPointArray(m_troops);
                break;
            case TOKEN_FONTS:
                parser.ReadIntList(m_fonts);
                break;
            case TOKEN_CHILD:
                parser.ReadObject(m_child);
                break;
            case TOKEN_DATE:
                parser.ReadString(m_date);
                break;
            case TOKEN_DATA:
                parser.ReadLongString(m_data);
                break;
            default:
                CPersistent::ReadField(parser, keyId);
        }
    }
    void PostRead() override { ++m_postReads; }

    std::string m_name;
    int m_size = 0;
    CFixedPoint m_height;
    bool m_fullScreen = false;
    CPoint m_center;
    CFixedPoint m_troops[3];
    std::vector<int> m_fonts;
    CChild m_child;
    std::string m_date;
    CByteBuffer m_data;
    int m_postReads = 0;
};

// Compares the values that are written and leaves out both m_postReads counters, because the
// sample read from the fixture ends with 0 while its copies end with 1.
void ExpectSameValues(const CSample& expected, const CSample& actual) {
    EXPECT_EQ(expected.m_name, actual.m_name);
    EXPECT_EQ(expected.m_size, actual.m_size);
    EXPECT_EQ(expected.m_height.GetRaw(), actual.m_height.GetRaw());
    EXPECT_EQ(expected.m_fullScreen, actual.m_fullScreen);
    EXPECT_EQ(expected.m_center, actual.m_center);
    // The index is streamed so that a failure names the element that differs.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(expected.m_troops[i].GetRaw(), actual.m_troops[i].GetRaw()) << i;
    EXPECT_EQ(expected.m_fonts, actual.m_fonts);
    EXPECT_EQ(expected.m_child.m_size, actual.m_child.m_size);
    EXPECT_EQ(expected.m_date, actual.m_date);
    EXPECT_EQ(expected.m_data.GetBytes(), actual.m_data.GetBytes());
}

// The caller owns the returned parser, and the tests hold it in a unique_ptr. The last argument of
// each layer is true here because the buffer, file and lexer are all heap objects that no one else
// keeps.
CParser* MakeTextParser(const std::string& text) {
    // The characters are copied, so the text may be a temporary that is gone before the parser is
    // used.
    CByteBuffer* buffer = new CByteBuffer(std::vector<uint8_t>(text.begin(), text.end()));
    return new CParser(new CTextLexer(new CMemoryFile(buffer, false, CFile::MODE_TEXT, true), true),
                       "UNNAMED_SESSION", true);
}

CParser* MakeBinaryParser(const CByteBuffer& bytes) {
    // Builds a new buffer from the bytes instead of passing the address of the caller's one, which
    // is a local object in the tests and must not be handed over.
    return new CParser(
        new CBinaryLexer(new CMemoryFile(new CByteBuffer(bytes), false, CFile::MODE_BINARY, true), true),
        "UNNAMED_SESSION", true);
}

// GoogleTest makes a new fixture object for each test, so every test starts with an empty m_log
// and no directory.
class PersistentTest : public ::testing::Test {
protected:
    // The sink holds the address of m_log, so it must not stay installed after the fixture is
    // gone; TearDown takes it out.
    void SetUp() override { SetLogSink(new CLineSink(&m_log)); }
    void TearDown() override {
        SetLogSink(nullptr);
        // The path stays empty in a test that never called TempDirectory, and then there is
        // nothing to remove.
        if (!m_directory.empty()) {
            // With an error code remove_all reports a failed removal there instead of throwing, so
            // a leftover file does not fail the test.
            std::error_code ignored;
            std::filesystem::remove_all(m_directory, ignored);
        }
    }

    // A fresh directory for this test's files.
    std::filesystem::path TempDirectory() {
        // Made on the first call only; later calls in the same test return the same directory.
        if (m_directory.empty()) {
            std::random_device random;
            // The test name makes a leftover directory easy to trace, and the random number keeps
            // runs that overlap from sharing one.
            m_directory = std::filesystem::temp_directory_path() /
                          (std::string("persistent_test_") +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                           std::to_string(random()));
            std::filesystem::create_directories(m_directory);
        }
        return m_directory;
    }

    std::vector<SLogLine> m_log;
    std::filesystem::path m_directory;
};

TEST_F(PersistentTest, TextFileReadWithExactErrorLineThenWrittenAndReadBackInBothForms) {
    // The expected log line quotes this path, so the very same string must go to the lexer.
    const std::string path =
        std::string(BRENNAGARD_SOURCE_DIR) + "/tests/fixtures/script/persistent_sample.txt";
    CSample sample;
    {
        CParser parser(new CTextLexer(path), "UNNAMED_SESSION", true);
        parser.ReadObject(sample);
        // An unknown key does not make the parser fail: IsOk stays true, and the error shows up in
        // the log and in the missing PostRead.
        EXPECT_TRUE(parser.IsOk());
    }
    EXPECT_EQ("Brennagard keep", sample.m_name);
    EXPECT_EQ(12, sample.m_size);
    EXPECT_EQ(1500, sample.m_height.GetRaw());
    EXPECT_TRUE(sample.m_fullScreen);
    EXPECT_EQ(CPoint(3, -4), sample.m_center);
    EXPECT_EQ(1000, sample.m_troops[0].GetRaw());
    EXPECT_EQ(2500, sample.m_troops[1].GetRaw());
    EXPECT_EQ(-250, sample.m_troops[2].GetRaw());
    EXPECT_EQ(std::vector<int>({1, 2, 3}), sample.m_fonts);
    EXPECT_EQ(5, sample.m_child.m_size);
    EXPECT_EQ(1, sample.m_child.m_postReads);
    EXPECT_EQ("1444.11.11", sample.m_date);
    EXPECT_EQ(std::string("Hello"),
              std::string(sample.m_data.GetBytes().begin(), sample.m_data.GetBytes().end()));
    // The unknown key was skipped with its nested block (its size = 99 did not reach the object), the
    // block reported its error in the one standard line and did not get its PostRead.
    EXPECT_EQ(0, sample.m_postReads);
    ASSERT_EQ(1u, m_log.size());
    // The braces turn the category into a uint32_t before the comparison and reject a value that
    // would not fit.
    EXPECT_EQ(uint32_t{LOGCAT_BRENNAGARD_ERROR}, m_log[0].m_category);
    EXPECT_EQ("persistent", m_log[0].m_file);
    EXPECT_EQ(39, m_log[0].m_line);
    EXPECT_EQ(
        "Error: \"Unexpected token: unknownkey, near line: 13\n\" in file: \"" + path + "\" near line: 15\n",
        m_log[0].m_text);

    // Text form, through a disc file, read back through the buffered disc file.
    const std::string textPath = (TempDirectory() / "sample.txt").string();
    {
        // The writer lives in its own scope so that it is destroyed, and its output finished,
        // before the same file is opened for reading.
        CWriter writer(textPath, false, false, 0);
        writer.WriteRoot(sample);
    }
    CSample fromText;
    {
        CParser parser(new CTextLexer(textPath), "UNNAMED_SESSION", true);
        parser.ReadObject(fromText);
    }
    ExpectSameValues(sample, fromText);
    // WriteFields puts out known keys only, so the unknown key of the fixture is not in this file
    // and PostRead runs.
    EXPECT_EQ(1, fromText.m_postReads);

    // Binary form over a memory file.
    CByteBuffer bytes;
    {
        // The last argument is false because the buffer is a local variable that has to outlive
        // the file and be read afterwards.
        CWriter writer(new CMemoryFile(&bytes, true, CFile::MODE_BINARY, false), true);
        writer.WriteRoot(sample);
    }
    CSample fromBinary;
    {
        std::unique_ptr<CParser> parser(MakeBinaryParser(bytes));
        parser->ReadObject(fromBinary);
    }
    ExpectSameValues(sample, fromBinary);
    EXPECT_EQ(1, fromBinary.m_postReads);
    EXPECT_EQ(1, fromBinary.m_child.m_postReads);
    // Still the single line from the fixture file: neither round trip logged anything.
    EXPECT_EQ(1u, m_log.size());
}

TEST_F(PersistentTest, EmptyBlockGetsOnePostReadAndNoLog) {
    std::unique_ptr<CParser> parser(MakeTextParser("child = { } size = 4"));
    // Moves to the "child" statement first, so that ReadObject reads that key's block and not the
    // whole input as a root.
    ASSERT_TRUE(parser->Next());
    CChild child;
    parser->ReadObject(child);
    EXPECT_EQ(1, child.m_postReads);
    // Finding "size" next shows that ReadObject consumed the closing brace of the empty block and
    // nothing after it.
    ASSERT_TRUE(parser->Next());
    EXPECT_EQ(TOKEN_SIZE, parser->GetKeyId());

    // A root has no opening brace, so running out of input at once is a normal end and not a
    // missing "}".
    std::unique_ptr<CParser> empty(MakeTextParser(""));
    CChild root;
    empty->ReadObject(root);
    EXPECT_EQ(1, root.m_postReads);
    EXPECT_TRUE(m_log.empty());
}

TEST_F(PersistentTest, NestedBlockReportsTheParentsPendingError) {
    // The parent's malformed size is pending when the child's block ends: the child reports it and
    // loses its PostRead; the parent then ends without errors and gets its PostRead.
    std::unique_ptr<CParser> parser(MakeTextParser("size = abc\nchild = { size = 2 }\nname = \"x\"\n"));
    CSample sample;
    parser->ReadObject(sample);
    // The pending error costs the child its PostRead but not its values.
    EXPECT_EQ(2, sample.m_child.m_size);
    EXPECT_EQ(0, sample.m_child.m_postReads);
    EXPECT_EQ(1, sample.m_postReads);
    EXPECT_EQ("x", sample.m_name);
    ASSERT_EQ(1u, m_log.size());
    EXPECT_EQ("Error: \"Malformed token: abc, near line: 1\n\" in file: \"\" near line: 2\n",
              m_log[0].m_text);
}

TEST_F(PersistentTest, WriteRootAndWriteObjectLayout) {
    class CTwo : public CPersistent {
    public:
        void WriteFields(CWriter& writer) const override {
            writer.WriteInt(TOKEN_SIZE, 1);
            writer.WriteInt(TOKEN_HEIGHT, 2);
        }
    } two;
    CByteBuffer text;
    {
        CWriter writer(new CMemoryFile(&text, true, CFile::MODE_TEXT, false), true);
        writer.WriteRoot(two);
        // The closing brace that WriteRoot adds has no opening partner, yet the depth must come
        // back to 0 and not go below it.
        EXPECT_EQ(0, writer.GetDepth());
    }
    // A root is written as its bare fields plus a final "}", which ReadObject accepts at the end
    // of a root without an error.
    EXPECT_EQ("size=1\nheight=2\n}\n", std::string(text.GetBytes().begin(), text.GetBytes().end()));

    CByteBuffer keyed;
    {
        CWriter writer(new CMemoryFile(&keyed, true, CFile::MODE_TEXT, false), true);
        writer.WriteObject(TOKEN_CHILD, two);
    }
    EXPECT_EQ("child=\n{\nsize=1\nheight=2\n}\n",
              std::string(keyed.GetBytes().begin(), keyed.GetBytes().end()));
    EXPECT_EQ(TOKEN_NONE, two.GetTypeToken());
    two.SetTypeToken(TOKEN_CHILD);
    EXPECT_EQ(TOKEN_CHILD, two.GetTypeToken());
}

// Creates a CChild for the key "child" and nothing for any other key.
class CChildFactory : public CParseHandler {
public:
    // Returns a new object that passes to whoever called ReadNewObject. For other keys the base
    // returns null and records the error.
    CDefinitionReader* CreateChild(CParser& parser, int keyId) override {
        if (keyId == TOKEN_CHILD) return new CChild;
        return CParseHandler::CreateChild(parser, keyId);
    }
};

TEST_F(PersistentTest, ParseHandlerDefaultsAndReadNewObject) {
    std::unique_ptr<CParser> parser(MakeTextParser("a = 1 b = { c = { } } d = 3"));
    CParseHandler handler;
    for (int i = 0; i < 3; ++i) {
        // The pointer starts out non-null to prove that a refused statement clears it. It points
        // to a stack object, so ReadNewObject may overwrite it but must not delete it.
        CChild stale;
        CDefinitionReader* object = &stale;
        EXPECT_FALSE(parser->ReadNewObject(object, handler));
        EXPECT_EQ(nullptr, object);
    }
    // Three calls use up the three top-level statements. "c" is not listed because the block of
    // "b" is skipped whole. The errors pile up in the parser, since no ReadObject has ended to
    // report them.
    EXPECT_EQ(
        "Unexpected token: a, near line: 1\nUnexpected token: b, near line: 1\n"
        "Unexpected token: d, near line: 1\n",
        parser->GetErrorText());
    CDefinitionReader* object = nullptr;
    // The end of the input gives the same false as a refused statement, so the result alone does
    // not tell the two apart.
    EXPECT_FALSE(parser->ReadNewObject(object, handler));  // the end of the input
    EXPECT_EQ(0, handler.HandleValue(*parser, 0, nullptr));

    // The same statements in the binary form, through a factory.
    CByteBuffer bytes;
    {
        CChild child;
        child.m_size = 7;
        CWriter writer(new CMemoryFile(&bytes, true, CFile::MODE_BINARY, false), true);
        writer.WriteInt(TOKEN_NAME, 1);
        writer.WriteObject(TOKEN_CHILD, child);
    }
    std::unique_ptr<CParser> binary(MakeBinaryParser(bytes));
    CChildFactory factory;
    CDefinitionReader* created = nullptr;
    // The first statement is "name", which the factory refuses; its error stays pending while the
    // next call reads "child".
    EXPECT_FALSE(binary->ReadNewObject(created, factory));
    ASSERT_TRUE(binary->ReadNewObject(created, factory));
    std::unique_ptr<CDefinitionReader> owned(created);
    // The cast holds because CChildFactory creates no other class.
    EXPECT_EQ(7, static_cast<CChild*>(created)->m_size);
    // The error of "name" was pending: the child's block reported it.
    EXPECT_EQ(0, static_cast<CChild*>(created)->m_postReads);
    // The three errors of the text parser above were never logged, so the only line comes from the
    // binary one.
    ASSERT_EQ(1u, m_log.size());
    EXPECT_NE(std::string::npos, m_log[0].m_text.find("Unexpected token: name"));
}

TEST_F(PersistentTest, BadInputNeverCrashesAndIsReported) {
    // Deep enough that code recursing once per brace would risk running out of stack.
    const std::string deep(100000, '{');
    struct SCase {
        const char* m_name;
        std::string m_text;
        int m_size;                 // the size the object ends with
        const char* m_logFragment;  // expected in the log; null for no log line
    };
    // Most cases set the size again after the damage or just before it, so the final value shows
    // whether reading went on or kept what it had. In "size = 1 } size = 2" the stray brace must
    // not end the root, so the result is 2.
    const std::vector<SCase> cases = {
        {"missing } at the end", "size = 6\nchild = { size = 5", 6, "missing \"}\" at the end of the input"},
        {"extra } at the top level", "size = 1 } size = 2", 2, "Unexpected token: }, near line: 1"},
        {"unknown key with a block value", "zzz = { size = 99 { } x = { size = 98 } } size = 3", 3,
         "Unexpected token: zzz"},
        {"deep nesting after a key", "size = 4 zzz = " + deep, 4, "Unexpected token: zzz"},
        {"deep nesting without a key", "size = 5 " + deep, 5, "Unexpected token: {"},
        {"deep closing braces", "size = 6 " + std::string(100000, '}'), 6, "Unexpected token: }"},
        {"input ends after =", "size = 7 name =", 7, "Malformed token: name"},
        {"value missing before }", "child = { size = } size = 8", 8, "Malformed token: }"},
        {"unterminated string", "size = 9 name = \"abc", 9, nullptr},
        {"key without =", "size = 10 lonely child = { size = 1 }", 10, "Unexpected token: lonely"},
        {"the closing } of a root object", "size = 11\n}\n", 11, nullptr},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_name);
        // All cases share one fixture, so lines from the case before would otherwise count for
        // this one.
        m_log.clear();
        std::unique_ptr<CParser> parser(MakeTextParser(c.m_text));
        CSample sample;
        parser->ReadObject(sample);
        EXPECT_EQ(c.m_size, sample.m_size);
        EXPECT_TRUE(parser->IsOk());
        if (c.m_logFragment) {
            // Stops the test here if the log is empty, because the failure message below reads
            // m_log[0].
            ASSERT_FALSE(m_log.empty());
            bool found = false;
            // One input can log several lines, so the fragment may be in any of them.
            for (const SLogLine& line : m_log)
                found = found || line.m_text.find(c.m_logFragment) != std::string::npos;
            EXPECT_TRUE(found) << m_log[0].m_text;
        } else {
            // The message is built only when the check fails, that is when m_log has a first line
            // to show.
            EXPECT_TRUE(m_log.empty()) << m_log[0].m_text;
        }
    }
}

TEST_F(PersistentTest, MissingBraceAtTheEndIsLoggedOnceAndKeepsPostRead) {
    std::unique_ptr<CParser> parser(MakeTextParser("child = { size = 5"));
    CSample sample;
    parser->ReadObject(sample);
    EXPECT_EQ(5, sample.m_child.m_size);
    // Unlike a malformed value, a missing brace is logged directly and does not become a pending
    // error, so both objects still get their PostRead.
    EXPECT_EQ(1, sample.m_child.m_postReads);
    EXPECT_EQ(1, sample.m_postReads);
    ASSERT_EQ(1u, m_log.size());
    EXPECT_EQ("Error: missing \"}\" at the end of the input in file: \"\" near line: 1\n", m_log[0].m_text);
}

// A node of a tree that nests to any depth: "child = { child = { ... } }".
class CNode : public CPersistent {
public:
    void ReadField(CParser& parser, int keyId) override {
        // Without the block check a plain value such as "child = 5" would create a node; it goes
        // to the base instead.
        if (keyId == TOKEN_CHILD && parser.IsValueBlock()) {
            m_child.reset(new CNode);
            // Reading recurses through ReadObject and this method once per level, so the parser's
            // depth limit is what bounds the stack use.
            parser.ReadObject(*m_child);
        } else if (keyId == TOKEN_SIZE) {
            parser.ReadInt(m_size);
        } else {
            CPersistent::ReadField(parser, keyId);
        }
    }
    int Depth() const {
        int depth = 0;
        // Walks the chain in a loop and counts the node itself, so a node without a child gives 1.
        for (const CNode* node = this; node; node = node->m_child.get()) ++depth;
        return depth;
    }
    // Destroying a node destroys its child inside the same call, so long chains cost stack here
    // too; the depth limit keeps them short.
    std::unique_ptr<CNode> m_child;
    int m_size = 0;
};

TEST_F(PersistentTest, ObjectNestingIsBounded) {
    std::string legit;
    for (int i = 0; i < 50; ++i) legit += "child = { ";
    legit += std::string(50, '}') + " size = 1";
    {
        std::unique_ptr<CParser> parser(MakeTextParser(legit));
        CNode root;
        parser->ReadObject(root);
        // The 50 nested children and the root itself.
        EXPECT_EQ(51, root.Depth());
        EXPECT_EQ(1, root.m_size);
        EXPECT_TRUE(m_log.empty());
    }

    const int levels = 20000;
    std::string hostile;
    for (int i = 0; i < levels; ++i) hostile += "child={";
    hostile += std::string(levels, '}') + " size = 2";
    std::unique_ptr<CParser> parser(MakeTextParser(hostile));
    CNode root;
    parser->ReadObject(root);
    // Without a limit this would be 20001. A node is created before ReadObject is called for it,
    // so Depth counts the nodes made and not the blocks read.
    EXPECT_EQ(CParser::MAX_OBJECT_DEPTH + 1, root.Depth());
    // The blocks stayed balanced: the statement after them reached the root.
    EXPECT_EQ(2, root.m_size);
    ASSERT_FALSE(m_log.empty());
    EXPECT_NE(std::string::npos, m_log[0].m_text.find("Malformed token: {"));
    // Every level entered was left again, also after blocks had been refused.
    EXPECT_EQ(0, parser->GetObjectDepth());
}

}  // namespace
