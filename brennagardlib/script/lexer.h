// CLexer: the abstract token source of the script parser, with one current token and one of look-ahead.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "brennagardlib/script/token.h"

class CFile;
class CMemoryFile;

// The common base of the text lexer and the binary lexer. A lexer reads tokens from a file into its
// current token. The look-ahead protocol: the parser's PeekToken calls NextToken, hands its result to
// HoldBack, and the next NextToken then returns that stored result again without reading, leaving the
// current token as it is.
class CLexer {
public:
    CLexer(const CLexer&) = delete;
    CLexer& operator=(const CLexer&) = delete;
    // Deletes the file when the lexer owns it.
    virtual ~CLexer();

    // Reads the next token into the current token; true when a token was read, false at the end of
    // the input (and on every later call). A held-back token is delivered again instead.
    virtual bool NextToken() = 0;
    // True for the binary lexer, false for the text lexer.
    virtual bool IsBinary() const = 0;

    // The current token.
    const CToken& GetToken() const { return m_token; }
    // The current token, for the parser's look-ahead (it marks the end of the input with type 19).
    CToken& GetToken() { return m_token; }
    // The line counter of the file (starts at 1; where the lexer reads the file a block at a time, it
    // counts the lines of what it has read itself, and over a text held whole it counts them when
    // asked); 0 without a file.
    int GetLineNumber() const;
    // The name of the file (its path; empty for a memory file).
    const std::string& GetFileName() const;
    // The file read from.
    CFile* GetFile() const { return m_file; }
    // The number of bytes of a text held whole (the text lexer over a file read at once); 0 otherwise.
    size_t GetWholeTextSize() const { return m_wholeSize; }

    // Stores the result of the last NextToken and sets the held-back flag, so that the next
    // NextToken returns `result` again without reading (the parser's PeekToken).
    void HoldBack(bool result) {
        m_lastResult = result ? 1 : 0;
        m_heldBack = true;
    }
    // True while a token read ahead waits to be delivered again.
    bool IsHeldBack() const { return m_heldBack; }
    // The value the last NextToken returned (or the one stored by HoldBack).
    bool GetLastResult() const { return m_lastResult != 0; }
    // Sets or clears the held-back flag without touching the stored result.
    void SetHeldBack(bool heldBack) { m_heldBack = heldBack; }
    // Stores a result as the last one, without changing the held-back flag.
    void SetLastResult(bool result) { m_lastResult = result ? 1 : 0; }

    // The texts of the two numbers of an id block written plainly (TakePlainIdBlock).
    struct SPlainIdBlock {
        const char* m_id;
        size_t m_idLength;
        const char* m_type;
        size_t m_typeLength;
    };
    // Where the rest of a "{" just read is exactly "id = n type = t }" with white space between the tokens
    // and each number a plain decimal of one to nine digits: takes it whole, leaves the lexer as reading
    // its tokens one by one would (the "}" its current token) and gives the numbers' texts. False, with
    // nothing read, for any other text and for a lexer that does not hold its text whole.
    virtual bool TakePlainIdBlock(SPlainIdBlock& /*block*/) { return false; }

    // Builds the keyword registry on first use (under the lexer lock) and resets the current token to
    // type 0 with an empty text. Every lexer constructor calls it.
    void InitRegistry();

protected:
    // A lexer over the file, deleting it at destruction when `ownsFile`. Clears the held-back flag and
    // builds the registry (InitRegistry).
    CLexer(CFile* file, bool ownsFile);

    // Step 1 of every NextToken: when a token is held back, clears the flag and answers true; the
    // caller then returns GetLastResult().
    bool TakeHeldBack() {
        if (!m_heldBack) return false;
        m_heldBack = false;
        return true;
    }

    // Read-ahead over a memory file or a disc file read through a C stream: instead of one virtual
    // call per character or record, the lexer takes the file's bytes a block at a time into m_ahead
    // (m_aheadPos is the next unread byte, m_aheadEnd the end of the valid bytes). The file's position
    // then runs ahead of the lexer's.
    static constexpr uint32_t READ_AHEAD_SIZE = 4096;
    // True when the file is read through the read-ahead block.
    bool HasReadAhead() const { return m_memoryFile != nullptr || m_stream != nullptr; }
    // Moves the unread bytes to the front of the block and appends as many further bytes of the file
    // as fit; returns the number of unread bytes. The first fill takes its first byte with ReadChar,
    // so that a character the file holds back is not lost, and takes the file's line from there.
    uint32_t FillAhead();

    CFile* m_file;
    int32_t m_lastResult = 0;
    CToken m_token;
    bool m_heldBack = false;
    bool m_ownsFile;

    CMemoryFile* m_memoryFile = nullptr;
    std::FILE* m_stream = nullptr;
    uint32_t m_aheadPos = 0;
    uint32_t m_aheadEnd = 0;
    bool m_aheadStarted = false;
    // Line counting over the read-ahead block (text lexer): the line of the last character read, one
    // more when that character is a newline that ended a word (m_aheadLineHeld), as the file counts.
    bool m_countsOwnLines = false;
    bool m_aheadLineHeld = false;
    int32_t m_aheadLine = 1;
    // A text held whole in memory (the text lexer over a file read at once), read in place: its name, its
    // bytes, the next unread one, and whether the last token was a word ended by a newline (which the
    // line does not count yet, as a file counts it). Its lines are counted only when asked, on from where
    // they were counted last (the position only moves forward).
    const unsigned char* m_whole = nullptr;
    size_t m_wholeSize = 0;
    size_t m_wholePos = 0;
    bool m_wholeHeld = false;
    std::string m_wholeName;
    mutable size_t m_wholeCountedTo = 0;
    mutable int32_t m_wholeNewlines = 0;
    // The line at a position of the text held whole: 1 + the newlines before it, less one when held.
    int LineOfWholeText(size_t position, bool held) const;
    // The number of newline bytes from `begin` to `end`, eight bytes at a time.
    static size_t CountNewlines(const unsigned char* begin, const unsigned char* end);

    // Aligned so that the block scans of the text lexer do not depend on the size of the members before it.
    alignas(64) unsigned char m_ahead[READ_AHEAD_SIZE];
};
