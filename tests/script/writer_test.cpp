// Tests of CWriter: exact text layout and binary bytes of every operation, and round trips of values
// of every kind through the text lexer (over a disc file) and the binary lexer (over memory).
#include "brennagardlib/script/writer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/exception.h"
#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/list.h"
#include "brennagardlib/core/memoryfile.h"
#include "brennagardlib/script/binarylexer.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/persistent.h"
#include "brennagardlib/script/textlexer.h"
#include "brennagardlib/script/token.h"
#include "brennagardlib/script/tokenregistry.h"
#include "tests/support/recordinglogsink.h"

namespace {

using FWrite = std::function<void(CWriter&)>;
using Bytes = std::vector<uint8_t>;

// What the writer produces over a memory file in the given form, starting at `depth`.
Bytes Write(const FWrite& write, bool binary, int depth = 1) {
    // The buffer is declared outside the inner block on purpose. At the end of that block the
    // writer goes first and hands over what it still holds, then the file, and only then are the
    // bytes read. Reading them inside the block could miss the end of the output.
    CByteBuffer buffer;
    {
        CMemoryFile file(&buffer, true, binary ? CFile::MODE_BINARY : CFile::MODE_TEXT, false);
        CWriter writer(&file, false);
        EXPECT_EQ(writer.IsBinary(), binary);
        // The depth has to be set before `write` runs, as it decides the indentation. The default
        // of 1 gives statements without tabs.
        writer.SetDepth(depth);
        write(writer);
    }
    return buffer.GetBytes();
}

std::string WriteText(const FWrite& write, int depth = 1) {
    const Bytes bytes = Write(write, false, depth);
    return std::string(bytes.begin(), bytes.end());
}

Bytes WriteBinary(const FWrite& write, int depth = 1) { return Write(write, true, depth); }

// Copies each token out of the lexer, so the result stays usable after the lexer is gone.
std::vector<CToken> LexAll(CLexer& lexer) {
    std::vector<CToken> tokens;
    while (lexer.NextToken()) tokens.push_back(lexer.GetToken());
    return tokens;
}

std::vector<CToken> LexText(const std::string& text) {
    // Ownership is passed along with the last argument of each constructor: the file takes the
    // buffer and the lexer takes the file, so nothing is deleted here by hand. Write passes false
    // for its objects on the stack.
    CByteBuffer* buffer = new CByteBuffer();
    buffer->Append(text.data(), text.size());
    CTextLexer lexer(new CMemoryFile(buffer, false, CFile::MODE_TEXT, true), true);
    return LexAll(lexer);
}

std::vector<CToken> LexBinary(const Bytes& bytes) {
    CBinaryLexer lexer(new CMemoryFile(new CByteBuffer(bytes), false, CFile::MODE_BINARY, true), true);
    return LexAll(lexer);
}

// The clock value in the name keeps runs apart, so leftovers of an aborted run do not get in the
// way. The caller removes the folder at the end.
std::filesystem::path MakeTempDir(const std::string& name) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("brennagard_writer_" + name + "_" +
         std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(dir);
    return dir;
}

Bytes ReadFileBytes(const std::string& path) {
    // Binary mode keeps the platform from translating line ends, so the bytes can be compared
    // exactly.
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class WriterTest : public ::testing::Test {
protected:
    // The lexers and the dynamic words used below need the keywords, so they are built before each
    // test.
    void SetUp() override { CTokenRegistry::EnsureBuilt(); }
};

// Each row is written once as text and once as binary through a fresh writer, and both results
// must match exactly. A change to either format shows up here first.
TEST_F(WriterTest, StatementTable) {
    struct SCase {
        const char* m_name;
        FWrite m_write;
        // A statement ends with a newline, strings are quoted and keywords are not. A
        // TOKEN_FIXED_POINT64 token holds a count of 1/32768 as its text, and the writer turns it
        // into a number with five decimals: 409600 / 32768 is "12.50000", and 1 gives "0.00003".
        std::string m_text;
        // Newlines, tabs and spaces leave no bytes in this form. A long_float is its id, 8F 01,
        // and eight bytes of raw value, which are zero when the token is the bare keyword. A
        // boolean whose text is neither word gets its type id without a value byte.
        Bytes m_binary;
    };
    // In the binary form a token is a 16-bit id, low byte first, followed by its value if it has
    // one. "size=12" is 2E 00 for the key, 01 00 for "=", 0C 00 for an integer and 0C 00 00 00 for
    // 12. A string is 0F 00, a 16-bit length and the bytes without a terminator, and a key given
    // by name is such a string. A fixed-point value is stored as an integer of raw thousandths:
    // -500 is 0C FE FF FF.
    const std::vector<SCase> cases = {
        {"WriteInt",
         [](CWriter& w) { w.WriteInt(TOKEN_SIZE, 12); },
         "size=12\n",
         {0x2E, 0x00, 0x01, 0x00, 0x0C, 0x00, 0x0C, 0x00, 0x00, 0x00}},
        {"WriteInt -1",
         [](CWriter& w) { w.WriteInt(TOKEN_SIZE, -1); },
         "size=-1\n",
         {0x2E, 0x00, 0x01, 0x00, 0x0C, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"WriteUnsigned",
         [](CWriter& w) { w.WriteUnsigned(TOKEN_SIZE, 4000000000u); },
         "size=4000000000\n",
         {0x2E, 0x00, 0x01, 0x00, 0x14, 0x00, 0x00, 0x28, 0x6B, 0xEE}},
        {"WriteInt INT_MIN",
         [](CWriter& w) { w.WriteInt(TOKEN_SIZE, INT_MIN); },
         "size=-2147483648\n",
         {0x2E, 0x00, 0x01, 0x00, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x80}},
        {"WriteUnsigned 0",
         [](CWriter& w) { w.WriteUnsigned(TOKEN_SIZE, 0u); },
         "size=0\n",
         {0x2E, 0x00, 0x01, 0x00, 0x14, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {"WriteUnsigned UINT_MAX",
         [](CWriter& w) { w.WriteUnsigned(TOKEN_SIZE, UINT_MAX); },
         "size=4294967295\n",
         {0x2E, 0x00, 0x01, 0x00, 0x14, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"WriteBool yes",
         [](CWriter& w) { w.WriteBool(TOKEN_SIZE, true); },
         "size=yes\n",
         {0x2E, 0x00, 0x01, 0x00, 0x0E, 0x00, 0x01}},
        {"WriteBool no",
         [](CWriter& w) { w.WriteBool(TOKEN_SIZE, false); },
         "size=no\n",
         {0x2E, 0x00, 0x01, 0x00, 0x0E, 0x00, 0x00}},
        {"WriteFloat",
         [](CWriter& w) { w.WriteFloat(TOKEN_SIZE, 1.5f); },
         "size=1.500000\n",
         {0x2E, 0x00, 0x01, 0x00, 0x0D, 0x00, 0x00, 0x00, 0xC0, 0x3F}},
        {"WriteFixedPoint -500",
         [](CWriter& w) { w.WriteFixedPoint(TOKEN_SIZE, CFixedPoint::FromRaw(-500)); },
         "size=-0.500\n",
         {0x2E, 0x00, 0x01, 0x00, 0x0C, 0x00, 0x0C, 0xFE, 0xFF, 0xFF}},
        {"WriteFixedPoint by name",
         [](CWriter& w) { w.WriteFixedPoint("named", CFixedPoint::FromRaw(1500)); },
         "named=1.500\n",
         {0x0F, 0x00, 0x05, 0x00, 'n', 'a', 'm', 'e', 'd', 0x01, 0x00, 0x0C, 0x00, 0xDC, 0x05, 0x00, 0x00}},
        {"WriteKeyword",
         [](CWriter& w) { w.WriteKeyword(TOKEN_SIZE, TOKEN_YES); },
         "size=yes\n",
         {0x2E, 0x00, 0x01, 0x00, 0x28, 0x02}},
        {"WriteString",
         [](CWriter& w) { w.WriteString(TOKEN_SIZE, "ab"); },
         "size=\"ab\"\n",
         {0x2E, 0x00, 0x01, 0x00, 0x0F, 0x00, 0x02, 0x00, 'a', 'b'}},
        {"WriteString empty",
         [](CWriter& w) { w.WriteString(TOKEN_SIZE, ""); },
         "size=\"\"\n",
         {0x2E, 0x00, 0x01, 0x00, 0x0F, 0x00, 0x00, 0x00}},
        {"WriteIntList empty", [](CWriter& w) { w.WriteIntList(TOKEN_SIZE, {}); }, "", {}},
        {"WriteIntList",
         [](CWriter& w) {
             // The items stand on one line without indentation, with the closing brace behind the
             // last. In the binary form each item repeats the integer id 0C 00. An empty list, in
             // the row above, writes nothing at all, not even its key.
             w.WriteIntList(TOKEN_SIZE, {1, 2, 3});
         },
         "size=\n{\n1 2 3 }\n",
         {0x2E, 0x00, 0x01, 0x00, 0x03, 0x00, 0x0C, 0x00, 0x01, 0x00, 0x00, 0x00, 0x0C,
          0x00, 0x02, 0x00, 0x00, 0x00, 0x0C, 0x00, 0x03, 0x00, 0x00, 0x00, 0x04, 0x00}},
        {"WritePoint",
         [](CWriter& w) { w.WritePoint(TOKEN_SIZE, CPoint(3, -4)); },
         "size=\n{\n\tx=3\n\ty=-4\n}\n\n",
         {0x2E, 0x00, 0x01, 0x00, 0x03, 0x00, 0x1F, 0x00, 0x01, 0x00, 0x0C, 0x00, 0x03, 0x00,
          0x00, 0x00, 0x20, 0x00, 0x01, 0x00, 0x0C, 0x00, 0xFC, 0xFF, 0xFF, 0xFF, 0x04, 0x00}},
        {"WriteFixedPoint3",
         [](CWriter& w) {
             // The text puts a space after each of the three values, the last one included, and
             // indents the line by one tab.
             w.WriteFixedPoint3(TOKEN_TROOPS, CFixedPoint::FromRaw(1000), CFixedPoint::FromRaw(2500),
                                CFixedPoint::FromRaw(-500));
         },
         "troops=\n{\n\t1.000 2.500 -0.500 \n}\n",
         {0xF4, 0x06, 0x01, 0x00, 0x03, 0x00, 0x0C, 0x00, 0xE8, 0x03, 0x00, 0x00, 0x0C,
          0x00, 0xC4, 0x09, 0x00, 0x00, 0x0C, 0x00, 0x0C, 0xFE, 0xFF, 0xFF, 0x04, 0x00}},
        {"WriteKeywordToken", [](CWriter& w) { w.WriteKeywordToken(TOKEN_YES); }, "yes", {0x28, 0x02}},
        {"WriteRepeated", [](CWriter& w) { w.WriteRepeated(TOKEN_TAB, 3); }, "\t\t\t", {}},
        {"WriteRepeated keyword",
         [](CWriter& w) { w.WriteRepeated(TOKEN_SIZE, 2); },
         "sizesize",
         {0x2E, 0x00, 0x2E, 0x00}},
        {"long_float 12.5",
         [](CWriter& w) { w.WriteToken(CToken(TOKEN_FIXED_POINT64, "409600")); },
         "12.50000",
         {0x8F, 0x01, 0x00, 0x40, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {"long_float -12.5",
         [](CWriter& w) { w.WriteToken(CToken(TOKEN_FIXED_POINT64, "-409600")); },
         "-12.50000",
         {0x8F, 0x01, 0x00, 0xC0, 0xF9, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"long_float small",
         [](CWriter& w) { w.WriteToken(CToken(TOKEN_FIXED_POINT64, "1")); },
         "0.00003",
         {0x8F, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        // The integer part of a large value is not cut to 32 bits.
        {"long_float large",
         [](CWriter& w) { w.WriteToken(CToken(TOKEN_FIXED_POINT64, "70368744177664")); },
         "2147483648.00000",
         {0x8F, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00}},
        {"keyword long_float",
         [](CWriter& w) { w.WriteKeywordToken(TOKEN_LONG_FLOAT); },
         "long_float",
         {0x8F, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {"decimal token",
         [](CWriter& w) { w.WriteToken(CToken(TOKEN_DECIMAL, "0.1234")); },
         "0.1234",
         {0x0D, 0x00, 0x6D, 0xE7, 0xFB, 0x3D}},
        {"boolean of other text",
         [](CWriter& w) { w.WriteToken(CToken(TOKEN_BOOL, "maybe")); },
         "maybe",
         {0x0E, 0x00}},
        {"layout tokens", [](CWriter& w) { w.WriteToken(CToken(TOKEN_SPACE, " ")); }, " ", {}},
        {"nested depth",
         [](CWriter& w) {
             // Statements are indented by one tab less than the depth: depth 3 gives two tabs, and
             // depth 1 gives none.
             w.SetDepth(3);
             w.WriteInt(TOKEN_SIZE, 1);
         },
         "\t\tsize=1\n",
         {0x2E, 0x00, 0x01, 0x00, 0x0C, 0x00, 0x01, 0x00, 0x00, 0x00}},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(WriteText(c.m_write), c.m_text) << c.m_name;
        EXPECT_EQ(WriteBinary(c.m_write), c.m_binary) << c.m_name;
    }
}

// Covers the two ways a whole file is laid out: a root block opened from depth -1, which ends with
// a brace it did not open in the text, and plain statements from depth 0, which have no enclosing
// block.
TEST_F(WriterTest, RootLayout) {
    const FWrite write = [](CWriter& w) {
        // Depth -1 marks the root. The BeginBlock after it writes no brace and its statements get
        // no tab, but the matching EndBlock does write the final "}".
        w.SetDepth(-1);
        w.BeginBlock();
        w.WriteString(TOKEN_VERSION, "1.0");
        w.WriteKey(TOKEN_PLAYER);
        w.BeginBlock();
        w.WriteInt(TOKEN_ID, 5);
        w.WriteInt(TOKEN_TYPE, 44);
        // EndBlock returns the depth it goes back to: 1 inside the root block here, and 0 once the
        // root itself is closed.
        EXPECT_EQ(w.EndBlock(), 1);
        w.WriteIntList(TOKEN_INDICES, {1, 2, 3});
        EXPECT_EQ(w.EndBlock(), 0);
    };
    // The 0 passed here has no effect on the result, because the lambda sets the depth to -1
    // before it writes.
    EXPECT_EQ(WriteText(write, 0),
              "version=\"1.0\"\nplayer=\n{\n\tid=5\n\ttype=44\n}\nindices=\n{\n1 2 3 }\n}\n");

    // Statements at depth 0 (the settings file): no final "}", first-level blocks not indented,
    // the second level by one tab.
    const FWrite settings = [](CWriter& w) {
        // From depth 0 the first block is at depth 1 and gets no tab, and the nested one is at
        // depth 2 and gets one.
        w.WriteKey(TOKEN_PLAYER);
        w.BeginBlock();
        w.WriteInt(TOKEN_SIZE, 1);
        w.WriteKey(TOKEN_PLAYER);
        w.BeginBlock();
        w.WriteInt(TOKEN_SIZE, 2);
        w.EndBlock();
        w.EndBlock();
    };
    EXPECT_EQ(WriteText(settings, 0), "player=\n{\nsize=1\nplayer=\n{\n\tsize=2\n}\n}\n");
}

// The root object of the layout example: a version, a player block and a list of indices.
class CPlayer : public CPersistent {
public:
    // An object writes just its fields. Braces, depth and key come from WriteObject or WriteRoot,
    // which is why the same player can stand under a keyword, under a name or without a key.
    void WriteFields(CWriter& writer) const override {
        writer.WriteInt(TOKEN_ID, 5);
        writer.WriteInt(TOKEN_TYPE, 44);
    }
};

class CSave : public CPersistent {
public:
    // The order of these calls is the order in the file, and the token positions checked in the
    // test below depend on it.
    void WriteFields(CWriter& writer) const override {
        writer.WriteString(TOKEN_VERSION, "1.0");
        writer.WriteObject(TOKEN_PLAYER, m_player);
        writer.WriteIntList(TOKEN_INDICES, {1, 2, 3});
        // A key given as a string needs no keyword. The binary form stores it as a string token.
        writer.WriteObject("unnamed_player", m_player);
    }
    CPlayer m_player;
};

TEST_F(WriterTest, ObjectsThroughWriteRootAndWriteObject) {
    const CSave save;
    // WriteRoot produces the layout RootLayout builds by hand: no opening brace, fields without
    // tabs and a final "}".
    EXPECT_EQ(WriteText([&save](CWriter& w) { w.WriteRoot(save); }, 0),
              "version=\"1.0\"\nplayer=\n{\n\tid=5\n\ttype=44\n}\nindices=\n{\n1 2 3 }\n"
              "unnamed_player=\n{\n\tid=5\n\ttype=44\n}\n}\n");
    // Inside a block, an object written without a key is its braced block.
    EXPECT_EQ(WriteText([&save](CWriter& w) { w.WriteObject(save.m_player); }, 2),
              "\n\t{\n\t\tid=5\n\t\ttype=44\n\t}\n");
    const Bytes binary = WriteBinary([&save](CWriter& w) { w.WriteRoot(save); }, 0);
    const std::vector<CToken> tokens = LexBinary(binary);
    // The count is 3 tokens for the version, 10 for the player with its braces, 7 for the indices,
    // 10 for the second player and 1 for the closing brace. So the second player's key is at index
    // 20 and the last brace at index 30.
    ASSERT_EQ(tokens.size(), 31u);
    EXPECT_EQ(tokens[0].GetType(), TOKEN_VERSION);
    EXPECT_STREQ(tokens[2].GetText(), "1.0");
    EXPECT_STREQ(tokens[20].GetText(), "unnamed_player");
    EXPECT_EQ(tokens[30].GetType(), TOKEN_CLOSE_BRACE);
}

TEST_F(WriterTest, DynamicKeywordIsWrittenAsItsWord) {
    // The registry keeps the word in the form first given, so the writer can turn the id back into
    // it with its capitals. As a value it is written without quotes, like a keyword.
    const int id = CTokenRegistry::GetTokenId("Writer_Dynamic_Word");
    EXPECT_EQ(WriteText([id](CWriter& w) { w.WriteKeyword(TOKEN_SIZE, id); }), "size=Writer_Dynamic_Word\n");
    EXPECT_EQ(WriteText([id](CWriter& w) { w.WriteInt(id, 7); }), "Writer_Dynamic_Word=7\n");
}

// Ids take 16 bits in the binary form, so 70000 and -1 cannot be stored. Each such token is
// skipped with one line in the log, and the token after them is still written.
TEST_F(WriterTest, OversizedTokenIdIsLeftOutOfTheBinaryForm) {
    std::vector<std::string> lines;
    SetLogSink(new CRecordingLogSink(&lines));
    const Bytes bytes = WriteBinary([](CWriter& w) {
        w.WriteToken(CToken(70000, "big"));
        w.WriteToken(CToken(-1, "negative"));
        w.WriteKeywordToken(TOKEN_SIZE);
    });
    // The sink points to the local `lines`, so it has to be taken out before the test returns.
    SetLogSink(nullptr);
    EXPECT_EQ(bytes, (Bytes{0x2E, 0x00}));
    EXPECT_EQ(lines.size(), 2u);
}

// A long string is Base64 text split into pieces of up to 254 characters inside a block. Joining
// the pieces in order and decoding the result must give the original bytes in both forms.
TEST_F(WriterTest, LongStringPieces) {
    // 450 bytes give 600 Base64 characters: pieces of 254, 254 and 92.
    CByteBuffer data;
    // Repeats the bytes 00, FB and 7F by appending one at a time. The zero byte shows that the
    // data is not treated as a terminated string.
    for (int i = 0; i < 450; ++i) data.Append(reinterpret_cast<const uint8_t*>("\x00\xFB\x7F") + i % 3, 1);
    const std::string base64 = data.ToString();
    // Three bytes become four characters, so 450 bytes give 600 without padding.
    ASSERT_EQ(base64.size(), 600u);
    const FWrite write = [&data](CWriter& w) { w.WriteLongString(TOKEN_SIZE, data); };

    const std::vector<CToken> binary = LexBinary(WriteBinary(write));
    // The key, "=", the opening brace, three pieces and the closing brace.
    ASSERT_EQ(binary.size(), 7u);
    EXPECT_EQ(binary[3].GetLength(), 254);
    EXPECT_EQ(binary[4].GetLength(), 254);
    EXPECT_EQ(binary[5].GetLength(), 92);
    EXPECT_EQ(binary[6].GetType(), TOKEN_CLOSE_BRACE);

    // In the text form every piece is quoted, so that the pieces stay within a token and the Base64
    // padding "=" stays inside its piece.
    const std::string text = WriteText(write);
    EXPECT_EQ(text, "size=\n{\n\"" + base64.substr(0, 254) + "\"\"" + base64.substr(254, 254) + "\"\"" +
                        base64.substr(508) + "\"}\n");
    const std::vector<CToken> lexed = LexText(text);
    ASSERT_EQ(lexed.size(), 7u);
    // Both token lists go through the same decoding. The pieces are at indexes 3 to 5.
    for (const std::vector<CToken>* tokens : {&binary, &lexed}) {
        std::string joined;
        for (size_t i = 3; i < 6; ++i) {
            EXPECT_EQ((*tokens)[i].GetType(), TOKEN_STRING);
            joined += (*tokens)[i].GetText();
        }
        CByteBuffer back;
        EXPECT_TRUE(back.AppendFromText(joined));
        EXPECT_EQ(back.GetBytes(), data.GetBytes());
    }

    // 252 and 256 characters, and nothing: one, two and one piece.
    for (const auto& c : std::vector<std::pair<size_t, size_t>>{{189, 1}, {190, 2}, {0, 1}}) {
        // 189 bytes make 63 groups of four, 252 characters, which fit in one piece. 190 bytes need
        // a 64th group, which makes 256 and so two pieces. No bytes at all still give one empty
        // piece.
        CByteBuffer sized;
        sized.Resize(c.first);
        const std::vector<CToken> tokens =
            LexBinary(WriteBinary([&sized](CWriter& w) { w.WriteLongString(TOKEN_SIZE, sized); }));
        // The 4 stands for the key, "=" and the two braces.
        EXPECT_EQ(tokens.size(), 4u + c.second) << c.first;
    }
}

// In the text form an inner double quote would end the string early, and the rest of the value
// would be read as statements. The writer therefore replaces it with a single quote, so text
// output does not preserve double quotes.
TEST_F(WriterTest, QuoteInsideStringCannotShiftTheFollowingStatements) {
    std::vector<std::string> lines;
    SetLogSink(new CRecordingLogSink(&lines));
    const FWrite write = [](CWriter& w) {
        w.WriteString(TOKEN_NAME, "say \"hi\" = { #");
        w.WriteInt(TOKEN_SIZE, 1);
    };
    const std::string text = WriteText(write);
    const Bytes binary = WriteBinary(write);
    SetLogSink(nullptr);
    EXPECT_EQ(text, "name=\"say 'hi' = { #\"\nsize=1\n");
    // Both forms were written while the sink was in place, yet there is one line: the text form
    // reports the replacement, and the binary form changes nothing.
    EXPECT_EQ(lines.size(), 1u);
    const std::vector<CToken> lexed = LexText(text);
    // Three tokens for each of the two statements. More would mean that part of the string was
    // read as separate tokens.
    ASSERT_EQ(lexed.size(), 6u);
    EXPECT_STREQ(lexed[2].GetText(), "say 'hi' = { #");
    EXPECT_EQ(lexed[3].GetType(), TOKEN_SIZE);
    EXPECT_STREQ(lexed[5].GetText(), "1");
    // The binary form carries the length: the quote stays.
    const std::vector<CToken> back = LexBinary(binary);
    ASSERT_EQ(back.size(), 6u);
    EXPECT_STREQ(back[2].GetText(), "say \"hi\" = { #");
}

TEST_F(WriterTest, LongQuotedStringKeepsItsClosingQuote) {
    // The lengths surround the token limit: 253 characters and two quotes make 255, and from 254
    // on the quoted form is longer than a token can hold.
    for (size_t length : {253u, 254u, 255u, 256u, 1000u}) {
        const std::string value(length, 'v');
        const std::string text = WriteText([&value](CWriter& w) {
            w.WriteString(TOKEN_NAME, value);
            w.WriteInt(TOKEN_SIZE, 1);
        });
        const std::vector<CToken> lexed = LexText(text);
        // If the closing quote were cut off along with the text, the string would run on into the
        // next statement and fewer than 6 tokens would come back.
        ASSERT_EQ(lexed.size(), 6u) << length;
        // A value of 256 or 1000 characters comes back as 255, the most a token holds.
        EXPECT_EQ(lexed[2].GetLength(), static_cast<int>(std::min<size_t>(length, 255))) << length;
        EXPECT_EQ(lexed[3].GetType(), TOKEN_SIZE) << length;
    }
}

// Opens a writer by path in its three forms: plain text, binary and text with two bytes per
// character. Each writer lives in its own block, so its file is complete before it is read back.
TEST_F(WriterTest, PathConstructorWritesEachForm) {
    const std::filesystem::path dir = MakeTempDir("path");
    // MakeTempDir does not create "sub", so the writer has to make missing folders itself.
    const std::string textPath = (dir / "sub" / "text.txt").string();
    const std::string binaryPath = (dir / "sub" / "binary.bin").string();
    const std::string widePath = (dir / "wide.txt").string();
    {
        CWriter writer(textPath, false, false, 0);
        EXPECT_FALSE(writer.IsBinary());
        writer.WriteInt(TOKEN_SIZE, 12);
    }
    EXPECT_EQ(ReadFileBytes(textPath), (Bytes{'s', 'i', 'z', 'e', '=', '1', '2', '\n'}));
    {
        CWriter writer(binaryPath, true, true, 0);
        EXPECT_TRUE(writer.IsBinary());
        writer.WriteInt(TOKEN_SIZE, 12);
        // An empty string is its length alone; the disc file is not handed a zero-byte write.
        EXPECT_NO_THROW(writer.WriteString(TOKEN_SIZE, ""));
    }
    EXPECT_EQ(ReadFileBytes(binaryPath), (Bytes{0x2E, 0x00, 0x01, 0x00, 0x0C, 0x00, 0x0C, 0x00, 0x00, 0x00,
                                                0x2E, 0x00, 0x01, 0x00, 0x0F, 0x00, 0x00, 0x00}));
    {
        // With the second argument true and the third false, the file starts with the mark FF FE,
        // and each character takes two bytes, low byte first.
        CWriter writer(widePath, true, false, 0);
        writer.WriteKeywordToken(TOKEN_YES);
    }
    EXPECT_EQ(ReadFileBytes(widePath), (Bytes{0xFF, 0xFE, 'y', 0, 'e', 0, 's', 0}));

    // "wide.txt" already exists as a file, so it cannot serve as a folder and opening a path below
    // it must fail.
    const std::string blocked = (dir / "wide.txt" / "file.txt").string();
    // Caught by hand, as the text of the exception is checked too: it has to name the full path.
    try {
        CWriter writer(blocked, false, false, 0);
        FAIL() << "no exception";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.GetDescriptionText(), "Could not open file: " + blocked);
    }
    std::filesystem::remove_all(dir);
}

// One statement of every value kind: written with the typed writers, read back through the text lexer
// over a disc file and through the binary lexer over memory, and checked as its reader converts it.
struct SRoundTrip {
    // Appears in the trace of a failure, together with the index that tells rows of the same name
    // apart.
    const char* m_name;
    // Called with a text writer, with a binary writer and once more for the repeated text, so it
    // must write the same statement each time. It has to write exactly one statement, since
    // results are matched to cases by position.
    FWrite m_write;
    // Checks the value tokens of the statement (a block's tokens without its braces).
    std::function<void(const std::vector<CToken>& values, bool binary)> m_check;
};

// The lambdas run long after this function has returned, so they capture their values by copy. A
// capture by reference would point to loop variables that no longer exist.
std::vector<SRoundTrip> RoundTripCases() {
    std::vector<SRoundTrip> cases;
    for (int value : {0, 12, -1, INT_MAX, INT_MIN}) {
        cases.push_back({"int", [value](CWriter& w) { w.WriteInt(TOKEN_SIZE, value); },
                         [value](const std::vector<CToken>& v, bool) {
                             int out = 0;
                             ASSERT_EQ(v.size(), 1u);
                             EXPECT_EQ(v[0].GetType(), TOKEN_INT);
                             EXPECT_TRUE(v[0].ToInt(out));
                             EXPECT_EQ(out, value);
                         }});
    }
    for (unsigned value : {0u, 4000000000u, UINT_MAX}) {
        cases.push_back({"unsigned", [value](CWriter& w) { w.WriteUnsigned(TOKEN_SIZE, value); },
                         [value](const std::vector<CToken>& v, bool) {
                             // Starts at 1 so that the case of 0 passes only if the conversion
                             // writes.
                             unsigned out = 1;
                             ASSERT_EQ(v.size(), 1u);
                             EXPECT_TRUE(v[0].ToUnsigned(out));
                             EXPECT_EQ(out, value);
                         }});
    }
    // -500 has an integer part of 0 and so depends on the separate sign, and 1 depends on the
    // zeros in "0.001".
    for (int raw : {0, 1500, -500, -1500, 123456, 1, -2000000000}) {
        cases.push_back({"fixed point",
                         [raw](CWriter& w) { w.WriteFixedPoint(TOKEN_SIZE, CFixedPoint::FromRaw(raw)); },
                         [raw](const std::vector<CToken>& v, bool binary) {
                             int out = 0;
                             ASSERT_EQ(v.size(), 1u);
                             // The parser reads raw thousandths from a binary stream.
                             EXPECT_TRUE(binary ? v[0].ToInt(out) : v[0].ToFixedPointRaw(out));
                             EXPECT_EQ(out, raw);
                         }});
    }
    // These values are exact in binary and need no more than six decimals, so the text form loses
    // nothing and the check can ask for equality.
    for (float value : {1.5f, -0.25f, 1234.125f, 0.0f}) {
        cases.push_back({"float", [value](CWriter& w) { w.WriteFloat(TOKEN_SIZE, value); },
                         [value](const std::vector<CToken>& v, bool) {
                             float out = -7.0f;
                             ASSERT_EQ(v.size(), 1u);
                             EXPECT_TRUE(v[0].ToFloat(out));
                             EXPECT_EQ(out, value);
                         }});
    }
    for (bool value : {true, false}) {
        cases.push_back({"bool", [value](CWriter& w) { w.WriteBool(TOKEN_SIZE, value); },
                         [value](const std::vector<CToken>& v, bool) {
                             // Starts from the opposite value, so the check passes only if ToBool
                             // writes its result.
                             bool out = !value;
                             ASSERT_EQ(v.size(), 1u);
                             EXPECT_TRUE(v[0].ToBool(out));
                             EXPECT_EQ(out, value);
                         }});
    }
    // Characters with a meaning in the text format, a line break, no characters at all and bytes
    // above 0x7F must come through unchanged inside quotes. Double quotes are left out, as the
    // text form replaces them.
    for (const char* value : {"hello world", "a=b { c } # d ; e ! f", "two\nlines", "", "caf\xE9 \xFF"}) {
        const std::string text = value;
        cases.push_back({"string", [text](CWriter& w) { w.WriteString(TOKEN_NAME, text); },
                         [text](const std::vector<CToken>& v, bool) {
                             std::string out;
                             ASSERT_EQ(v.size(), 1u);
                             EXPECT_EQ(v[0].GetType(), TOKEN_STRING);
                             EXPECT_TRUE(v[0].GetString(out));
                             EXPECT_EQ(out, text);
                         }});
    }
    cases.push_back({"keyword", [](CWriter& w) { w.WriteKeyword(TOKEN_SIZE, TOKEN_CULTURE); },
                     [](const std::vector<CToken>& v, bool) {
                         ASSERT_EQ(v.size(), 1u);
                         EXPECT_EQ(v[0].GetType(), TOKEN_CULTURE);
                     }});
    // The word is registered before anything is written. The check compares the token type with
    // this id, so the registry must not be released between here and the end of the test.
    const int dynamic = CTokenRegistry::GetTokenId("writer_roundtrip_culture");
    cases.push_back({"dynamic word", [dynamic](CWriter& w) { w.WriteKeyword(dynamic, dynamic); },
                     [dynamic](const std::vector<CToken>& v, bool) {
                         ASSERT_EQ(v.size(), 1u);
                         EXPECT_EQ(v[0].GetType(), dynamic);
                         EXPECT_STREQ(v[0].GetText(), "writer_roundtrip_culture");
                     }});
    cases.push_back({"date",
                     [](CWriter& w) {
                         w.WriteKey(TOKEN_DATE);
                         w.WriteToken(CToken(std::string("1444.11.11")));
                         // WriteKey and WriteToken do not end the statement, so the newline is
                         // added by hand. In the binary form it leaves no bytes.
                         w.WriteToken(CToken(TOKEN_NEWLINE, "\n"));
                     },
                     [](const std::vector<CToken>& v, bool binary) {
                         ASSERT_EQ(v.size(), 1u);
                         // WriteToken puts no quotes around the text, so the text lexer sees a
                         // word starting with a digit and calls it an integer, keeping the whole
                         // "1444.11.11". The binary form stores the string type and returns it.
                         EXPECT_EQ(v[0].GetType(), binary ? TOKEN_STRING : TOKEN_INT);
                         EXPECT_STREQ(v[0].GetText(), "1444.11.11");
                     }});
    cases.push_back({"int list",
                     [](CWriter& w) {
                         w.WriteIntList(TOKEN_INDICES, {4, -5, 6});
                     },
                     [](const std::vector<CToken>& v, bool) {
                         ASSERT_EQ(v.size(), 3u);
                         EXPECT_STREQ(v[0].GetText(), "4");
                         EXPECT_STREQ(v[1].GetText(), "-5");
                         EXPECT_STREQ(v[2].GetText(), "6");
                     }});
    cases.push_back({"point", [](CWriter& w) { w.WritePoint(TOKEN_SIZE, CPoint(-7, 8)); },
                     [](const std::vector<CToken>& v, bool) {
                         // Without the braces a point is x, "=", -7, y, "=" and 8.
                         ASSERT_EQ(v.size(), 6u);
                         EXPECT_EQ(v[0].GetType(), TOKEN_X);
                         EXPECT_STREQ(v[2].GetText(), "-7");
                         EXPECT_EQ(v[3].GetType(), TOKEN_Y);
                         EXPECT_STREQ(v[5].GetText(), "8");
                     }});
    cases.push_back({"fixed point triple",
                     [](CWriter& w) {
                         w.WriteFixedPoint3(TOKEN_TROOPS, CFixedPoint::FromRaw(1000),
                                            CFixedPoint::FromRaw(-250), CFixedPoint::FromRaw(7));
                     },
                     [](const std::vector<CToken>& v, bool binary) {
                         ASSERT_EQ(v.size(), 3u);
                         const int expected[3] = {1000, -250, 7};
                         for (int i = 0; i < 3; ++i) {
                             int out = 0;
                             // As with the single value, the binary form holds raw thousandths and
                             // the text form decimals: -250 is read directly from one and from
                             // "-0.250" in the other.
                             EXPECT_TRUE(binary ? v[i].ToInt(out) : v[i].ToFixedPointRaw(out));
                             EXPECT_EQ(out, expected[i]);
                         }
                     }});
    // 190 and 191 bytes both give 256 characters, with two and one padding signs, and so fall into
    // two pieces. 1000 bytes give 1336 characters in six pieces, and 0 bytes give one empty piece.
    for (size_t size : {0u, 1u, 190u, 191u, 1000u}) {
        CByteBuffer data;
        for (size_t i = 0; i < size; ++i) {
            // The cast keeps the low 8 bits. As 37 is odd, 256 steps in a row go through every
            // byte value, so the longest case contains them all.
            const uint8_t byte = static_cast<uint8_t>(i * 37 + 11);
            data.Append(&byte, 1);
        }
        cases.push_back({"long string", [data](CWriter& w) { w.WriteLongString(TOKEN_SIZE, data); },
                         [data](const std::vector<CToken>& v, bool) {
                             std::string joined;
                             for (const CToken& piece : v) {
                                 EXPECT_EQ(piece.GetType(), TOKEN_STRING);
                                 joined += piece.GetText();
                             }
                             CByteBuffer back;
                             EXPECT_TRUE(back.AppendFromText(joined));
                             EXPECT_EQ(back.GetBytes(), data.GetBytes());
                         }});
    }
    // Values whose double their size would not fit 32 bits stand next to the smallest fractions of
    // either sign, which rounding to five decimals could lose.
    for (int64_t raw : {int64_t{409600}, int64_t{-409600}, int64_t{1}, int64_t{-1}, int64_t{32767},
                        int64_t{123456789012345}, int64_t{-98765432109}}) {
        cases.push_back({"fixed point 64",
                         [raw](CWriter& w) {
                             w.WriteKey(TOKEN_SIZE);
                             w.WriteToken(CToken(TOKEN_FIXED_POINT64, std::to_string(raw)));
                             w.WriteToken(CToken(TOKEN_NEWLINE, "\n"));
                         },
                         [raw](const std::vector<CToken>& v, bool binary) {
                             ASSERT_EQ(v.size(), 1u);
                             if (binary) {
                                 EXPECT_EQ(v[0].GetType(), TOKEN_FIXED_POINT64);
                                 EXPECT_EQ(std::stoll(v[0].GetText()), raw);
                             } else {
                                 // Five decimals hold a 15-bit fraction to within half a unit.
                                 EXPECT_EQ(v[0].GetType(), TOKEN_INT);
                                 // One unit is about 0.0000305 and five decimals are off by at
                                 // most 0.000005, roughly a sixth of a unit, so rounding finds the
                                 // raw value again. For raw 1 the text "0.00003" times 32768 is
                                 // 0.98, which rounds to 1.
                                 EXPECT_EQ(std::llround(std::stod(v[0].GetText()) * 32768.0), raw);
                             }
                         }});
    }
    return cases;
}

// Splits a statement stream into the value tokens of each statement (block braces removed).
std::vector<std::vector<CToken>> SplitStatements(const std::vector<CToken>& tokens) {
    // Expects key, "=" and then a single value or one block. Blocks are not nested here: the first
    // closing brace ends the statement.
    std::vector<std::vector<CToken>> statements;
    size_t i = 0;
    while (i < tokens.size()) {
        EXPECT_LT(i + 2, tokens.size());
        // EXPECT reports a cut-off stream but lets the function go on, so this break keeps the
        // code below from reading past the end.
        if (i + 2 >= tokens.size()) break;
        EXPECT_EQ(tokens[i + 1].GetType(), TOKEN_EQUALS);
        i += 2;
        std::vector<CToken> values;
        if (tokens[i].GetType() == TOKEN_OPEN_BRACE) {
            ++i;
            while (i < tokens.size() && tokens[i].GetType() != TOKEN_CLOSE_BRACE)
                values.push_back(tokens[i++]);
            // Steps over the closing brace. At the end of a stream without one this moves past the
            // end, which the outer loop condition handles.
            ++i;
        } else {
            values.push_back(tokens[i++]);
        }
        statements.push_back(values);
    }
    return statements;
}

// All cases go into one text file and one binary buffer, so a statement that is read wrongly also
// disturbs those after it. Both streams are then split, and each part is handed to the check of
// its case.
TEST_F(WriterTest, RoundTripOfEveryValueKind) {
    const std::vector<SRoundTrip> cases = RoundTripCases();
    const std::filesystem::path dir = MakeTempDir("roundtrip");
    const std::string textPath = (dir / "save.txt").string();
    CByteBuffer binary;
    {
        // Both writers end with this block, so their output is complete before the lexers start.
        // `binary` is declared outside because it is read afterwards.
        CWriter text(textPath, false, false, 0);
        CMemoryFile file(&binary, true, CFile::MODE_BINARY, false);
        CWriter bin(&file, false);
        for (const SRoundTrip& c : cases) {
            c.m_write(text);
            c.m_write(bin);
        }
    }
    // The text form read back through the buffered disc file.
    CTextLexer textLexer(textPath);
    const std::vector<std::vector<CToken>> fromText = SplitStatements(LexAll(textLexer));
    const std::vector<std::vector<CToken>> fromBinary = SplitStatements(LexBinary(binary.GetBytes()));
    // The counts must match before the loop uses the same index for cases and statements.
    ASSERT_EQ(fromText.size(), cases.size());
    ASSERT_EQ(fromBinary.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(std::string(cases[i].m_name) + " #" + std::to_string(i));
        // An ASSERT inside a check leaves that lambda alone, so the remaining cases still run.
        cases[i].m_check(fromText[i], false);
        cases[i].m_check(fromBinary[i], true);
    }

    // Writing the same statements again gives the same text, byte for byte.
    CByteBuffer again;
    {
        CMemoryFile file(&again, true, CFile::MODE_TEXT, false);
        CWriter writer(&file, false);
        for (const SRoundTrip& c : cases) c.m_write(writer);
    }
    // Also shows that a disc file and a memory file receive the same text.
    EXPECT_EQ(ReadFileBytes(textPath), again.GetBytes());
    std::filesystem::remove_all(dir);
}

// A memory file that counts the writes it is handed, and fails them on request.
class CCountingFile : public CMemoryFile {
public:
    explicit CCountingFile(CByteBuffer* buffer) : CMemoryFile(buffer, true, CFile::MODE_TEXT, false) {}
    // Counts the call before it may throw, so failed attempts are included.
    void WriteData(const void* data, size_t size) override {
        ++m_writes;
        if (m_fail) throw CFileException(__LINE__, "test", "Error while writing data");
        CMemoryFile::WriteData(data, size);
    }
    // Sends strings through WriteData, so that both ways of writing are counted and can be made to
    // fail.
    void WriteString(const std::string& text) override { WriteData(text.data(), text.size()); }
    int m_writes = 0;
    bool m_fail = false;
};

TEST_F(WriterTest, OutputGoesToTheFileInLargePiecesWithTheSameBytes) {
    // 20,000 statements of some ten tokens each: one piece per buffer's worth, not one per token.
    auto write = [](CWriter& writer) {
        // A line is "size=", the number and a newline. With 88890 digits in all, the output is
        // 208890 bytes.
        for (int i = 0; i < 20000; ++i) writer.WriteInt(TOKEN_SIZE, i);
    };
    CByteBuffer bytes;
    CCountingFile file(&bytes);
    {
        CWriter writer(&file, false);
        write(writer);
        // Before Flush the file has had full buffers only; after it, every byte, the same as ever.
        EXPECT_GT(file.m_writes, 0);
        // Holds only if each write so far brought at least a full buffer, so smaller pieces would
        // fail here.
        EXPECT_GE(bytes.GetSize(), static_cast<size_t>(file.m_writes) * CWriter::BUFFER_SIZE);
        const size_t before = bytes.GetSize();
        writer.Flush();
        // Part of the output was still in the writer, and Flush has to hand it over even though it
        // does not fill a buffer.
        EXPECT_GT(bytes.GetSize(), before);
        // The reference comes from an ordinary memory file, so the way the output is split into
        // pieces must not affect the bytes.
        EXPECT_EQ(std::string(bytes.GetBytes().begin(), bytes.GetBytes().end()), WriteText(write, 0));
    }
    EXPECT_GE(bytes.GetSize(), 150000u);
    // Checked after the writer is gone, so a write by the destructor would count too. The extra 1
    // allows for the last, partly filled piece.
    EXPECT_LE(static_cast<size_t>(file.m_writes), bytes.GetSize() / CWriter::BUFFER_SIZE + 1);
}

// Flush reports a write error by throwing. The destructor tries once more with what is left, and a
// failure there ends up in the log, since throwing from a destructor could end the program.
TEST_F(WriterTest, AFailedFlushRaisesAndTheDestructorOnlyLogs) {
    std::vector<std::string> lines;
    SetLogSink(new CRecordingLogSink(&lines));
    CByteBuffer bytes;
    // Declared before the writer and so destroyed after it, because the writer's destructor still
    // writes to this file.
    CCountingFile file(&bytes);
    {
        CWriter writer(&file, false);
        writer.WriteInt(TOKEN_SIZE, 12);
        // Set after the first statement, whose few bytes are still waiting in the writer, so Flush
        // is the first call to meet the error. It stays set, which makes the destructor's attempt
        // fail as well.
        file.m_fail = true;
        EXPECT_THROW(writer.Flush(), CFileException);
        // After a failed Flush the writer still accepts output. This line just joins the waiting
        // bytes and throws nothing.
        writer.WriteInt(TOKEN_SIZE, 13);
    }
    // The bytes that could not be written are named once, by the destructor, which raises nothing.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("could not be written"), std::string::npos) << lines[0];
    // Takes out the sink that points to the local `lines` before that goes out of scope.
    SetLogSink(nullptr);
}

}  // namespace
