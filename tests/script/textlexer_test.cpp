// Tests of CTextLexer: character classes, word classification, comments, quoted strings, look-ahead,
// over-long input and reading through the buffered disc file.
#include "brennagardlib/script/textlexer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "brennagardlib/core/buffereddiscfile.h"
#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/discfile.h"
#include "brennagardlib/core/exception.h"
#include "brennagardlib/core/memoryfile.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/tokenregistry.h"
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

CMemoryFile* MakeFile(const std::string& text) {
    CByteBuffer* buffer = new CByteBuffer();
    buffer->Append(text.data(), text.size());
    return new CMemoryFile(buffer, false, CFile::MODE_TEXT, true);
}

// Every token of the lexer; with `lines`, the line number after each token too.
std::vector<SLexed> LexAll(CLexer& lexer, std::vector<int>* lines = nullptr) {
    std::vector<SLexed> tokens;
    while (lexer.NextToken()) {
        tokens.push_back(
            {lexer.GetToken().GetType(),
             std::string(lexer.GetToken().GetText(), static_cast<size_t>(lexer.GetToken().GetLength()))});
        if (lines) lines->push_back(lexer.GetLineNumber());
    }
    if (lines) lines->push_back(lexer.GetLineNumber());
    return tokens;
}

std::vector<SLexed> Lex(const std::string& text) {
    CTextLexer lexer(MakeFile(text), true);
    return LexAll(lexer);
}

std::filesystem::path MakeTempDir(const std::string& name) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("brennagard_textlexer_" + name + "_" +
         std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(dir);
    return dir;
}

const SLexed EQ{TOKEN_EQUALS, "="};

// Words used as plain strings must not be keywords.
class TextLexerTest : public ::testing::Test {
protected:
    void SetUp() override {
        CTokenRegistry::EnsureBuilt();
        for (const char* word : {"qa", "qb", "qc", "a3x", "zzword"}) {
            ASSERT_EQ(CTokenRegistry::Find(word), 0) << word;
        }
    }
};

TEST_F(TextLexerTest, TokenTable) {
    struct SCase {
        const char* m_input;
        std::vector<SLexed> m_tokens;
    };
    const SLexed size{TOKEN_SIZE, "size"};
    const std::vector<SCase> cases = {
        {"size=12", {size, EQ, {TOKEN_INT, "12"}}},
        {"  size   =\t12  \n", {size, EQ, {TOKEN_INT, "12"}}},
        {"qa=qb{qc}",
         {{TOKEN_STRING, "qa"},
          EQ,
          {TOKEN_STRING, "qb"},
          {TOKEN_OPEN_BRACE, "{"},
          {TOKEN_STRING, "qc"},
          {TOKEN_CLOSE_BRACE, "}"}}},
        {"Size", {{TOKEN_SIZE, "Size"}}},
        {"YES no", {{TOKEN_YES, "YES"}, {TOKEN_NO, "no"}}},
        {"-3 0.5 .5 1444.11.11 3a -abc -",
         {{TOKEN_INT, "-3"},
          {TOKEN_INT, "0.5"},
          {TOKEN_INT, ".5"},
          {TOKEN_INT, "1444.11.11"},
          {TOKEN_INT, "3a"},
          {TOKEN_INT, "-abc"},
          {TOKEN_INT, "-"}}},
        {"a3x +5 x.y/z:w[1]|~",
         {{TOKEN_STRING, "a3x"}, {TOKEN_STRING, "+5"}, {TOKEN_STRING, "x.y/z:w[1]|~"}}},
        {"\"a b # = { c ; !\"", {{TOKEN_STRING, "a b # = { c ; !"}}},
        {"\"two\nlines\"qa", {{TOKEN_STRING, "two\nlines"}, {TOKEN_STRING, "qa"}}},
        {"\"\"", {{TOKEN_STRING, ""}}},
        {"qa\"qb\"", {{TOKEN_STRING, "qa"}, {TOKEN_STRING, "qb"}}},
        {"# comment = { \"\nsize", {size}},
        {"qa;rest = of line\nqb!x\nqc#y", {{TOKEN_STRING, "qa"}, {TOKEN_STRING, "qb"}, {TOKEN_STRING, "qc"}}},
        {"(qa,qb)",
         {{TOKEN_OPEN_PAREN, "("},
          {TOKEN_STRING, "qa"},
          {TOKEN_COMMA, ","},
          {TOKEN_STRING, "qb"},
          {TOKEN_CLOSE_PAREN, ")"}}},
        {"size=1\r\nqa=2\r\n", {size, EQ, {TOKEN_INT, "1"}, {TOKEN_STRING, "qa"}, EQ, {TOKEN_INT, "2"}}},
        // Bytes from 128 up are word characters, 0xFF among them (it is not the end of the input).
        {"\xEF\xBB\xBFsize=1", {{TOKEN_STRING, "\xEF\xBB\xBFsize"}, EQ, {TOKEN_INT, "1"}}},
        {"q\xFFq \xE9t\xE9", {{TOKEN_STRING, "q\xFFq"}, {TOKEN_STRING, "\xE9t\xE9"}}},
        // The end of the input cuts a word or a quoted string short: delivered whole.
        {"size", {size}},
        {"\"unterminated", {{TOKEN_STRING, "unterminated"}}},
        {"", {}},
        {" \t\r\n", {}},
        {"#only a comment", {}},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(Lex(c.m_input), c.m_tokens) << "input: " << c.m_input;
    }
}

TEST_F(TextLexerTest, DynamicWordGetsItsId) {
    const int id = CTokenRegistry::GetTokenId("textlexer_dynamic_word");
    ASSERT_GE(id, 1978);
    EXPECT_EQ(Lex("TextLexer_Dynamic_Word=1"),
              (std::vector<SLexed>{{id, "TextLexer_Dynamic_Word"}, EQ, {TOKEN_INT, "1"}}));
}

TEST_F(TextLexerTest, LineNumbersFollowNewlinesAndComments) {
    CTextLexer lexer(MakeFile("qa\n# comment\n\nqb\r\n\"x\ny\"\nqc"), true);
    ASSERT_TRUE(lexer.NextToken());
    EXPECT_EQ(lexer.GetLineNumber(), 1);
    ASSERT_TRUE(lexer.NextToken());
    EXPECT_STREQ(lexer.GetToken().GetText(), "qb");
    EXPECT_EQ(lexer.GetLineNumber(), 4);
    ASSERT_TRUE(lexer.NextToken());
    ASSERT_TRUE(lexer.NextToken());
    EXPECT_STREQ(lexer.GetToken().GetText(), "qc");
    EXPECT_EQ(lexer.GetLineNumber(), 7);
}

TEST_F(TextLexerTest, EndIsReportedAgainAndAgain) {
    CTextLexer lexer(MakeFile("qa"), true);
    EXPECT_TRUE(lexer.NextToken());
    EXPECT_FALSE(lexer.NextToken());
    EXPECT_FALSE(lexer.NextToken());
    EXPECT_FALSE(lexer.GetLastResult());
}

TEST_F(TextLexerTest, HeldBackTokenIsDeliveredAgain) {
    CTextLexer lexer(MakeFile("qa qb"), true);
    EXPECT_FALSE(lexer.IsBinary());
    ASSERT_TRUE(lexer.NextToken());
    lexer.HoldBack(true);
    EXPECT_TRUE(lexer.IsHeldBack());
    EXPECT_TRUE(lexer.NextToken());
    EXPECT_FALSE(lexer.IsHeldBack());
    EXPECT_STREQ(lexer.GetToken().GetText(), "qa");
    ASSERT_TRUE(lexer.NextToken());
    EXPECT_STREQ(lexer.GetToken().GetText(), "qb");
    // A look-ahead at the end holds back the false result.
    EXPECT_FALSE(lexer.NextToken());
    lexer.GetToken().SetType(TOKEN_EOF);
    lexer.HoldBack(false);
    EXPECT_FALSE(lexer.NextToken());
    EXPECT_EQ(lexer.GetToken().GetType(), TOKEN_EOF);
}

TEST_F(TextLexerTest, OverlongWordAndStringAreCutAndTheRestDropped) {
    std::vector<std::string> lines;
    SetLogSink(new CRecordingLogSink(&lines));
    const std::string longWord(300, 'w');
    const std::string longString(1000, 's');
    const std::vector<SLexed> tokens = Lex(longWord + "=12\n" + longWord + " size=\"" + longString +
                                           "\" qa=1 " + std::string(255, 'k') + "\n");
    SetLogSink(nullptr);
    const std::vector<SLexed> expected = {
        {TOKEN_STRING, std::string(255, 'w')},
        EQ,
        {TOKEN_INT, "12"},
        {TOKEN_STRING, std::string(255, 'w')},
        {TOKEN_SIZE, "size"},
        EQ,
        {TOKEN_STRING, std::string(255, 's')},
        {TOKEN_STRING, "qa"},
        EQ,
        {TOKEN_INT, "1"},
        {TOKEN_STRING, std::string(255, 'k')},
    };
    EXPECT_EQ(tokens, expected);
    // One line per cut token (not for the word of exactly 255 characters).
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("300 characters"), std::string::npos) << lines[0];
    EXPECT_NE(lines[2].find("quoted string of 1000 characters"), std::string::npos) << lines[2];
    EXPECT_NE(lines[2].find("near line: 2"), std::string::npos) << lines[2];
}

TEST_F(TextLexerTest, BufferedDiscFileGivesTheSameTokensAsMemory) {
    // Long enough to cross several of the buffered file's blocks, with tokens across block edges.
    std::string text;
    for (int i = 0; i < 3000; ++i) {
        text += "size=" + std::to_string(i) + " qa={ \"quoted " + std::to_string(i) + "\" 1444.11.11 }# c\n";
    }
    const std::filesystem::path dir = MakeTempDir("buffered");
    const std::string path = (dir / "script.txt").string();
    {
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
    CTextLexer fromPath(path);
    EXPECT_EQ(fromPath.GetFileName(), path);
    std::vector<int> discLines;
    const std::vector<SLexed> disc = LexAll(fromPath, &discLines);
    // The memory file is read a block at a time, and the lexer counts its lines itself: they must be
    // the lines the file would count, at every token.
    CTextLexer fromMemory(MakeFile(text), true);
    std::vector<int> memoryLines;
    const std::vector<SLexed> memory = LexAll(fromMemory, &memoryLines);
    EXPECT_EQ(disc.size(), 3000u * 9u);
    EXPECT_EQ(disc, memory);
    EXPECT_EQ(discLines, memoryLines);
    EXPECT_EQ(discLines[9], 2);
    EXPECT_EQ(fromPath.GetLineNumber(), 3001);
    EXPECT_EQ(fromMemory.GetLineNumber(), 3001);

    // The same through a buffered file handed to the other constructor, a disc file (read a block at a
    // time) and a file that only hands out characters.
    CTextLexer fromFile(new CBufferedDiscFile(path, CFile::MODE_TEXT, false, ""), true);
    EXPECT_EQ(LexAll(fromFile), memory);
    CTextLexer fromDiscFile(new CDiscFile(path, CFile::MODE_TEXT, false, ""), true);
    std::vector<int> discFileLines;
    EXPECT_EQ(LexAll(fromDiscFile, &discFileLines), memory);
    EXPECT_EQ(discFileLines, discLines);
    CTextLexer fromPlain(new CPlainFile(text), true);
    std::vector<int> plainLines;
    EXPECT_EQ(LexAll(fromPlain, &plainLines), memory);
    EXPECT_EQ(plainLines, discLines);
    std::filesystem::remove_all(dir);
}

TEST_F(TextLexerTest, MissingFileOrFolderRaisesFileException) {
    // A folder opens for reading here and tells an absurd size: it is no file either.
    const std::filesystem::path dir = MakeTempDir("missing");
    for (const std::string& path : {(dir / "no_such_file.txt").string(), dir.string()}) {
        try {
            CTextLexer lexer(path);
            ADD_FAILURE() << "no exception for " << path;
        } catch (const CFileException& e) {
            EXPECT_EQ(e.GetDescriptionText(), "Could not open file: " + path);
        }
        STextFile file;
        EXPECT_FALSE(CTextLexer::ReadWholeFile(path, file)) << path;
    }
    std::filesystem::remove_all(dir);
}

TEST_F(TextLexerTest, ReadsFromTheFilesCurrentPosition) {
    CMemoryFile* file = MakeFile("qa qb");
    ASSERT_EQ(file->ReadChar(), 'q');
    ASSERT_EQ(file->ReadChar(), 'a');
    CTextLexer lexer(file, true);
    EXPECT_EQ(LexAll(lexer), (std::vector<SLexed>{{TOKEN_STRING, "qb"}}));

    // A character the file holds back is read first, and the file's line counter is taken over.
    CMemoryFile* given = MakeFile("\n\nqa\nsize");
    ASSERT_EQ(given->ReadChar(), '\n');
    ASSERT_EQ(given->ReadChar(), '\n');
    given->UnreadChar();
    EXPECT_EQ(given->GetLine(), 1);
    CTextLexer second(given, true);
    std::vector<int> lines;
    EXPECT_EQ(LexAll(second, &lines), (std::vector<SLexed>{{TOKEN_STRING, "qa"}, {TOKEN_SIZE, "size"}}));
    EXPECT_EQ(lines, (std::vector<int>{3, 4, 4}));
}

TEST_F(TextLexerTest, LineNumbersMatchTheFilesCountOnEveryPath) {
    // The line after each token, as a file counts it while the lexer reads character by character,
    // and as the lexer counts it over a memory file's read-ahead block.
    const std::string text = "qa\nqb #c\n\"x\ny\" qc\n\nqd=1\r\n{\n}\n\nqe";
    const std::filesystem::path dir = MakeTempDir("lines");
    const std::string path = (dir / "lines.txt").string();
    {
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
    CTextLexer fromPath(path);
    CTextLexer fromMemory(MakeFile(text), true);
    CTextLexer fromDiscFile(new CDiscFile(path, CFile::MODE_TEXT, false, ""), true);
    std::vector<int> discLines;
    std::vector<int> memoryLines;
    std::vector<int> discFileLines;
    const std::vector<SLexed> tokens = LexAll(fromPath, &discLines);
    EXPECT_EQ(LexAll(fromMemory, &memoryLines), tokens);
    EXPECT_EQ(LexAll(fromDiscFile, &discFileLines), tokens);
    EXPECT_EQ(discLines, (std::vector<int>{1, 2, 4, 4, 6, 6, 6, 7, 8, 10, 10}));
    EXPECT_EQ(memoryLines, discLines);
    EXPECT_EQ(discFileLines, discLines);
    std::filesystem::remove_all(dir);
}

// A file read whole is lexed in place: at the edges of the text (a word, a comment or a quoted string
// that the end of the file cuts) and for the words and strings cut to length, it must give the tokens,
// the lines and the log lines of the same text read a block at a time from memory.
TEST_F(TextLexerTest, AFileReadWholeLexesAsTheSameTextInMemory) {
    const std::string longWord(300, 'w');
    const std::string longString(600, 's');
    const std::vector<std::string> texts = {
        "",
        "qa",
        "qa=1 # a comment at the end",
        "qa=\"cut\nshort",
        "\n\n" + longWord + "\nqa=" + longWord + "}\n\"" + longString + "\"\r\n" + longWord,
        "qa={qb=\"" + longString + "\n\n\"}qc\n\n\"" + longString,
        "\t{ }\r\n; x\n!y\nqa=-12.5 qb=1444.1.1\n",
        // Bytes with the high bit set beside the newlines (0x8A is a newline's byte plus 0x80).
        "qa=\"\x8a\xca\n\" qb=\xff\xfe\n\n\x0b\x8a\x8aqc\x8a\n" + std::string(40, '\x8a') + "\nqd\n",
    };
    const std::filesystem::path dir = MakeTempDir("whole");
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(i);
        const std::string path = (dir / "whole.txt").string();
        std::ofstream(path, std::ios::binary) << texts[i];
        STextFile file;
        ASSERT_TRUE(CTextLexer::ReadWholeFile(path, file));
        std::vector<std::string> wholeLog;
        std::vector<std::string> memoryLog;
        std::vector<int> wholeLines;
        std::vector<int> memoryLines;
        SetLogSink(new CRecordingLogSink(&wholeLog));
        CTextLexer whole(std::move(file));
        const std::vector<SLexed> wholeTokens = LexAll(whole, &wholeLines);
        SetLogSink(new CRecordingLogSink(&memoryLog));
        CTextLexer memory(MakeFile(texts[i]), true);
        const std::vector<SLexed> memoryTokens = LexAll(memory, &memoryLines);
        SetLogSink(nullptr);
        EXPECT_EQ(wholeTokens, memoryTokens);
        EXPECT_EQ(wholeLines, memoryLines);
        ASSERT_EQ(wholeLog.size(), memoryLog.size());
        for (size_t line = 0; line < wholeLog.size(); ++line) {
            // The memory file has no name; the rest of the line is the same.
            const size_t near = memoryLog[line].find("near line");
            ASSERT_NE(near, std::string::npos) << memoryLog[line];
            EXPECT_NE(wholeLog[line].find(path), std::string::npos) << wholeLog[line];
            EXPECT_EQ(wholeLog[line].substr(wholeLog[line].find("near line")), memoryLog[line].substr(near));
        }
    }
    std::filesystem::remove_all(dir);
}

// A text held whole as the lexer of a save takes it.
STextFile WholeText(const std::string& text) {
    STextFile file;
    file.m_path = "whole.txt";
    file.m_bytes.reset(new unsigned char[text.size()]);
    std::copy(text.begin(), text.end(), file.m_bytes.get());
    file.m_size = text.size();
    return file;
}

// The lexer of a text held whole keeps the keywords it met under their bytes: words that share their
// first eight bytes or differ only in letter case, of every length up to and past sixteen, and words near
// the end of the text, are typed as the lexer of a memory file types them, however often they come.
TEST_F(TextLexerTest, AWholeTextTypesRepeatedWordsAsTheRegistryDoes) {
    std::vector<std::string> words = {"lexcache",    "lexcache_a",       "lexcache_ab",      "lexcache_x1",
                                      "lexcache_x2", "lexcache_abcdefg", "lexcache_abcdefgh"};
    for (const std::string& word : words) ASSERT_GE(CTokenRegistry::GetTokenId(word), 1978) << word;
    // Known keywords of one to sixteen letters, unknown words, numbers and a word with a NUL in it.
    for (const char* word :
         {"a", "id", "yes", "YES", "Yes", "date", "dynasty", "DYNASTY", "qa", "qb", "a3x", "lexcachf",
          "lexcache_y", "LEXCACHE_A", "LexCache_X1", "lexcache_abcdef", "12.5", "-3", "7a"})
        words.push_back(word);
    words.push_back(std::string("qa\0yes", 6));
    std::string text;
    for (int round = 0; round < 3; ++round) {
        for (const std::string& word : words)
            text += word + "=" + words[(text.size() + 3) % words.size()] + " ";
    }
    text += "lexcache_x2 YES";  // within sixteen bytes of the end
    CTextLexer whole(WholeText(text));
    const std::vector<SLexed> wholeTokens = LexAll(whole);
    EXPECT_EQ(wholeTokens, Lex(text));
    EXPECT_GT(wholeTokens.size(), 3 * 2 * words.size());
}

// Inside blocks the outline takes 64 bytes at a time: texts made of braces, quoted strings and comments
// that hold braces, quotes and comment marks, at every length cut short, give the open blocks and the end
// in a string that a scan a byte at a time gives.
TEST_F(TextLexerTest, OutlineOfBlocksCutAnywhereMatchesAByteByByteScan) {
    const char* const pieces[] = {"{",      "}",         "\"a}b{\"", "# } { \" x\n",
                                  "k=1 ",   "\"q;#!\"",  "\n\t\t",   "{ }",
                                  "; \"\n", "x=\"{{\" ", "\"\"",     "abcdefghijklmnopqrstuvwxyz"};
    uint32_t seed = 12345;
    std::string text;
    int32_t statements = 0;
    for (int statement = 0; statement < 40; ++statement) {
        text += "s" + std::to_string(statement) + "={";
        int32_t depth = 1;
        for (int piece = 0; piece < 30; ++piece) {
            seed = seed * 1103515245u + 12345u;
            const std::string chosen = pieces[(seed >> 16) % (sizeof(pieces) / sizeof(pieces[0]))];
            if (chosen == "}" && depth == 1) continue;
            depth += chosen == "{" ? 1 : chosen == "}" ? -1 : 0;
            text += chosen;
        }
        while (depth-- > 0) text += "}";
        text += "\n";
        ++statements;
    }
    ASSERT_GT(text.size(), 2000u);
    // The scan a byte at a time, over the first `length` bytes.
    const auto scan = [&text](size_t length, int32_t& open, bool& inString) {
        open = 0;
        inString = false;
        bool comment = false;
        for (size_t i = 0; i < length; ++i) {
            const char c = text[i];
            if (comment) {
                comment = c != '\n';
            } else if (inString) {
                inString = c != '"';
            } else if (open > 0 && c == '"') {
                inString = true;
            } else if (open > 0 && (c == '#' || c == ';' || c == '!')) {
                comment = true;
            } else if (c == '{') {
                ++open;
            } else if (c == '}' && open > 0) {
                --open;
            }
        }
    };
    for (size_t length = 0; length <= text.size(); ++length) {
        STextOutline outline;
        CTextLexer::ReadOutline(reinterpret_cast<const unsigned char*>(text.data()), length, outline);
        int32_t open = 0;
        bool inString = false;
        scan(length, open, inString);
        ASSERT_EQ(outline.m_openBlocks, open) << "cut at " << length;
        ASSERT_EQ(outline.m_endsInString, inString) << "cut at " << length;
        if (length == text.size()) {
            EXPECT_EQ(static_cast<int32_t>(outline.m_statements.size()), statements);
        }
    }
}

// The lines of a text held whole are counted in blocks only when asked: runs of newlines around the sizes
// where the count changes its step (a block of 16 bytes, 255 blocks added up at once), at every offset
// from the start, give the lines a file counts.
TEST_F(TextLexerTest, AWholeTextCountsLongRunsOfNewlines) {
    for (const size_t newlines : {0u, 1u, 15u, 16u, 17u, 4079u, 4080u, 4081u, 9000u}) {
        for (const size_t offset : {0u, 1u, 7u}) {
            const std::string text = std::string(offset, ' ') + "qa" + std::string(newlines, '\n') + " qb";
            SCOPED_TRACE(std::to_string(newlines) + " newlines after " + std::to_string(offset) + " spaces");
            CTextLexer whole(WholeText(text));
            CTextLexer memory(MakeFile(text), true);
            for (CTextLexer* lexer : {&whole, &memory}) {
                ASSERT_TRUE(lexer->NextToken());
                ASSERT_TRUE(lexer->NextToken());
                EXPECT_STREQ(lexer->GetToken().GetText(), "qb");
                EXPECT_EQ(lexer->GetLineNumber(), static_cast<int>(newlines) + 1);
            }
        }
    }
}

// A word the registry did not know when the lexer first met it takes its id once it became a token.
TEST_F(TextLexerTest, AWholeTextTypesAWordThatBecameATokenByItsNewId) {
    const std::string text = "lexcache_later lexcache_later lexcache_later LEXCACHE_LATER ";
    ASSERT_EQ(CTokenRegistry::Find("lexcache_later"), 0);
    CTextLexer lexer(WholeText(text));
    ASSERT_TRUE(lexer.NextToken());
    EXPECT_EQ(lexer.GetToken().GetType(), TOKEN_STRING);
    ASSERT_TRUE(lexer.NextToken());
    EXPECT_EQ(lexer.GetToken().GetType(), TOKEN_STRING);
    const int id = CTokenRegistry::GetTokenId("lexcache_later");
    ASSERT_TRUE(lexer.NextToken());
    EXPECT_EQ(lexer.GetToken().GetType(), id);
    ASSERT_TRUE(lexer.NextToken());
    EXPECT_EQ(lexer.GetToken().GetType(), id);
}

// The outline reads the top-level statements of a file with the lexer's rules (braces in quoted strings
// and comments do not count) and tells a file that ends inside a block or a quoted string.
TEST_F(TextLexerTest, OutlineGivesTheTopLevelStatementsAndWhereTheFileEnds) {
    struct SCase {
        const char* m_name;
        std::string m_text;
        std::string m_statements;  // key=value or key={} per statement, space-separated
        int32_t m_openBlocks;
        bool m_endsInString;
        int32_t m_lastLine;  // counted for a text cut short only
    };
    const SCase cases[] = {
        {"whole", "date=\"1600.1.1\"\nlist = { a = { b } c=\"}\" # }\n }\nlast=yes\n",
         "date=1600.1.1 list={} last=yes", 0, false, 1},
        {"cut in a block", "date=\"1600.1.1\"\nlist={ a={\n b\n", "date=1600.1.1 list={}", 2, false, 4},
        {"cut in a string", "date=\"1600.1.1\"\nlist={ a=\"b}\n", "date=1600.1.1 list={}", 1, true, 3},
        {"cut in a value", "date=\"1600.1.1\"\nlast=ye", "date=1600.1.1 last=ye", 0, false, 1},
        {"a stray close and a comment", "} ; { \" \n key={}\n", "key={}", 0, false, 1},
        {"empty", "", "", 0, false, 1},
        // Blocks long enough to be scanned many bytes at a time, the marks at every place of a run.
        {"long blocks",
         "date=\"1600.1.1\"\nbig={" + std::string(37, ' ') + "x=\"{\"" + std::string(20, 'y') + " ;{\n" +
             std::string(15, 'z') + "{" + std::string(16, 'w') + "}" + std::string(17, 'v') + "}\nlast=yes\n",
         "date=1600.1.1 big={} last=yes", 0, false, 1},
        {"long block cut",
         "date=\"1600.1.1\"\nbig={" + std::string(31, ' ') + "x=\"}\" #}}\n" + std::string(40, 'y'),
         "date=1600.1.1 big={}", 1, false, 3},
    };
    const std::filesystem::path dir = MakeTempDir("outline");
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_name);
        const std::string path = (dir / "outline.txt").string();
        std::ofstream(path, std::ios::binary) << c.m_text;
        STextOutline outline;
        ASSERT_TRUE(CTextLexer::ReadOutline(path, outline));
        std::string statements;
        for (const STextOutline::SStatement& statement : outline.m_statements) {
            if (!statements.empty()) statements += " ";
            statements += statement.m_key + "=" + (statement.m_block ? "{}" : statement.m_value);
        }
        EXPECT_EQ(statements, c.m_statements);
        EXPECT_EQ(outline.m_openBlocks, c.m_openBlocks);
        EXPECT_EQ(outline.m_endsInString, c.m_endsInString);
        EXPECT_EQ(outline.m_lastLine, c.m_lastLine);
    }
    STextOutline outline;
    EXPECT_FALSE(CTextLexer::ReadOutline((dir / "missing.txt").string(), outline));
    std::filesystem::remove_all(dir);
}

}  // namespace
