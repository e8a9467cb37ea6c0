// CTextLexer: turns the characters of a script text file into tokens.
#pragma once

#include <cstdint>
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
    // The line at the end of the text.
    int32_t m_lastLine = 1;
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

    // Opens the path as a buffered disc file and owns it; raises CFileException
    // ("Could not open file: " and the path) when it cannot be opened.
    explicit CTextLexer(const std::string& path);
    // Reads the file from its current position; deletes it at destruction when `ownsFile`.
    CTextLexer(CFile* file, bool ownsFile);
    ~CTextLexer() override;

    // Reads the next token; false at the end of the input.
    bool NextToken() override;
    // False: this is the text form.
    bool IsBinary() const override { return false; }

private:
    // How the lexer reaches its file's characters: through the buffered disc file's inline fast path,
    // through the read-ahead block (memory and disc files), or through the virtual ReadChar of any
    // other file.
    enum ESource { SOURCE_GENERIC, SOURCE_BUFFERED, SOURCE_AHEAD };
    struct SAheadSource;

    // NextToken over a character source.
    template <class TSource>
    bool Lex(TSource& source);
    // Reports a word or quoted string that did not fit into a token; `newlines` are those consumed by
    // the current call that the line counter does not hold yet.
    void ReportOverlong(const char* what, size_t length, int newlines) const;

    ESource m_source;
};
