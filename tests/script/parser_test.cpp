// Tests of CParser: statements and look-ahead, skipping, the error list, and every value, block and list
// reader on text and binary input, good and bad.
#include "brennagardlib/script/parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/id.h"
#include "brennagardlib/core/list.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/memoryfile.h"
#include "brennagardlib/script/binarylexer.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/textlexer.h"
#include "brennagardlib/script/token.h"
#include "brennagardlib/script/tokenregistry.h"
#include "brennagardlib/script/writer.h"
#include "tests/support/recordinglogsink.h"

namespace {

// Runs CParser over small texts and over binary data made by CWriter, and checks what it reads,
// what it reports and where it stops. A test builds a parser over memory, calls Next to load key,
// operator and value of a statement, and then calls a reader for the value. Many inputs end in
// "next = 7": if that statement comes next, the reader took exactly its own block, even on bad
// input. Numbers and dates out of range go to the log instead of the error list, so those tests
// install a log sink. The last tests compare two ways of feeding the lexer.
std::unique_ptr<CParser> TextParser(const std::string& text) {
    CByteBuffer* buffer = new CByteBuffer(std::vector<uint8_t>(text.begin(), text.end()));
    // The closing true arguments hand ownership down the chain, so the returned parser is all a
    // test has to keep.
    return std::make_unique<CParser>(
        new CTextLexer(new CMemoryFile(buffer, false, CFile::MODE_TEXT, true), true), "UNNAMED_SESSION",
        true);
}

// A parser over the binary form of what `write` writes.
std::unique_ptr<CParser> BinaryParser(const std::function<void(CWriter&)>& write) {
    // Lives on the stack, so the file below is told not to own it.
    CByteBuffer bytes;
    {
        // The inner scope ends the writer and its file before the bytes are copied for reading.
        CWriter writer(new CMemoryFile(&bytes, true, CFile::MODE_BINARY, false), true);
        write(writer);
    }
    // The parser outlives this function, so it gets a heap copy of the bytes and not the local
    // buffer.
    return std::make_unique<CParser>(
        new CBinaryLexer(new CMemoryFile(new CByteBuffer(bytes), false, CFile::MODE_BINARY, true), true),
        "UNNAMED_SESSION", true);
}

// Gives a copy, so a key kept in a list stays as it was when Next replaces the parser's tokens.
std::string KeyText(const CParser& parser) { return parser.GetKeyToken().GetText(); }

// Reads the statement "next = 7" and checks that it is what follows: the reader before it consumed
// exactly its own block.
void ExpectNextStatementIsSeven(CParser& parser) {
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(parser.Next());
    EXPECT_EQ("next", KeyText(parser));
    int value = 0;
    EXPECT_TRUE(parser.ReadInt(value));
    EXPECT_EQ(7, value);
}

TEST(ParserTest, StatementLoopAndSkipValue) {
    auto parser = TextParser("a = 1 b = { c = 2 } d = yes");
    std::vector<std::string> keys;
    // Asking for the block end first lets the ASSERT on Next stay strict: inside the loop a
    // statement must follow. The plain values need no reading, since Next has already taken them.
    while (!parser->AtBlockEnd()) {
        ASSERT_TRUE(parser->Next());
        keys.push_back(KeyText(*parser));
        EXPECT_TRUE(parser->GetOperatorToken().Is(TOKEN_EQUALS));
        if (keys.back() == "b") {
            EXPECT_TRUE(parser->IsValueBlock());
            // Passes over the whole block in one call. The next token is then "d", so the inner
            // key "c" never turns up among the keys.
            parser->SkipValue();
            EXPECT_EQ("d", std::string(parser->PeekToken().GetText()));
        }
    }
    EXPECT_EQ(std::vector<std::string>({"a", "b", "d"}), keys);
    // The loop ended without another call of Next, so the tokens still hold "d = yes".
    EXPECT_TRUE(parser->GetValueToken().Is(TOKEN_YES));
    EXPECT_TRUE(parser->IsOk());
}

TEST(ParserTest, PeekDoesNotConsumeAndTheEndIsTokenNineteen) {
    auto parser = TextParser("k = v");
    EXPECT_EQ("k", std::string(parser->PeekToken().GetText()));
    // The second look must give the same token, as peeking leaves it for Next to take.
    EXPECT_EQ("k", std::string(parser->PeekToken().GetText()));
    ASSERT_TRUE(parser->Next());
    EXPECT_EQ("v", std::string(parser->GetValueToken().GetText()));
    EXPECT_TRUE(parser->PeekToken().Is(TOKEN_EOF));
    EXPECT_TRUE(parser->AtBlockEnd());
    // At the end Next reports nothing and the tokens keep the last statement.
    EXPECT_FALSE(parser->Next());
    EXPECT_EQ("k", KeyText(*parser));
    // Calling Next again at the end is allowed and goes on returning false.
    EXPECT_FALSE(parser->Next());
}

TEST(ParserTest, UnknownKeyWithNestedBlockIsSkippedWhole) {
    auto parser = TextParser("x = { y = { z = 1 } w = 2 }\nnext = 7");
    ASSERT_TRUE(parser->Next());
    // Records the key and skips its value with both levels of braces. If the skipping stopped at
    // the first "}", "w" would come up as the next key.
    parser->ReportUnexpected();
    ExpectNextStatementIsSeven(*parser);
    // One error stands for the whole block; the unknown keys inside it add none.
    ASSERT_EQ(1, parser->GetErrors().GetCount());
    EXPECT_EQ("Unexpected", parser->GetErrors().GetHead()->GetValue().m_message);
    EXPECT_EQ("x", parser->GetErrors().GetHead()->GetValue().m_tokenText);
}

TEST(ParserTest, UnknownKeyWithListOrDeepBlockIsSkippedWhole) {
    // The quoted "}" is a string and must not close the block, so the skipping has to go by token
    // type and not by text.
    auto parser = TextParser("x = { 1 2 { 3 } \"}\" }\nnext = 7");
    ASSERT_TRUE(parser->Next());
    parser->ReportUnexpected();
    ExpectNextStatementIsSeven(*parser);

    // Far deeper than any stack would allow recursion for.
    auto deep = TextParser("x = " + std::string(200000, '{') + std::string(200000, '}') + " next = 7");
    // Skipping has to count the depth of the braces, since one call for each of the 200000 levels
    // would run out of stack.
    ASSERT_TRUE(deep->Next());
    deep->ReportUnexpected();
    ExpectNextStatementIsSeven(*deep);

    // None of these braces is closed. The skipping must stop at the end of the input, after which
    // the parser is at a block end and has no further statement.
    auto open = TextParser("x = " + std::string(200000, '{'));
    ASSERT_TRUE(open->Next());
    open->ReportUnexpected();
    EXPECT_TRUE(open->AtBlockEnd());
    EXPECT_FALSE(open->Next());
}

TEST(ParserTest, ErrorTextAndClear) {
    CParser::SError error;
    error.m_message = "Malformed";
    error.m_line = 7;
    error.m_tokenText = "abc";
    // FormatError puts " token: " and the line around the parts and adds no newline; GetErrorText
    // adds one after each error.
    EXPECT_EQ("Malformed token: abc, near line: 7", CParser::FormatError(error));

    auto parser = TextParser("a = b\nc = d");
    EXPECT_TRUE(parser->IsOk());
    ASSERT_TRUE(parser->Next());
    parser->ReportUnexpected();
    ASSERT_TRUE(parser->Next());
    // ReportMalformed returns false, so a reader can report and fail in one return statement. It
    // names the value "d", where ReportUnexpected above named the key "a".
    EXPECT_FALSE(parser->ReportMalformed());
    EXPECT_FALSE(parser->IsOk());
    EXPECT_EQ("Unexpected token: a, near line: 1\nMalformed token: d, near line: 2\n",
              parser->GetErrorText());
    parser->ClearErrors();
    EXPECT_TRUE(parser->IsOk());
    EXPECT_EQ("", parser->GetErrorText());
}

TEST(ParserTest, ErrorListIsBounded) {
    std::string text;
    // "x" is no yes or no, so each of the 3000 statements adds one error.
    for (int i = 0; i < 3000; ++i) text += "k = x ";
    auto parser = TextParser(text);
    while (parser->Next()) {
        bool value = false;
        parser->ReadBool(value);
    }
    // Counting goes on after the list is full. The text speaks of 2000 more errors, so 1000 of the
    // 3000 are kept in the list.
    EXPECT_EQ(3000, parser->GetErrorCount());
    EXPECT_EQ(CParser::MAX_KEPT_ERRORS, parser->GetErrors().GetCount());
    const std::string errorText = parser->GetErrorText();
    EXPECT_NE(std::string::npos, errorText.find("... and 2000 more errors\n"));
}

// A number past the range of the type it is read into is clamped to it and logged with file and line,
// never wrapped to its low bits; numbers inside the range are read as ever, without a line.
TEST(ParserTest, NumbersPastTheirRangeAreClampedAndLogged) {
    struct SCase {
        const char* m_value;
        char m_kind;  // i: ReadInt, u: ReadUnsigned, s: ReadUShort, f: ReadFixedPoint (raw thousandths)
        // A long long holds INT32_MIN as well as UINT32_MAX, so one field serves the four readers.
        long long m_result;
        const char* m_logged;  // the type the line names; null: nothing logged
    };
    // The limits are tried from both sides. "2147483.647" is 2147483647 thousandths and just fits,
    // while "2147483.648" is one too many and is clamped. Keeping only the low bits would turn
    // "70000" into 4464 as a 16-bit number, and "0x7FFFFFFFFF" into -1 as a 32-bit one.
    const SCase cases[] = {
        {"99999999999", 'i', INT32_MAX, "a 32-bit integer"},
        {"-99999999999", 'i', INT32_MIN, "a 32-bit integer"},
        {"0x7FFFFFFFFF", 'i', INT32_MAX, "a 32-bit integer"},
        {"2147483647", 'i', INT32_MAX, nullptr},
        {"-2147483648", 'i', INT32_MIN, nullptr},
        {"-5", 'u', 0, "an unsigned 32-bit number"},
        {"99999999999", 'u', UINT32_MAX, "an unsigned 32-bit number"},
        {"4294967295", 'u', UINT32_MAX, nullptr},
        {"70000", 's', 65535, "an unsigned 16-bit number"},
        {"-1", 's', 0, "an unsigned 16-bit number"},
        {"99999999999.5", 'f', INT32_MAX, "a fixed-point number (thousandths)"},
        {"-2147483.649", 'f', INT32_MIN, "a fixed-point number (thousandths)"},
        {"2147483.648", 'f', INT32_MAX, "a fixed-point number (thousandths)"},
        {"2147483.647", 'f', INT32_MAX, nullptr},
        {"-12345.5", 'f', -12345500, nullptr},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_value);
        std::vector<std::string> lines;
        // The sink writes into the local vector, so it has to be taken out again before the vector
        // goes away at the end of this round.
        SetLogSink(new CRecordingLogSink(&lines));
        auto parser = TextParser(std::string("\ncount = ") + c.m_value);
        ASSERT_TRUE(parser->Next());
        long long result = 0;
        bool ok = false;
        if (c.m_kind == 'i') {
            int32_t value = 0;
            ok = parser->ReadInt(value);
            result = value;
        } else if (c.m_kind == 'u') {
            uint32_t value = 0;
            ok = parser->ReadUnsigned(value);
            result = value;
        } else if (c.m_kind == 's') {
            uint16_t value = 0;
            ok = parser->ReadUShort(value);
            result = value;
        } else {
            CFixedPoint value;
            ok = parser->ReadFixedPoint(value);
            result = value.GetRaw();
        }
        SetLogSink(nullptr);
        // A clamped number counts as read: the reader returns true and the error list stays empty.
        // Only the log tells of it.
        EXPECT_TRUE(ok);
        EXPECT_TRUE(parser->IsOk());
        EXPECT_EQ(result, c.m_result);
        if (!c.m_logged) {
            // The streamed text is evaluated only when the check fails, and then there is a first
            // line to show.
            EXPECT_TRUE(lines.empty()) << lines.front();
            continue;
        }
        // Exactly one line is wanted, and the ASSERT also guards the access to lines[0].
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("Number " + std::string(c.m_value) + " of count lies past the range of " +
                                c.m_logged + ", clamped to " + std::to_string(c.m_result) + ", in file  : 2"),
                  std::string::npos)
            << lines[0];
    }
}

TEST(ParserTest, ScalarReaders) {
    struct SCase {
        const char* m_value;
        std::function<bool(CParser&, std::string&)> m_read;  // reads, and describes the result
        bool m_ok;
        const char* m_result;
    };
    auto readInt = [](CParser& p, std::string& out) {
        // The start value shows what a failed read does: "abc" must leave -99 in place. The other
        // number readers start from a mark of their own for the same reason.
        int32_t v = -99;
        bool ok = p.ReadInt(v);
        out = std::to_string(v);
        return ok;
    };
    auto readBool = [](CParser& p, std::string& out) {
        // Starting from true, "No" has to change the value, while the refused word "true" has to
        // leave it alone.
        bool v = true;
        bool ok = p.ReadBool(v);
        out = v ? "true" : "false";
        return ok;
    };
    auto readUnsigned = [](CParser& p, std::string& out) {
        uint32_t v = 99;
        bool ok = p.ReadUnsigned(v);
        out = std::to_string(v);
        return ok;
    };
    auto readHex = [](CParser& p, std::string& out) {
        uint32_t v = 99;
        bool ok = p.ReadHex(v);
        out = std::to_string(v);
        return ok;
    };
    auto readUShort = [](CParser& p, std::string& out) {
        uint16_t v = 99;
        bool ok = p.ReadUShort(v);
        out = std::to_string(v);
        return ok;
    };
    auto readDigit = [](CParser& p, std::string& out) {
        uint8_t v = 99;
        bool ok = p.ReadDigit(v);
        out = std::to_string(v);
        return ok;
    };
    auto readFixed = [](CParser& p, std::string& out) {
        CFixedPoint v = CFixedPoint::FromRaw(-99);
        bool ok = p.ReadFixedPoint(v);
        out = std::to_string(v.GetRaw());
        return ok;
    };
    auto readFloat = [](CParser& p, std::string& out) {
        float v = -99.0f;
        bool ok = p.ReadFloat(v);
        out = std::to_string(v);
        return ok;
    };
    // Some results follow from the form of the number. "010" is octal and gives 8, "ff" is
    // hexadecimal without a prefix and gives 255, and "70000" is clamped to 65535. "2.1234" keeps
    // three decimals and gives 2123 thousandths. Yes and no are read in any of the letter cases
    // tried here, but "true" is no bool.
    const std::vector<SCase> cases = {
        {"12", readInt, true, "12"},          {"-3", readInt, true, "-3"},
        {"010", readInt, true, "8"},          {"abc", readInt, false, "-99"},
        {"yes", readBool, true, "true"},      {"No", readBool, true, "false"},
        {"true", readBool, false, "true"},    {"4000000000", readUnsigned, true, "4000000000"},
        {"xyz", readUnsigned, false, "99"},   {"ff", readHex, true, "255"},
        {"70000", readUShort, true, "65535"}, {"7", readDigit, true, "7"},
        {"1.5", readFixed, true, "1500"},     {"-0.25", readFixed, true, "-250"},
        {"2.1234", readFixed, true, "2123"},  {"abc", readFixed, false, "-99"},
        {"0.5", readFloat, true, "0.500000"}, {"zz", readFloat, false, "-99.000000"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_value);
        auto parser = TextParser(std::string("k = ") + c.m_value);
        ASSERT_TRUE(parser->Next());
        std::string result;
        EXPECT_EQ(c.m_ok, c.m_read(*parser, result));
        EXPECT_EQ(c.m_result, result);
        // Success and an empty error list must go together, so a reader that fails has also
        // reported the token.
        EXPECT_EQ(c.m_ok, parser->IsOk());
        if (!c.m_ok) {
            EXPECT_EQ("Malformed token: " + std::string(c.m_value) + ", near line: 1\n",
                      parser->GetErrorText());
        }
    }
}

TEST(ParserTest, StringWithNewline) {
    // The quoted strings run over a line end; the lexer delivers each as one token, and it is the
    // reader that decides whether to take it.
    auto parser = TextParser("k = \"two\nlines\"\nk = \"two\nlines\"\nk = plain");
    std::string value;
    ASSERT_TRUE(parser->Next());
    // Without the second argument a newline in the text is an error, and the output gets a fixed
    // replacement text instead of keeping its old content.
    EXPECT_FALSE(parser->ReadString(value));
    EXPECT_EQ("Unreadable String", value);
    EXPECT_EQ(1, parser->GetErrorCount());
    ASSERT_TRUE(parser->Next());
    // Passing true allows the newline, so the same text now arrives unchanged and the error count
    // stays at 1.
    EXPECT_TRUE(parser->ReadString(value, true));
    EXPECT_EQ("two\nlines", value);
    ASSERT_TRUE(parser->Next());
    EXPECT_TRUE(parser->ReadString(value));
    EXPECT_EQ("plain", value);
    EXPECT_EQ(1, parser->GetErrorCount());
}

TEST(ParserTest, FixedPointFromBinary) {
    auto parser = BinaryParser([](CWriter& writer) {
        writer.WriteFixedPoint(TOKEN_HEIGHT, CFixedPoint::FromRaw(1500));
        // An integer record counts as raw thousandths in binary input, so 1500 means 1.5. In a
        // text the number is taken as written, and "-2" gives -2000 thousandths.
        writer.WriteInt(TOKEN_HEIGHT, 1500);
        // A decimal record is read by its value, not taken for raw thousandths.
        writer.WriteFloat(TOKEN_HEIGHT, 1.5f);
    });
    // All three records stand for 1.5 and must end as 1500 thousandths, whichever kind of record
    // carried them.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(parser->Next());
        CFixedPoint value;
        EXPECT_TRUE(parser->ReadFixedPoint(value));
        EXPECT_EQ(1500, value.GetRaw()) << i;
    }
}

TEST(ParserTest, IntListsAndStringLists) {
    auto parser = TextParser("k = { 1 2 3 } k = { } k = { 4 x 0x10 } k = { a \"b c\" \"d\ne\" } next = 7");
    CList<int> list;
    ASSERT_TRUE(parser->Next());
    EXPECT_TRUE(parser->ReadIntList(list));
    ASSERT_TRUE(parser->Next());
    // The list readers add to what is there. An empty block is no error and leaves 1, 2, 3 from
    // the statement before.
    EXPECT_TRUE(parser->ReadIntList(list));
    std::vector<int> values;
    for (int value : list) values.push_back(value);
    EXPECT_EQ(std::vector<int>({1, 2, 3}), values);

    // The 9 put in beforehand shows that the vector is extended and not cleared.
    std::vector<int> vector{9};
    ASSERT_TRUE(parser->Next());
    EXPECT_FALSE(parser->ReadIntList(vector));
    // The bad word "x" leaves a 0 in its place, so the numbers after it keep their positions, and
    // "0x10" is read as 16.
    EXPECT_EQ(std::vector<int>({9, 4, 0, 16}), vector);
    EXPECT_EQ("Malformed token: x, near line: 1\n", parser->GetErrorText());
    parser->ClearErrors();

    std::vector<std::string> strings;
    ASSERT_TRUE(parser->Next());
    // The string with the newline is stored as the replacement text and makes the call fail, but
    // the two strings before it are kept.
    EXPECT_FALSE(parser->ReadStringList(strings));
    EXPECT_EQ(std::vector<std::string>({"a", "b c", "Unreadable String"}), strings);
    ExpectNextStatementIsSeven(*parser);
}

TEST(ParserTest, FloatListsAppendEveryNumberAndGoOnPastABadOne) {
    auto parser = TextParser("k = { 1.5 -2 } k = { 3 x 0.25 } k = { 1 { 2 } 3 } next = 7");
    std::vector<float> values{9.0f};
    ASSERT_TRUE(parser->Next());
    EXPECT_TRUE(parser->ReadFloatList(values));
    ASSERT_TRUE(parser->Next());
    EXPECT_FALSE(parser->ReadFloatList(values));
    // Comparing floats exactly is fine here, since all these values have an exact binary form.
    EXPECT_EQ(std::vector<float>({9.0f, 1.5f, -2.0f, 3.0f, 0.0f, 0.25f}), values);
    EXPECT_EQ("Malformed token: x, near line: 1\n", parser->GetErrorText());
    parser->ClearErrors();
    // A nested block is skipped whole and the list stays balanced.
    std::vector<float> nested;
    ASSERT_TRUE(parser->Next());
    // Unlike a bad word, a nested block leaves no 0 behind: from 1 { 2 } 3 only 1 and 3 arrive.
    EXPECT_FALSE(parser->ReadFloatList(nested));
    EXPECT_EQ(std::vector<float>({1.0f, 3.0f}), nested);
    ExpectNextStatementIsSeven(*parser);
}

TEST(ParserTest, ListReadersKeepBlocksBalanced) {
    struct SCase {
        const char* m_name;
        const char* m_text;
        int m_errors;
    };
    // A value that is no block gives one error and nothing more is taken. The nested case also
    // counts one error, although two blocks lie inside each other.
    const std::vector<SCase> cases = {
        {"not a block", "k = 5 next = 7", 1},
        {"nested block in a list", "k = { 1 { 2 { 3 } } 4 } next = 7", 1},
        {"empty", "k = { } next = 7", 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_name);
        auto parser = TextParser(c.m_text);
        ASSERT_TRUE(parser->Next());
        std::vector<int> values;
        // The result is left unused, as the error count and the statement that follows say enough.
        parser->ReadIntList(values);
        EXPECT_EQ(c.m_errors, parser->GetErrorCount());
        ExpectNextStatementIsSeven(*parser);
    }
}

TEST(ParserTest, FixedPointArrayNeverWritesPastTheArray) {
    auto parser = TextParser("k = { 1.5 -2 0.25 } k = { 1 2 3 4 5 { 6 } } next = 7");
    // The array has one element more than the reader is told about. Its -1 is a guard that shows a
    // write past the third element.
    CFixedPoint storage[4] = {CFixedPoint::FromRaw(0), CFixedPoint::FromRaw(0), CFixedPoint::FromRaw(0),
                              CFixedPoint::FromRaw(-1)};
    ASSERT_TRUE(parser->Next());
    EXPECT_TRUE(parser->ReadFixedPointArray(storage, 3));
    EXPECT_EQ(1500, storage[0].GetRaw());
    EXPECT_EQ(-2000, storage[1].GetRaw());
    EXPECT_EQ(250, storage[2].GetRaw());

    ASSERT_TRUE(parser->Next());
    // Of 1 2 3 4 5 the first three are stored although the call fails. The 4 is reported, the 5 is
    // dropped without a second error, and the block { 6 } is reported on its own.
    EXPECT_FALSE(parser->ReadFixedPointArray(storage, 3));
    EXPECT_EQ(1000, storage[0].GetRaw());
    EXPECT_EQ(3000, storage[2].GetRaw());
    EXPECT_EQ(-1, storage[3].GetRaw());  // the element after the array is untouched
    // The first value too many, and the block among the values.
    EXPECT_EQ("Malformed token: 4, near line: 1\nMalformed token: {, near line: 1\n", parser->GetErrorText());
    ExpectNextStatementIsSeven(*parser);
}

TEST(ParserTest, FixedPointTripleRoundTripsInBothForms) {
    const CFixedPoint triple[3] = {CFixedPoint::FromRaw(1500), CFixedPoint::FromRaw(-250),
                                   CFixedPoint::FromRaw(0)};
    // Both writers run this same function, so the text and the binary form hold the same
    // statements.
    auto write = [&triple](CWriter& writer) {
        writer.WriteFixedPoint3(TOKEN_TROOPS, triple[0], triple[1], triple[2]);
        // The writer takes keys as token ids, so the word is turned into its id first.
        writer.WriteInt(GetTokenId("next"), 7);
    };
    CByteBuffer text;
    {
        // The scope ends the writer and its file before the text is taken from the buffer.
        CWriter writer(new CMemoryFile(&text, true, CFile::MODE_TEXT, false), true);
        write(writer);
    }
    auto textParser = TextParser(std::string(text.GetBytes().begin(), text.GetBytes().end()));
    auto binaryParser = BinaryParser(write);
    // The same checks run on both parsers; a difference between the two forms fails in one of the
    // two rounds.
    for (CParser* parser : {textParser.get(), binaryParser.get()}) {
        ASSERT_TRUE(parser->Next());
        CFixedPoint values[3];
        EXPECT_TRUE(parser->ReadFixedPointArray(values));
        for (int i = 0; i < 3; ++i) EXPECT_EQ(triple[i].GetRaw(), values[i].GetRaw());
        ExpectNextStatementIsSeven(*parser);
    }
}

TEST(ParserTest, SkipBlock) {
    // Empty blocks inside others try the counting of braces: only the last "}" closes the value.
    auto parser = TextParser("k = { { } { { } } } next = 7");
    ASSERT_TRUE(parser->Next());
    EXPECT_TRUE(parser->SkipBlock());
    ExpectNextStatementIsSeven(*parser);
    EXPECT_FALSE(parser->SkipBlock());  // the value is no block

    auto open = TextParser("k = { {");
    ASSERT_TRUE(open->Next());
    // The input ends with both blocks open, which makes SkipBlock return false but records no
    // error.
    EXPECT_FALSE(open->SkipBlock());
    EXPECT_TRUE(open->IsOk());
}

TEST(ParserTest, Float3Float4AndPoints) {
    auto parser =
        TextParser("k = { 1.5 -2 3 } k = { 1 2 3 4 } k = { x = 3 y = -4 } k = { x = 0.5 y = 2 } next = 7");
    float a = 0, b = 0, c = 0;
    ASSERT_TRUE(parser->Next());
    EXPECT_TRUE(parser->ReadFloat3(a, b, c));
    EXPECT_FLOAT_EQ(1.5f, a);
    EXPECT_FLOAT_EQ(-2.0f, b);
    EXPECT_FLOAT_EQ(3.0f, c);
    ASSERT_TRUE(parser->Next());
    // Starts as zeros, so finding 4 in the last element shows that all four places were reached.
    float four[4] = {};
    EXPECT_TRUE(parser->ReadFloat4(four));
    EXPECT_FLOAT_EQ(4.0f, four[3]);
    ASSERT_TRUE(parser->Next());
    CPoint point;
    // A point is a block of two named values, x and then y, where the float readers before it take
    // bare numbers.
    EXPECT_TRUE(parser->ReadIntPoint(point));
    EXPECT_EQ(CPoint(3, -4), point);
    ASSERT_TRUE(parser->Next());
    EXPECT_TRUE(parser->ReadFloatPoint(a, b));
    EXPECT_FLOAT_EQ(0.5f, a);
    EXPECT_FLOAT_EQ(2.0f, b);
    EXPECT_TRUE(parser->IsOk());
    ExpectNextStatementIsSeven(*parser);

    // The binary form: points as the writer writes them, floats as decimal records.
    auto binary = BinaryParser([](CWriter& writer) {
        writer.WritePoint(TOKEN_CENTER, CPoint(-7, 8));
        // This block is put together token by token: the key, the brace, three decimal records and
        // the closing brace.
        writer.WriteKey(TOKEN_SIZE);
        writer.WriteToken(CToken(TOKEN_OPEN_BRACE, "{"));
        for (float value : {0.25f, 1.0f, -3.5f}) writer.WriteToken(CToken(value));
        writer.WriteToken(CToken(TOKEN_CLOSE_BRACE, "}"));
        writer.WriteInt(GetTokenId("next"), 7);
    });
    ASSERT_TRUE(binary->Next());
    EXPECT_TRUE(binary->ReadIntPoint(point));
    EXPECT_EQ(CPoint(-7, 8), point);
    ASSERT_TRUE(binary->Next());
    EXPECT_TRUE(binary->ReadFloat3(a, b, c));
    // Checking the last of the three values is enough to show that the reader kept its place
    // through the block.
    EXPECT_FLOAT_EQ(-3.5f, c);
    EXPECT_TRUE(binary->IsOk());
    ExpectNextStatementIsSeven(*binary);
}

TEST(ParserTest, BlockReadersOnBadInputStayBalanced) {
    struct SCase {
        const char* m_name;
        const char* m_block;
        int m_reader;  // 0 ReadFloat3, 1 ReadIntPoint
        int m_errors;
    };
    // Swapped keys count twice, because each of the two stands where the other belongs. A block
    // among the floats counts once, although the numbers inside it are not used and too few
    // remain.
    const std::vector<SCase> cases = {
        {"too few values", "{ 1 2 }", 0, 1},
        {"too many values", "{ 1 2 3 4 5 }", 0, 1},
        {"a word among the values", "{ 1 abc 3 }", 0, 1},
        {"a block among the values", "{ 1 { 2 3 4 } 5 }", 0, 1},
        {"a block after the values", "{ 1 2 3 { } }", 0, 1},
        {"not a block", "5", 0, 1},
        {"empty point", "{ }", 1, 1},
        {"swapped keys", "{ y = 1 x = 2 }", 1, 2},
        {"point value not a number", "{ x = a y = 2 }", 1, 1},
        {"point with a block", "{ x = { 1 } y = 2 }", 1, 1},
        {"point too long", "{ x = 1 y = 2 z = 3 }", 1, 1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_name);
        auto parser = TextParser(std::string("k = ") + c.m_block + " next = 7");
        ASSERT_TRUE(parser->Next());
        float a = 0, b = 0, d = 0;
        int32_t x = 0, y = 0;
        // Either reader must fail here, yet the statement after the block has to come up unharmed.
        const bool ok = c.m_reader == 0 ? parser->ReadFloat3(a, b, d) : parser->ReadIntPoint(x, y);
        EXPECT_FALSE(ok);
        EXPECT_EQ(c.m_errors, parser->GetErrorCount()) << parser->GetErrorText();
        ExpectNextStatementIsSeven(*parser);
    }
    // A conversion that fails stores 0 for the coordinate.
    auto parser = TextParser("k = { x = a y = 2 }");
    ASSERT_TRUE(parser->Next());
    // Both start at 5, so the 0 found in x was stored by the failed conversion, and the 2 in y
    // shows that reading went on after it.
    int32_t x = 5, y = 5;
    parser->ReadIntPoint(x, y);
    EXPECT_EQ(0, x);
    EXPECT_EQ(2, y);
    // A truncated block stops at the end without an error.
    auto truncated = TextParser("k = { 1 2");
    ASSERT_TRUE(truncated->Next());
    float a = 0, b = 0, d = 0;
    // The two numbers present are stored and the call succeeds, so a caller cannot tell from the
    // result that the third is missing.
    EXPECT_TRUE(truncated->ReadFloat3(a, b, d));
    EXPECT_FLOAT_EQ(2.0f, b);
    EXPECT_FALSE(truncated->Next());
}

TEST(ParserTest, LongString) {
    std::vector<uint8_t> bytes;
    // The cast keeps the low 8 bits: 37 * 7 = 259 becomes 3. As 7 is odd, 256 steps pass through
    // each byte value once, so zeros and other unprintable bytes are covered too.
    for (int i = 0; i < 600; ++i) bytes.push_back(static_cast<uint8_t>(i * 7));
    const CByteBuffer original(bytes);
    auto binary = BinaryParser([&original](CWriter& writer) {
        writer.WriteLongString(TOKEN_DATA, original);
        writer.WriteInt(GetTokenId("next"), 7);
    });
    ASSERT_TRUE(binary->Next());
    CByteBuffer decoded;
    EXPECT_TRUE(binary->ReadLongString(decoded));
    EXPECT_EQ(bytes, decoded.GetBytes());
    ExpectNextStatementIsSeven(*binary);

    // A long string is Base64 cut into quoted pieces. "SGVs" gives "Hel" and "bG8=" gives "lo",
    // joined in their order. The second block has characters outside Base64, and the third a
    // newline inside a piece.
    auto text =
        TextParser("k = { \"SGVs\" \"bG8=\" } k = { \"not base64!\" } k = { \"SGVs\nbG8=\" } next = 7");
    CByteBuffer hello;
    ASSERT_TRUE(text->Next());
    EXPECT_TRUE(text->ReadLongString(hello));
    EXPECT_EQ("Hello", std::string(hello.GetBytes().begin(), hello.GetBytes().end()));
    CByteBuffer bad;
    ASSERT_TRUE(text->Next());
    EXPECT_FALSE(text->ReadLongString(bad));
    // Text that cannot be decoded leaves nothing in the buffer, and the error names the key "k"
    // instead of the text.
    EXPECT_TRUE(bad.IsEmpty());
    EXPECT_EQ("Malformed token: k, near line: 1\n", text->GetErrorText());
    text->ClearErrors();
    ASSERT_TRUE(text->Next());
    EXPECT_FALSE(text->ReadLongString(bad));
    EXPECT_EQ(2, text->GetErrorCount());  // the newline, then the text that is no Base64
    ExpectNextStatementIsSeven(*text);
}

TEST(ParserTest, IrregularStatements) {
    // A key without "=" leaves the token after it for the next statement.
    auto parser = TextParser("lonely next = 7");
    // Next succeeds even without "=". It has looked at "next" but not used it up, so value and
    // operator belong to no other statement.
    ASSERT_TRUE(parser->Next());
    EXPECT_EQ("lonely", KeyText(*parser));
    EXPECT_EQ(0, parser->GetValueToken().GetLength());
    EXPECT_FALSE(parser->IsValueBlock());
    ExpectNextStatementIsSeven(*parser);

    // "key = }" leaves the "}" to the block it closes.
    auto missing = TextParser("k = }");
    // Next still returns true, since there was a key, but it has already recorded the error
    // itself.
    ASSERT_TRUE(missing->Next());
    EXPECT_EQ("Malformed token: }, near line: 1\n", missing->GetErrorText());
    EXPECT_TRUE(missing->AtBlockEnd());
    EXPECT_TRUE(missing->PeekToken().Is(TOKEN_CLOSE_BRACE));

    // A block where a key belongs is a statement whose value is that block.
    auto bare = TextParser("{ a = { b = 1 } } next = 7");
    // The opening brace serves as the key token here, which is why the error below names "{".
    ASSERT_TRUE(bare->Next());
    EXPECT_TRUE(bare->IsValueBlock());
    bare->ReportUnexpected();
    EXPECT_EQ("Unexpected token: {, near line: 1\n", bare->GetErrorText());
    ExpectNextStatementIsSeven(*bare);

    // The input ends right after "=".
    auto cut = TextParser("k =");
    // This also counts as a statement. The value is the end token, which has no text to show, so
    // the error names the key.
    ASSERT_TRUE(cut->Next());
    EXPECT_TRUE(cut->GetValueToken().Is(TOKEN_EOF));
    EXPECT_EQ("Malformed token: k, near line: 1\n", cut->GetErrorText());
    EXPECT_FALSE(cut->Next());
}

TEST(ParserTest, ConstructionAndAccess) {
    CByteBuffer* buffer = new CByteBuffer(std::vector<uint8_t>{'a'});
    // The lexer lives on the stack and must outlive the parser; the false passed to the parser
    // keeps it from deleting the lexer.
    CTextLexer lexer(new CMemoryFile(buffer, false, CFile::MODE_TEXT, true), true);
    {
        CParser parser(&lexer, CParser::SessionTable{{"alpha", 1}, {"beta", -2}}, "SESSION", false);
        EXPECT_EQ("SESSION", parser.GetSessionName());
        ASSERT_EQ(2u, parser.GetSessionTable().size());
        EXPECT_EQ("beta", parser.GetSessionTable()[1].first);
        EXPECT_EQ(-2, parser.GetSessionTable()[1].second);
        EXPECT_EQ(&lexer, parser.GetLexer());
        EXPECT_FALSE(parser.IsBinary());
        // No statement has been read yet, so the line is the first one, and a file in memory has
        // no name.
        EXPECT_EQ(1, parser.GetLineNumber());
        EXPECT_EQ("", parser.GetFileName());
    }
    // The parser did not own the lexer: it is still usable.
    EXPECT_TRUE(lexer.NextToken());
}

}  // namespace

TEST(ParserTest, ReadDateKeepsTheDateWhenTheTextIsNoDate) {
    auto parser = TextParser("a = 1066.9.15 b = tomorrow c = { 1 }");
    // One date object goes through all three reads, so what the first one stored shows whether the
    // failing ones left it alone.
    CDate date;
    ASSERT_TRUE(parser->Next());
    EXPECT_TRUE(parser->ReadDate(date));
    EXPECT_EQ("1066.9.15", date.ToString());
    ASSERT_TRUE(parser->Next());
    EXPECT_FALSE(parser->ReadDate(date));
    EXPECT_EQ("1066.9.15", date.ToString());
    ASSERT_TRUE(parser->Next());
    // A block as the value is refused in the same way as a word.
    EXPECT_FALSE(parser->ReadDate(date));
    EXPECT_EQ("1066.9.15", date.ToString());
}

// A text that is no date is passed over quietly; one past the calendar's range names its file and line.
TEST(ParserTest, ReadDateLogsADatePastTheCalendarsRangeWithFileAndLine) {
    const struct {
        const char* m_text;
        bool m_read;
        bool m_logged;
    } cases[] = {
        {"1066.9.15", true, false}, {"tomorrow", false, false},       {"99999.99.99", false, true},
        {"1066.14.1", false, true}, {"1066.1.99999999", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_text);
        std::vector<std::string> lines;
        SetLogSink(new CRecordingLogSink(&lines));
        auto parser = TextParser(std::string("\nbirth = ") + c.m_text);
        ASSERT_TRUE(parser->Next());
        // This start date differs from all the inputs, so finding it afterwards proves that the
        // failed read stored nothing.
        CDate date(CDate("1500.1.1"));
        EXPECT_EQ(parser->ReadDate(date), c.m_read);
        SetLogSink(nullptr);
        // A month of 14 or a day of 99999999 is refused outright and not clamped, unlike numbers
        // past their range.
        EXPECT_EQ(date.ToString(), c.m_read ? c.m_text : "1500.1.1");
        // A failed date never enters the parser's error list, so only the return value tells the
        // caller.
        EXPECT_TRUE(parser->IsOk());
        if (!c.m_logged) {
            EXPECT_TRUE(lines.empty()) << lines.front();
            continue;
        }
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("Date " + std::string(c.m_text) +
                                " of birth lies past the calendar's range, ignored, in file  : 2"),
                  std::string::npos)
            << lines[0];
    }
}

namespace {

// A parser over the text held whole, as a save is read.
std::unique_ptr<CParser> WholeTextParser(const std::string& text) {
    STextFile file;
    // The path serves as a name only; the bytes are filled in below and nothing is read from disk.
    file.m_path = "ids.txt";
    // The array is exactly as long as the text and has no terminating zero, so the lexer must stop
    // by m_size.
    file.m_bytes.reset(new unsigned char[text.size()]);
    std::copy(text.begin(), text.end(), file.m_bytes.get());
    file.m_size = text.size();
    return std::make_unique<CParser>(new CTextLexer(std::move(file)), "UNNAMED_SESSION", true);
}

// What a parser holds once it read an id block: the id, the outcome, the statement's tokens, the errors
// and the statement after the block with its line.
struct SIdReading {
    CId m_id;
    bool m_ok = false;
    std::string m_key;
    int m_keyType = 0;
    std::string m_operator;
    std::string m_value;
    int m_valueType = 0;
    // The type of the lexer's own current token, which must also agree after a block was taken in
    // one step.
    int m_lexerType = 0;
    std::string m_errors;
    std::string m_next;
    int m_nextLine = 0;
    // Compares all fields; one added to the struct must be added here too, or a difference in it
    // goes unseen.
    bool operator==(const SIdReading& o) const {
        return m_id == o.m_id && m_ok == o.m_ok && m_key == o.m_key && m_keyType == o.m_keyType &&
               m_operator == o.m_operator && m_value == o.m_value && m_valueType == o.m_valueType &&
               m_lexerType == o.m_lexerType && m_errors == o.m_errors && m_next == o.m_next &&
               m_nextLine == o.m_nextLine;
    }
};

SIdReading ReadIdStatement(CParser& parser) {
    SIdReading reading;
    // Without a statement the default values are returned, which still compare well between two
    // parsers.
    if (!parser.Next()) return reading;
    reading.m_ok = parser.ReadId(reading.m_id);
    // The tokens and errors are copied before the second Next below, which would replace them.
    // Errors of the following statement are therefore not part of the comparison.
    reading.m_key = parser.GetKeyToken().GetText();
    reading.m_keyType = parser.GetKeyToken().GetType();
    reading.m_operator = parser.GetOperatorToken().GetText();
    reading.m_value = parser.GetValueToken().GetText();
    reading.m_valueType = parser.GetValueToken().GetType();
    reading.m_lexerType = parser.GetLexer()->GetToken().GetType();
    reading.m_errors = parser.GetErrorText();
    if (parser.Next()) {
        reading.m_next = parser.GetKeyToken().GetText();
        reading.m_nextLine = parser.GetLineNumber();
    }
    return reading;
}

}  // namespace

// A lexer holding the text whole takes the plain id blocks of a save at once: for those and for every id
// block that is not quite plain (which it leaves to the statement reading), the parser holds what the
// lexer of a memory file, reading token by token, leaves it.
TEST(ParserTest, AnIdBlockReadsTheSameOverATextHeldWhole) {
    // The plain cases go up to nine digits in the id; the one with ten already counts as not
    // plain. 4294967301 is 5 past 2 to the power of 32, so keeping the low bits would give 5, and
    // 70000 does not fit into 16 bits.
    const std::string cases[] = {
        "r=\n{\n\t\tid=7997\n\t\ttype=45\n\t}\nnext=1",
        "r = { id = 0 type = 0 } next = 1",
        "r={id=123456789 type=65535}next=1",
        "r = { id = 5 type = 70000 }\r\nnext = 1",
        // Not plain: numbers of other forms, other keys, order or letter case, comments, more or fewer
        // statements, a block where a number belongs.
        "r = { id = 1234567890 type = 45 } next = 1",
        "r = { id = 4294967301 type = 45 } next = 1",
        "r = { id = 007 type = 45 } next = 1",
        "r = { id = -7 type = 45 } next = 1",
        "r = { id = 7x type = 45 } next = 1",
        "r = { id = 7 type = 45x } next = 1",
        "r = { id = 7 type = 4.5 } next = 1",
        "r = { type = 45 id = 7 } next = 1",
        "r = { ID = 7 TYPE = 45 } next = 1",
        "r = { idtype = 45 id = 7 } next = 1",
        "r = { id = 7 idtype = 45 } next = 1",
        "r = { id = 7 # note\n type = 45 } next = 1",
        "r = { id = 7 type = 45 machineid = 2 } next = 1",
        "r = { id = 7 } next = 1",
        "r = { id = 7 type = { 45 } } next = 1",
        "r = { id = \"7\" type = 45 } next = 1",
        "r = { id=7}next=1",
        "r = { }",
        "r = 12 next = 1",
        // Cut short anywhere in the block.
        "r = { id = 7 type = 45",
        "r = { id = 7 type = 4",
        "r = { id = 7 type =",
        "r = { id = 7 ty",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        // Each text goes through two parsers that differ only in how the lexer gets its bytes.
        const std::unique_ptr<CParser> whole = WholeTextParser(text);
        const std::unique_ptr<CParser> memory = TextParser(text);
        const SIdReading fromWhole = ReadIdStatement(*whole);
        const SIdReading fromMemory = ReadIdStatement(*memory);
        // The whole readings are compared at once; the message prints the main fields in pairs,
        // the whole text first, to show where they part.
        EXPECT_TRUE(fromWhole == fromMemory)
            << "id " << fromWhole.m_id.GetId() << "/" << fromMemory.m_id.GetId() << " type "
            << fromWhole.m_id.GetType() << "/" << fromMemory.m_id.GetType() << " key " << fromWhole.m_key
            << "/" << fromMemory.m_key << " value " << fromWhole.m_value << "/" << fromMemory.m_value
            << " errors " << fromWhole.m_errors << "/" << fromMemory.m_errors << " next " << fromWhole.m_next
            << "/" << fromMemory.m_next << " line " << fromWhole.m_nextLine << "/" << fromMemory.m_nextLine;
    }
    // The plain block of a save gives its numbers.
    const std::unique_ptr<CParser> parser = WholeTextParser(cases[0]);
    const SIdReading reading = ReadIdStatement(*parser);
    EXPECT_TRUE(reading.m_ok);
    EXPECT_EQ(reading.m_id.GetId(), 7997u);
    EXPECT_EQ(reading.m_id.GetType(), 45);
    EXPECT_EQ(reading.m_nextLine, 6);
}
