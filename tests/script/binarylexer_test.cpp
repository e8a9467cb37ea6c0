// Tests of CBinaryLexer: the record layout of every value kind, look-ahead and damaged streams.
#include "brennagardlib/script/binarylexer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "brennagardlib/core/buffereddiscfile.h"
#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/discfile.h"
#include "brennagardlib/core/memoryfile.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/tokenregistry.h"
#include "brennagardlib/script/writer.h"
#include "tests/support/plainfile.h"
#include "tests/support/recordinglogsink.h"

namespace {

struct SLexed {
    int m_type;
    std::string m_text;
    bool operator==(const SLexed& other) const { return m_type == other.m_type && m_text == other.m_text; }
};

std::ostream& operator<<(std::ostream& out, const SLexed& token) {
    return out << "(" << token.m_type << ", \"" << token.m_text << "\")";
}

CMemoryFile* MakeFile(const std::vector<uint8_t>& bytes) {
    return new CMemoryFile(new CByteBuffer(bytes), false, CFile::MODE_BINARY, true);
}

std::vector<SLexed> LexAll(CLexer& lexer) {
    std::vector<SLexed> tokens;
    while (lexer.NextToken()) {
        tokens.push_back(
            {lexer.GetToken().GetType(),
             std::string(lexer.GetToken().GetText(), static_cast<size_t>(lexer.GetToken().GetLength()))});
    }
    // The end stays the end.
    EXPECT_FALSE(lexer.NextToken());
    return tokens;
}

std::vector<SLexed> Lex(const std::vector<uint8_t>& bytes) {
    CBinaryLexer lexer(MakeFile(bytes), true);
    return LexAll(lexer);
}

const SLexed EQ{TOKEN_EQUALS, "="};

class BinaryLexerTest : public ::testing::Test {
protected:
    void SetUp() override { CTokenRegistry::EnsureBuilt(); }
};

TEST_F(BinaryLexerTest, RecordTable) {
    struct SCase {
        const char* m_name;
        std::vector<uint8_t> m_bytes;
        std::vector<SLexed> m_tokens;
    };
    const std::vector<SCase> cases = {
        {"size = 12",
         {0x2E, 0x00, 0x01, 0x00, 0x0C, 0x00, 0x0C, 0x00, 0x00, 0x00},
         {{TOKEN_SIZE, "size"}, EQ, {TOKEN_INT, "12"}}},
        {"key = { \"ab\" }",
         {0x2E, 0x00, 0x01, 0x00, 0x03, 0x00, 0x0F, 0x00, 0x02, 0x00, 0x61, 0x62, 0x04, 0x00},
         {{TOKEN_SIZE, "size"}, EQ, {TOKEN_OPEN_BRACE, "{"}, {TOKEN_STRING, "ab"}, {TOKEN_CLOSE_BRACE, "}"}}},
        {"decimal 1.5", {0x0D, 0x00, 0x00, 0x00, 0xC0, 0x3F}, {{TOKEN_DECIMAL, "1.500"}}},
        {"unsigned 4000000000", {0x14, 0x00, 0x00, 0x28, 0x6B, 0xEE}, {{TOKEN_INT, "4000000000"}}},
        {"int -1", {0x0C, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}, {{TOKEN_INT, "-1"}}},
        {"int min", {0x0C, 0x00, 0x00, 0x00, 0x00, 0x80}, {{TOKEN_INT, "-2147483648"}}},
        {"yes no", {0x0E, 0x00, 0x01, 0x0E, 0x00, 0x00}, {{TOKEN_BOOL, "yes"}, {TOKEN_BOOL, "no"}}},
        {"empty string", {0x0F, 0x00, 0x00, 0x00}, {{TOKEN_STRING, ""}}},
        {"long_float -1",
         {0x8F, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
         {{TOKEN_FIXED_POINT64, "-1"}}},
        {"long_float min",
         {0x8F, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80},
         {{TOKEN_FIXED_POINT64, "-9223372036854775808"}}},
        {"keyword yes", {0x28, 0x02}, {{TOKEN_YES, "yes"}}},
        {"punctuation", {0x05, 0x00, 0x06, 0x00, 0x08, 0x00}, {{5, "("}, {6, ")"}, {8, ","}}},
        {"empty data", {}, {}},
        // Damaged streams.
        {"boolean byte 2", {0x0E, 0x00, 0x02}, {{TOKEN_BOOL, "yes"}}},
        {"one stray byte", {0x2E}, {}},
        {"keyword then a stray byte", {0x2E, 0x00, 0x01}, {{TOKEN_SIZE, "size"}}},
        {"id past the table", {0xFF, 0xFF, 0x2E, 0x00}, {{0xFFFF, ""}, {TOKEN_SIZE, "size"}}},
        // A payload cut short gives the value 0 and ends the stream: its bytes are not read as records.
        {"int cut short", {0x0C, 0x00, 0x2E, 0x00, 0x01}, {{TOKEN_INT, "0"}}},
        {"unsigned cut short", {0x14, 0x00, 0x2E}, {{TOKEN_INT, "0"}}},
        {"decimal cut short", {0x0D, 0x00, 0x2E, 0x00}, {{TOKEN_DECIMAL, "0.000"}}},
        {"boolean cut short", {0x0E, 0x00}, {{TOKEN_BOOL, "no"}}},
        {"long_float cut short", {0x8F, 0x01, 0x2E, 0x00, 0x2E, 0x00}, {{TOKEN_FIXED_POINT64, "0"}}},
        {"string length cut short", {0x0F, 0x00, 0x05}, {{TOKEN_STRING, ""}}},
        {"string text cut short",
         {0x0F, 0x00, 0x05, 0x00, 0x61, 0x62, 0x2E, 0x00},
         {{TOKEN_STRING, std::string("ab.\0", 4)}}},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(Lex(c.m_bytes), c.m_tokens) << c.m_name;
        // The same through a file with block reads only.
        CBinaryLexer plain(
            new CPlainFile(std::string(c.m_bytes.begin(), c.m_bytes.end()), CFile::MODE_BINARY), true);
        EXPECT_EQ(LexAll(plain), c.m_tokens) << c.m_name << " (plain file)";
    }
}

TEST_F(BinaryLexerTest, KeywordTextComesFromTheRegistry) {
    const int id = CTokenRegistry::GetTokenId("BinaryLexer_Dynamic_Word");
    const std::vector<uint8_t> bytes = {static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8), 0x2E, 0x00};
    EXPECT_EQ(Lex(bytes), (std::vector<SLexed>{{id, "BinaryLexer_Dynamic_Word"}, {TOKEN_SIZE, "size"}}));
}

TEST_F(BinaryLexerTest, EveryStaticIdReadsWithTheRegistryText) {
    // Keywords and punctuation are decoded from a table of their own: it must agree with the registry
    // for every id, the short texts, those of 32 and more characters and the ids without text alike.
    std::vector<uint8_t> bytes;
    std::vector<SLexed> expected;
    for (int id = 0; id < TOKEN_FIRST_DYNAMIC; ++id) {
        if (id == TOKEN_INT || id == TOKEN_DECIMAL || id == TOKEN_BOOL || id == TOKEN_STRING ||
            id == TOKEN_UNSIGNED || id == TOKEN_FIXED_POINT64) {
            continue;
        }
        bytes.push_back(static_cast<uint8_t>(id));
        bytes.push_back(static_cast<uint8_t>(id >> 8));
        expected.push_back({id, CTokenRegistry::GetTokenText(id)});
    }
    EXPECT_EQ(Lex(bytes), expected);
    CBinaryLexer plain(new CPlainFile(std::string(bytes.begin(), bytes.end()), CFile::MODE_BINARY), true);
    EXPECT_EQ(LexAll(plain), expected);
    EXPECT_EQ(CTokenRegistry::GetTokenText(TOKEN_ADD_CHARACTER_MESSAGE_INTEREST_COMMAND),
              "add_character_message_interest_command");
}

TEST_F(BinaryLexerTest, IntegerTextIsTheDecimalValue) {
    // Integers are formatted in a word of eight digits, and through another path from 10^8 on: every
    // digit count, both sides of each power of ten, both signs and the extremes, signed and unsigned.
    std::vector<int64_t> values = {0, 1, -1, INT32_MIN, INT32_MAX, int64_t{UINT32_MAX}, 4000000000};
    for (int64_t power = 1; power <= 1000000000; power *= 10) {
        for (int64_t value : {power - 1, power, power + 1}) {
            values.push_back(value);
            values.push_back(-value);
        }
    }
    uint32_t state = 99;
    for (int i = 0; i < 20000; ++i) {
        state = state * 1664525u + 1013904223u;
        values.push_back(static_cast<int32_t>(state) >> (i % 31));
    }
    std::vector<uint8_t> bytes;
    std::vector<SLexed> expected;
    for (int64_t value : values) {
        // Signed records for what fits 32 signed bits, unsigned records for what fits 32 unsigned bits.
        for (const uint8_t id : {uint8_t{TOKEN_INT}, uint8_t{TOKEN_UNSIGNED}}) {
            const bool fits = id == TOKEN_INT ? value >= INT32_MIN && value <= INT32_MAX
                                              : value >= 0 && value <= int64_t{UINT32_MAX};
            if (!fits) continue;
            const uint32_t bits = static_cast<uint32_t>(value);
            bytes.insert(bytes.end(), {id, 0x00, static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
                                       static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)});
            expected.push_back({TOKEN_INT, std::to_string(value)});
        }
    }
    EXPECT_EQ(Lex(bytes), expected);
    CBinaryLexer plain(new CPlainFile(std::string(bytes.begin(), bytes.end()), CFile::MODE_BINARY), true);
    EXPECT_EQ(LexAll(plain), expected);
}

TEST_F(BinaryLexerTest, DecimalTextIsThatOfPrintf) {
    // Decimal records are formatted without printf; the text must be printf's "%.3f" for every float:
    // ties, negative values that round to zero, the largest values, infinities and NaN.
    std::vector<float> values = {0.0f,          -0.0f,    0.0005f,   0.0015f,    0.0025f,
                                 -0.0005f,      -0.0004f, 1.5f,      0.1234f,    16777.216f,
                                 16777216.0f,   1.0e12f,  9.99e11f,  1.0e13f,    -1.0e12f,
                                 3.4028235e38f, 1.0e-45f, -1.0e-45f, 1023.9995f, 2.0005f};
    values.push_back(std::numeric_limits<float>::infinity());
    values.push_back(-std::numeric_limits<float>::infinity());
    values.push_back(std::numeric_limits<float>::quiet_NaN());
    uint32_t state = 12345;
    for (int i = 0; i < 200000; ++i) {
        state = state * 1664525u + 1013904223u;
        float value;
        uint32_t bits = state;
        // Half of them of a moderate size, where the digits matter most.
        if (i % 2 == 0) bits = (bits & 0x807FFFFFu) | ((0x70u + (bits >> 24) % 0x1Eu) << 23);
        std::memcpy(&value, &bits, sizeof(value));
        values.push_back(value);
        // Exact ties of the third decimal.
        values.push_back(static_cast<float>(state % 100000) / 8.0f + 0.0005f * static_cast<float>(i % 3));
    }
    std::vector<uint8_t> bytes;
    for (float value : values) {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof(bits));
        bytes.insert(bytes.end(), {0x0D, 0x00, static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
                                   static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)});
    }
    const std::vector<SLexed> tokens = Lex(bytes);
    ASSERT_EQ(tokens.size(), values.size());
    int failures = 0;
    for (size_t i = 0; i < values.size() && failures < 10; ++i) {
        char text[400];
        std::snprintf(text, sizeof(text), "%.3f", static_cast<double>(values[i]));
        const SLexed expected{TOKEN_DECIMAL, std::string(text).substr(0, 255)};
        if (!(tokens[i] == expected)) {
            ++failures;
            ADD_FAILURE() << "value " << values[i] << ": " << tokens[i] << " instead of " << expected;
        }
    }
}

TEST_F(BinaryLexerTest, OverlongStringRecordIsCutAndItsRestDropped) {
    std::vector<std::string> lines;
    SetLogSink(new CRecordingLogSink(&lines));
    std::vector<uint8_t> bytes = {0x0F, 0x00, 0x2C, 0x01};  // length 300
    for (int i = 0; i < 300; ++i) bytes.push_back(static_cast<uint8_t>(i < 255 ? 'a' : 0x2E));
    bytes.insert(bytes.end(), {0x2E, 0x00});
    const std::vector<SLexed> tokens = Lex(bytes);
    SetLogSink(nullptr);
    EXPECT_EQ(tokens, (std::vector<SLexed>{{TOKEN_STRING, std::string(255, 'a')}, {TOKEN_SIZE, "size"}}));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("300 bytes"), std::string::npos) << lines[0];

    // A length of 65535 with too few bytes: the bytes that are there, then the end.
    std::vector<uint8_t> cut = {0x0F, 0x00, 0xFF, 0xFF};
    for (int i = 0; i < 1000; ++i) cut.push_back('b');
    EXPECT_EQ(Lex(cut), (std::vector<SLexed>{{TOKEN_STRING, std::string(255, 'b')}}));
}

TEST_F(BinaryLexerTest, BufferedDiscFileIsRefused) {
    // Its block reads do nothing: reading records from it would never end.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("brennagard_binarylexer_buffered_" +
         std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "records.bin").string();
    {
        std::ofstream out(path, std::ios::binary);
        out.write("\x2E\x00\x01\x00", 4);
    }
    std::vector<std::string> lines;
    SetLogSink(new CRecordingLogSink(&lines));
    {
        CBinaryLexer lexer(new CBufferedDiscFile(path, CFile::MODE_BINARY, false, ""), true);
        EXPECT_FALSE(lexer.NextToken());
    }
    SetLogSink(nullptr);
    EXPECT_EQ(lines.size(), 1u);
    std::filesystem::remove_all(dir);
}

TEST_F(BinaryLexerTest, HeldBackRecordIsDeliveredAgain) {
    CBinaryLexer lexer(MakeFile({0x2E, 0x00, 0x0C, 0x00, 0x07, 0x00, 0x00, 0x00}), true);
    EXPECT_TRUE(lexer.IsBinary());
    ASSERT_TRUE(lexer.NextToken());
    lexer.HoldBack(true);
    ASSERT_TRUE(lexer.NextToken());
    EXPECT_EQ(lexer.GetToken().GetType(), TOKEN_SIZE);
    ASSERT_TRUE(lexer.NextToken());
    EXPECT_STREQ(lexer.GetToken().GetText(), "7");
    EXPECT_FALSE(lexer.NextToken());
    lexer.HoldBack(false);
    EXPECT_FALSE(lexer.NextToken());
    EXPECT_FALSE(lexer.NextToken());
}

// The binary form of the records of rows first..last-1: 16 records a row, of every value kind (a
// string of up to 299 characters, integer, unsigned, bool, float, 64-bit fixed point).
CByteBuffer MixedRecords(int first, int last) {
    CByteBuffer data;
    // The writer and its file are closed before the bytes are handed out.
    {
        CMemoryFile file(&data, true, CFile::MODE_BINARY, false);
        CWriter writer(&file, false);
        for (int i = first; i < last; ++i) {
            writer.WriteString(TOKEN_NAME,
                               std::string(static_cast<size_t>(i % 300), static_cast<char>('a' + i % 26)));
            writer.WriteInt(TOKEN_SIZE, i * 7919 - 100000);
            writer.WriteUnsigned(TOKEN_SIZE, 4000000000u - static_cast<unsigned>(i));
            writer.WriteBool(TOKEN_YES, i % 3 == 0);
            writer.WriteFloat(TOKEN_SIZE, static_cast<float>(i) / 8.0f);
            writer.WriteToken(CToken(TOKEN_FIXED_POINT64, std::to_string(int64_t{i} * -1234567891)));
        }
    }
    return data;
}

TEST_F(BinaryLexerTest, MemoryAndDiscFilesGiveTheSameRecords) {
    // Enough records of every kind to cross many of the memory path's read-ahead blocks; the disc file
    // is read record by record.
    const CByteBuffer data = MixedRecords(0, 3000);
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("brennagard_binarylexer_" +
         std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "records.bin").string();
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data.GetData()),
                  static_cast<std::streamsize>(data.GetSize()));
    }
    const std::vector<SLexed> memory = Lex(data.GetBytes());
    CBinaryLexer disc(new CDiscFile(path, CFile::MODE_BINARY, false, ""), true);
    EXPECT_EQ(LexAll(disc), memory);
    // A file with block reads only, read record by record.
    CBinaryLexer plain(
        new CPlainFile(std::string(data.GetBytes().begin(), data.GetBytes().end()), CFile::MODE_BINARY),
        true);
    EXPECT_EQ(LexAll(plain), memory);
    ASSERT_EQ(memory.size(), 3000u * 16u);
    EXPECT_EQ(memory[2 + 16 * 299].m_text, std::string(255, 'n'));
    EXPECT_EQ(memory[5 + 16 * 2999].m_text, std::to_string(2999 * 7919 - 100000));
    EXPECT_EQ(memory[15 + 16 * 2999].m_text, std::to_string(int64_t{2999} * -1234567891));
    std::filesystem::remove_all(dir);

    // Every prefix of the data ends cleanly: whole records as they were, at most one cut record.
    const size_t recordsOf295 = 16u * 295u;
    const std::vector<SLexed> tail(memory.begin() + static_cast<std::ptrdiff_t>(recordsOf295),
                                   memory.begin() + static_cast<std::ptrdiff_t>(recordsOf295 + 16u * 6u));
    const CByteBuffer small = MixedRecords(295, 301);
    ASSERT_EQ(Lex(small.GetBytes()), tail);
    for (size_t cut = 0; cut < small.GetSize(); ++cut) {
        const std::vector<uint8_t> prefix(small.GetBytes().begin(),
                                          small.GetBytes().begin() + static_cast<std::ptrdiff_t>(cut));
        const std::vector<SLexed> tokens = Lex(prefix);
        ASSERT_LE(tokens.size(), tail.size()) << cut;
        for (size_t i = 0; i + 1 < tokens.size(); ++i) ASSERT_EQ(tokens[i], tail[i]) << cut;
        if (!tokens.empty()) {
            ASSERT_EQ(tokens.back().m_type, tail[tokens.size() - 1].m_type) << cut;
            ASSERT_LE(tokens.back().m_text.size(), 255u);
        }
    }
}

TEST_F(BinaryLexerTest, IntegerRecordsReadWithoutTheirText) {
    // Integer records keep their number and build the text only when it is read: the value readers'
    // conversions, copies that outlive the lexer's token, and the records after an integer whose text
    // was never built must all come out as they would from the text.
    const int dynamicId = CTokenRegistry::GetTokenId("BinaryLexer_After_Integer");
    const std::vector<uint8_t> bytes = {
        0x0C,
        0x00,
        0xD2,
        0x04,
        0x00,
        0x00,  // int 1234
        0x2E,
        0x00,  // size
        0x14,
        0x00,
        0x00,
        0x28,
        0x6B,
        0xEE,  // unsigned 4000000000
        0x0F,
        0x00,
        0x02,
        0x00,
        0x61,
        0x62,  // "ab"
        0x0C,
        0x00,
        0xFF,
        0xFF,
        0xFF,
        0xFF,  // int -1
        0x0D,
        0x00,
        0x00,
        0x00,
        0xC0,
        0x3F,  // decimal 1.5
        0x0C,
        0x00,
        0x00,
        0x00,
        0x00,
        0x80,  // int min
        0x0E,
        0x00,
        0x01,  // yes
        0x14,
        0x00,
        0x07,
        0x00,
        0x00,
        0x00,  // unsigned 7
        static_cast<uint8_t>(dynamicId),
        static_cast<uint8_t>(dynamicId >> 8),
        0x0C,
        0x00,
        0x08,
        0x00,
        0x00,
        0x00,  // int 8, the last record
    };
    const std::vector<SLexed> expected = {
        {TOKEN_INT, "1234"},        {TOKEN_SIZE, "size"},
        {TOKEN_INT, "4000000000"},  {TOKEN_STRING, "ab"},
        {TOKEN_INT, "-1"},          {TOKEN_DECIMAL, "1.500"},
        {TOKEN_INT, "-2147483648"}, {TOKEN_BOOL, "yes"},
        {TOKEN_INT, "7"},           {dynamicId, "BinaryLexer_After_Integer"},
        {TOKEN_INT, "8"},
    };
    for (int pass = 0; pass < 2; ++pass) {
        CLexer* lexer =
            pass == 0
                ? static_cast<CLexer*>(new CBinaryLexer(MakeFile(bytes), true))
                : new CBinaryLexer(
                      new CPlainFile(std::string(bytes.begin(), bytes.end()), CFile::MODE_BINARY), true);
        std::vector<CToken> copies;
        while (lexer->NextToken()) {
            const CToken& token = lexer->GetToken();
            copies.push_back(token);
            if (token.Is(TOKEN_INT)) {
                // Only conversions here: the text is left to the copy.
                const CToken reference(TOKEN_INT, expected[copies.size() - 1].m_text);
                int i = 0;
                int ri = 0;
                unsigned int u = 0;
                unsigned int ru = 0;
                uint16_t s = 0;
                uint16_t rs = 0;
                EXPECT_EQ(token.GetInt(), reference.GetInt()) << reference.GetText();
                EXPECT_TRUE(token.ToInt(i) && reference.ToInt(ri));
                EXPECT_EQ(i, ri) << reference.GetText();
                EXPECT_TRUE(token.ToUnsigned(u) && reference.ToUnsigned(ru));
                EXPECT_EQ(u, ru) << reference.GetText();
                EXPECT_TRUE(token.ToUShort(s) && reference.ToUShort(rs));
                EXPECT_EQ(s, rs) << reference.GetText();
            }
        }
        delete lexer;
        ASSERT_EQ(copies.size(), expected.size()) << pass;
        for (size_t i = 0; i < copies.size(); ++i) {
            EXPECT_EQ((SLexed{copies[i].GetType(),
                              std::string(copies[i].GetText(), static_cast<size_t>(copies[i].GetLength()))}),
                      expected[i])
                << pass;
        }
    }
}

}  // namespace
