// CTextLexer: the character classes of the script text format and the token scanner.
#include "brennagardlib/script/textlexer.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "brennagardlib/core/buffereddiscfile.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/platform/discpath.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/tokenregistry.h"

namespace {

// Character classes. A delimiter's class is its token id (1 to 8); 0 is a word character; the other
// classes lie above every delimiter id. Every class but CLASS_WORD ends a word.
enum : uint8_t {
    CLASS_WORD = 0,
    CLASS_SPACE = 0x40,
    CLASS_COMMENT = 0x41,
    CLASS_QUOTE = 0x42,
};

// A character as a table index.
constexpr unsigned char U(char c) { return static_cast<unsigned char>(c); }

struct SCharClasses {
    uint8_t m_class[256];
    // True for the characters of a word that reads as a number without a leading digit or "-".
    bool m_numeric[256];

    SCharClasses() : m_class(), m_numeric() {
        for (int c = 9; c <= 13; ++c) m_class[c] = CLASS_SPACE;
        m_class[U(' ')] = CLASS_SPACE;
        m_class[U('#')] = CLASS_COMMENT;
        m_class[U('!')] = CLASS_COMMENT;
        m_class[U(';')] = CLASS_COMMENT;
        m_class[U('"')] = CLASS_QUOTE;
        m_class[U('=')] = TOKEN_EQUALS;
        m_class[U('{')] = TOKEN_OPEN_BRACE;
        m_class[U('}')] = TOKEN_CLOSE_BRACE;
        m_class[U('(')] = TOKEN_OPEN_PAREN;
        m_class[U(')')] = TOKEN_CLOSE_PAREN;
        m_class[U(',')] = TOKEN_COMMA;
        for (int c = '0'; c <= '9'; ++c) m_numeric[c] = true;
        m_numeric[U('.')] = true;
        m_numeric[U('-')] = true;
    }
};

const SCharClasses CHARS;

// The characters of any file, through its virtual ReadChar; the file counts the lines.
struct SGenericSource {
    static constexpr bool COUNTS_LINES = false;
    CFile* m_file;
    int m_newlines;
    bool m_held;
    int Get() { return m_file->ReadChar(); }
    void Unget() { m_file->UnreadChar(); }
};

// The characters of a buffered disc file, through its inline fast path; the file counts the lines.
struct SBufferedSource {
    static constexpr bool COUNTS_LINES = false;
    CBufferedDiscFile* m_file;
    int m_newlines;
    bool m_held;
    int Get() { return m_file->ReadCharFast(); }
    void Unget() { m_file->UnreadChar(); }
};

}  // namespace

bool CTextLexer::IsWord(const std::string& text) {
    if (text.empty()) return false;
    for (const char c : text) {
        if (c == '\0' || CHARS.m_class[U(c)] != CLASS_WORD) return false;
    }
    return true;
}

bool CTextLexer::ReadOutline(const std::string& path, STextOutline& outline) {
    outline = STextOutline();
    std::FILE* file = std::fopen(platform::DiscPath(path).c_str(), "rb");
    if (!file) return false;
    // Inside a block only these characters matter: the braces, the quote and the comment marks.
    static const struct SInnerStops {
        bool m_stop[256] = {};
        SInnerStops() {
            for (const char c : {'{', '}', '"', '#', '!', ';'}) m_stop[U(c)] = true;
        }
    } INNER;
    // The statement being made at the top level: its key is the last word, its value the next word,
    // quoted string or block after an "=".
    std::string word;
    bool inWord = false;
    bool afterEquals = false;
    std::string key;
    auto endWord = [&]() {
        if (!inWord) return;
        inWord = false;
        if (afterEquals) {
            outline.m_statements.push_back({key, false, word});
            afterEquals = false;
        } else {
            key = word;
        }
        word.clear();
    };
    int32_t& depth = outline.m_openBlocks;
    bool comment = false;
    bool quoted = false;
    int64_t newlines = 0;
    std::vector<unsigned char> buffer(64 * 1024);
    size_t count = 0;
    while ((count = std::fread(buffer.data(), 1, buffer.size(), file)) > 0) {
        const unsigned char* const bytes = buffer.data();
        newlines += std::count(bytes, bytes + count, '\n');
        for (size_t i = 0; i < count; ++i) {
            if (comment) {
                const void* end = std::memchr(bytes + i, '\n', count - i);
                if (!end) break;
                i = static_cast<size_t>(static_cast<const unsigned char*>(end) - bytes);
                comment = false;
                continue;
            }
            if (quoted && !(depth == 0 && afterEquals)) {
                const void* end = std::memchr(bytes + i, '"', count - i);
                if (!end) break;
                i = static_cast<size_t>(static_cast<const unsigned char*>(end) - bytes);
                quoted = false;
                continue;
            }
            if (depth > 0 && !quoted) {
                while (i < count && !INNER.m_stop[bytes[i]]) ++i;
                if (i == count) break;
            }
            const unsigned char c = bytes[i];
            if (quoted) {
                // The quoted value of a top-level statement.
                if (c == '"') {
                    quoted = false;
                    outline.m_statements.push_back({key, false, word});
                    afterEquals = false;
                    word.clear();
                } else if (word.size() < static_cast<size_t>(CToken::MAX_TEXT_LENGTH)) {
                    word.push_back(static_cast<char>(c));
                }
                continue;
            }
            const uint8_t cls = CHARS.m_class[c];
            if (cls == CLASS_WORD) {
                if (!inWord) word.clear();
                inWord = true;
                if (word.size() < static_cast<size_t>(CToken::MAX_TEXT_LENGTH))
                    word.push_back(static_cast<char>(c));
                continue;
            }
            if (depth == 0) endWord();
            if (cls == CLASS_COMMENT) {
                comment = true;
            } else if (cls == CLASS_QUOTE) {
                quoted = true;
                word.clear();
            } else if (cls == TOKEN_EQUALS) {
                afterEquals = !key.empty();
            } else if (cls == TOKEN_OPEN_BRACE) {
                if (depth == 0 && afterEquals) {
                    outline.m_statements.push_back({key, true, std::string()});
                    afterEquals = false;
                }
                ++depth;
            } else if (cls == TOKEN_CLOSE_BRACE) {
                if (depth > 0) --depth;
            }
        }
    }
    if (depth == 0) endWord();
    outline.m_endsInString = quoted;
    outline.m_lastLine = static_cast<int32_t>(1 + newlines);
    std::fclose(file);
    return true;
}

// The characters of a memory file or a disc file, from the lexer's read-ahead block. The lexer counts
// the lines: m_newlines receives the newlines read, m_held whether the last of them ended a word.
struct CTextLexer::SAheadSource {
    static constexpr bool COUNTS_LINES = true;
    CTextLexer* m_lexer;
    const unsigned char* m_next;
    const unsigned char* m_end;
    int m_newlines;
    bool m_held;

    explicit SAheadSource(CTextLexer* lexer)
        : m_lexer(lexer),
          m_next(lexer->m_ahead + lexer->m_aheadPos),
          m_end(lexer->m_ahead + lexer->m_aheadEnd),
          m_newlines(0),
          m_held(false) {}
    int Get() {
        if (m_next < m_end) return *m_next++;
        return Refill();
    }
    void Unget() { --m_next; }
    int Refill() {
        m_lexer->m_aheadPos = m_lexer->m_aheadEnd;
        const uint32_t count = m_lexer->FillAhead();
        m_next = m_lexer->m_ahead;
        m_end = m_next + count;
        if (m_next < m_end) return *m_next++;
        return -1;
    }
    // Hands the position and the lines back to the lexer.
    void Finish() {
        m_lexer->m_aheadPos = static_cast<uint32_t>(m_next - m_lexer->m_ahead);
        m_lexer->m_aheadLine += m_newlines;
        m_lexer->m_aheadLineHeld = m_held;
    }
};

CTextLexer::CTextLexer(const std::string& path)
    : CLexer(new CBufferedDiscFile(path, CFile::MODE_TEXT, false, ""), true), m_source(SOURCE_BUFFERED) {}

CTextLexer::CTextLexer(CFile* file, bool ownsFile) : CLexer(file, ownsFile), m_source(SOURCE_GENERIC) {
    if (dynamic_cast<CBufferedDiscFile*>(file) != nullptr) {
        m_source = SOURCE_BUFFERED;
    } else if (HasReadAhead()) {
        m_source = SOURCE_AHEAD;
        m_countsOwnLines = true;
    }
}

CTextLexer::~CTextLexer() = default;

bool CTextLexer::NextToken() {
    if (TakeHeldBack()) return GetLastResult();
    bool result = false;
    if (m_source == SOURCE_AHEAD) {
        SAheadSource source(this);
        result = Lex(source);
        source.Finish();
    } else if (m_source == SOURCE_BUFFERED) {
        SBufferedSource source{static_cast<CBufferedDiscFile*>(m_file), 0, false};
        result = Lex(source);
    } else if (m_file != nullptr) {
        SGenericSource source{m_file, 0, false};
        result = Lex(source);
    }
    m_lastResult = result ? 1 : 0;
    return result;
}

template <class TSource>
bool CTextLexer::Lex(TSource& io) {
    // The scan works on a copy of the source, which the compiler keeps in registers: stores into the
    // text would otherwise force it to reload the source's position after every character.
    TSource source = io;
    struct SWriteBack {
        TSource& m_to;
        const TSource& m_from;
        ~SWriteBack() { m_to = m_from; }
    } writeBack{io, source};
    int& newlines = source.m_newlines;
    bool& held = source.m_held;
    int c;
    uint8_t cls;
    // Skip whitespace and comments.
    for (;;) {
        for (;;) {
            c = source.Get();
            if (c < 0) return false;
            cls = CHARS.m_class[c];
            if (cls != CLASS_SPACE) break;
            if (TSource::COUNTS_LINES && c == '\n') ++newlines;
        }
        if (cls != CLASS_COMMENT) break;
        do {
            c = source.Get();
        } while (c >= 0 && c != '\n');
        if (c < 0) return false;
        if (TSource::COUNTS_LINES) ++newlines;
    }

    char text[CToken::MAX_TEXT_LENGTH + 1];
    size_t length = 0;
    size_t total = 0;

    if (cls == CLASS_QUOTE) {
        // Everything up to the next double quote, which is dropped; the end of the input ends an
        // unterminated string.
        for (;;) {
            c = source.Get();
            if (c < 0 || c == '"') break;
            if (TSource::COUNTS_LINES && c == '\n') ++newlines;
            if (length < static_cast<size_t>(CToken::MAX_TEXT_LENGTH)) text[length++] = static_cast<char>(c);
            ++total;
        }
        m_token.Set(TOKEN_STRING, text, length);
        if (total > length) ReportOverlong("quoted string", total, newlines);
        return true;
    }
    if (cls != CLASS_WORD) {
        // A delimiter: its class is its id.
        const char delimiter = static_cast<char>(c);
        m_token.Set(cls, &delimiter, 1);
        return true;
    }

    // A word runs to whitespace (consumed) or to a special character (given back).
    const char first = static_cast<char>(c);
    text[length++] = first;
    total = 1;
    for (;;) {
        c = source.Get();
        if (c < 0) break;
        const uint8_t next = CHARS.m_class[c];
        if (next != CLASS_WORD) {
            if (next != CLASS_SPACE) {
                source.Unget();
            } else if (TSource::COUNTS_LINES && c == '\n') {
                // The file's counter moves to the next line only when the character after the newline
                // is read.
                ++newlines;
                held = true;
            }
            break;
        }
        if (length < static_cast<size_t>(CToken::MAX_TEXT_LENGTH)) text[length++] = static_cast<char>(c);
        ++total;
    }

    int type;
    if ((first >= '0' && first <= '9') || first == '-') {
        type = TOKEN_INT;
    } else {
        type = CTokenRegistry::Find(text, length);
        if (type == 0) {
            type = TOKEN_INT;
            for (size_t i = 0; i < length; ++i) {
                if (!CHARS.m_numeric[static_cast<uint8_t>(text[i])]) {
                    type = TOKEN_STRING;
                    break;
                }
            }
        }
    }
    m_token.Set(type, text, length);
    if (total > length) ReportOverlong("word", total, newlines - (held ? 1 : 0));
    return true;
}

void CTextLexer::ReportOverlong(const char* what, size_t length, int newlines) const {
    // While lexing over the read-ahead block the lines of the current token are not counted yet.
    const int line = GetLineNumber() + (m_countsOwnLines ? newlines + (m_aheadLineHeld ? 1 : 0) : 0);
    Log("textlexer", __LINE__, LOGCAT_BRENNAGARD_ERROR)
        << "Script " << what << " of " << length << " characters cut to " << CToken::MAX_TEXT_LENGTH
        << " in file: \"" << GetFileName() << "\" near line: " << line << std::endl;
}
