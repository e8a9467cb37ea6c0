// CTextLexer: turns the characters of a script text file into tokens.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/script/lexer.h"

class CFile;

// The outline of a script text, read with the lexer's character rules but without making tokens: its
// top-level statements and how the text ends. A file cut short ends inside a block or a quoted string.
struct STextOutline {
    struct SStatement {
        std::string m_key;
        // True when the value is a block; otherwise the value's text (a word or the quoted text).
        bool m_block = false;
        std::string m_value;
    };
    std::vector<SStatement> m_statements;
    // Blocks still open at the end of the text, and whether it ends inside a quoted string.
    int32_t m_openBlocks = 0;
    bool m_endsInString = false;
    // The line at the end of a text cut short (open blocks or a string); 1 for any other text.
    int32_t m_lastLine = 1;
};

// A text file read whole into memory: its path (the name of log lines) and its bytes. A save is read once
// this way, checked whole from its outline, and then lexed in place.
struct STextFile {
    std::string m_path;
    std::unique_ptr<unsigned char[]> m_bytes;
    size_t m_size = 0;
};

// The lexer of the script text format. Whitespace (bytes 9 to 13 and 32) separates tokens; "=", "{",
// "}", "(", ")" and "," are tokens of their own; "#", "!" and ";" start a comment that runs to the end
// of the line; a double quote starts a string that runs to the next double quote (no escapes); every
// other byte is a word character. Words are numbers (type 12), keywords (their id, looked up without
// regard to letter case) or strings (type 15).
//
// A token holds at most 255 characters: the rest of a longer word or quoted string is read and
// dropped (with a log line), so that it never becomes a token of its own. A word or an unterminated
// quoted string that the end of the input cuts off is delivered whole.
class CTextLexer : public CLexer {
public:
    // True when the text is one word of the text form: not empty, and neither white space, quotes,
    // comment marks, punctuation nor a zero byte in it. Only such a text written as a key reads back as
    // the same key.
    static bool IsWord(const std::string& text);
    // The outline of the text file at the path (a pass over its bytes, much cheaper than lexing it);
    // false when the file cannot be read.
    static bool ReadOutline(const std::string& path, STextOutline& outline);
    // The outline of a text in memory.
    static void ReadOutline(const unsigned char* bytes, size_t size, STextOutline& outline);
    // Reads the file at the path whole into `file`; false when it cannot be opened.
    static bool ReadWholeFile(const std::string& path, STextFile& file);

    // Reads the file at the path whole (ReadWholeFile) and lexes it in memory; raises CFileException
    // ("Could not open file: " and the path) when it cannot be opened.
    explicit CTextLexer(const std::string& path);
    // Lexes the text read whole, which it keeps; log lines name the file's path.
    explicit CTextLexer(STextFile file);
    // Reads the file from its current position; deletes it at destruction when `ownsFile`.
    CTextLexer(CFile* file, bool ownsFile);
    ~CTextLexer() override;

    // Reads the next token; false at the end of the input.
    bool NextToken() override;
    // False: this is the text form.
    bool IsBinary() const override { return false; }
    // Over a text held whole, the id blocks of a save taken at once (see CLexer).
    bool TakePlainIdBlock(SPlainIdBlock& block) override;

private:
    // How the lexer reaches its file's characters: through the buffered disc file's inline fast path,
    // through the read-ahead block (memory and disc files), through the virtual ReadChar of any
    // other file, or in place over a text held whole (SOURCE_WHOLE).
    enum ESource { SOURCE_GENERIC, SOURCE_BUFFERED, SOURCE_AHEAD, SOURCE_WHOLE };
    struct SAheadSource;

    // NextToken over a character source.
    template <class TSource>
    bool Lex(TSource& source);
    // NextToken over the text held whole: a word, a quoted string, a comment or a run of white space is
    // found with one scan and taken in one copy.
    bool LexWhole();
    // Reports a word or quoted string that did not fit into a token, found at the line given.
    void ReportOverlong(const char* what, size_t length, int line) const;
    // The type of a word of the text held whole, which goes on to `end`: a keyword met before is found
    // in the lexer's own cache of words, the others as WordType finds them.
    int WholeWordType(const unsigned char* word, size_t length, const unsigned char* end);

    ESource m_source;
    // The text held whole (SOURCE_WHOLE).
    std::unique_ptr<unsigned char[]> m_wholeBytes;
    // The keywords of the text held whole met so far (made with the first).
    struct SWordCache;
    std::unique_ptr<SWordCache> m_wordCache;
};
