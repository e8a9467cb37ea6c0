// CTextLexer: the character classes of the script text format and the token scanner.
#include "brennagardlib/script/textlexer.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "brennagardlib/core/buffereddiscfile.h"
#include "brennagardlib/core/exception.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/platform/discpath.h"
#include "brennagardlib/platform/largepages.h"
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

// The type of a word that is no keyword: a number when every character is numeric, else a string.
int PlainWordType(const char* text, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        if (!CHARS.m_numeric[static_cast<uint8_t>(text[i])]) return TOKEN_STRING;
    }
    return TOKEN_INT;
}

// The type of a word of `length` characters: a number when it starts with a digit or a minus sign, else
// its keyword id, else PlainWordType.
int WordType(const char* text, size_t length) {
    const char first = text[0];
    if ((first >= '0' && first <= '9') || first == '-') return TOKEN_INT;
    const int type = CTokenRegistry::Find(text, length);
    return type != 0 ? type : PlainWordType(text, length);
}

// The characters of any file, through its virtual ReadChar; the file counts the lines.
struct SGenericSource {
    static constexpr bool COUNTS_LINES = false;
    CFile* m_file;
    int m_newlines;
    bool m_held;
    int Get() { return m_file->ReadChar(); }
    void Unget() { m_file->UnreadChar(); }
    // The line the lexer is at, with `newlines` read by the current call (the file counts them).
    int Line(const CLexer& lexer, int /*newlines*/) const { return lexer.GetLineNumber(); }
};

// The characters of a buffered disc file, through its inline fast path; the file counts the lines.
struct SBufferedSource {
    static constexpr bool COUNTS_LINES = false;
    CBufferedDiscFile* m_file;
    int m_newlines;
    bool m_held;
    int Get() { return m_file->ReadCharFast(); }
    void Unget() { m_file->UnreadChar(); }
    int Line(const CLexer& lexer, int /*newlines*/) const { return lexer.GetLineNumber(); }
};

}  // namespace

bool CTextLexer::IsWord(const std::string& text) {
    if (text.empty()) return false;
    for (const char c : text) {
        if (c == '\0' || CHARS.m_class[U(c)] != CLASS_WORD) return false;
    }
    return true;
}

namespace {

// The bytes of the 64 at `p` that matter inside a block, one bit each, the first byte lowest.
struct SInnerMarks {
    uint64_t m_open;
    uint64_t m_close;
    uint64_t m_comments;
    uint64_t m_quotes;
};

SInnerMarks InnerMarks64(const unsigned char* p) {
    SInnerMarks found{0, 0, 0, 0};
#if defined(__SSE2__)
    for (int part = 0; part < 4; ++part) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * part));
        const auto bits = [&bytes](char c) {
            return static_cast<uint64_t>(
                static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)))));
        };
        const int shift = 16 * part;
        found.m_open |= bits('{') << shift;
        found.m_close |= bits('}') << shift;
        found.m_quotes |= bits('"') << shift;
        found.m_comments |= (bits('#') | bits('!') | bits(';')) << shift;
    }
#else
    for (int i = 0; i < 64; ++i) {
        const uint64_t bit = uint64_t{1} << i;
        const unsigned char c = p[i];
        if (c == '{') found.m_open |= bit;
        if (c == '}') found.m_close |= bit;
        if (c == '"') found.m_quotes |= bit;
        if (c == '#' || c == '!' || c == ';') found.m_comments |= bit;
    }
#endif
    return found;
}

// Bit i set where an odd number of the bits 0 to i are set: of the quotes' bits, the bytes from an
// opening quote up to its closing one (not included).
uint64_t PrefixParity(uint64_t x) {
    x ^= x << 1;
    x ^= x << 2;
    x ^= x << 4;
    x ^= x << 8;
    x ^= x << 16;
    x ^= x << 32;
    return x;
}

// Passes over the inside of `depth` open blocks from `p`, where only the braces count and quoted strings
// and comments are passed over whole. Returns the position after the "}" that closes the outermost one,
// with `depth` 0; or `end` when the text ends first, with `quoted` set when it ends inside a quoted string.
// A save has a brace or a quote every few bytes, and nearly all of it lies inside blocks: 64 bytes at a
// time, the quoted strings are found from the parity of the quotes before each byte, and only the braces
// outside them are taken one by one. A block of 64 with a comment mark outside the strings (seldom in a
// save) is taken a mark at a time.
const unsigned char* PassInsideBlocks(const unsigned char* p, const unsigned char* end, int32_t& depth,
                                      bool& quoted) {
    bool inQuote = false;
    while (end - p >= 64) {
        const SInnerMarks found = InnerMarks64(p);
        const uint64_t outside = ~(PrefixParity(found.m_quotes) ^ (inQuote ? ~uint64_t{0} : 0));
        if ((found.m_comments & outside) == 0) {
            const uint64_t opens = found.m_open & outside;
            for (uint64_t braces = (found.m_open | found.m_close) & outside; braces != 0;
                 braces &= braces - 1) {
                const uint64_t bit = braces & (0 - braces);
                depth += (opens & bit) != 0 ? 1 : -1;
                if (depth == 0) return p + __builtin_ctzll(bit) + 1;
            }
            // The last byte is inside a string exactly when the string runs on into the next block.
            inQuote = (outside >> 63) == 0;
            p += 64;
            continue;
        }
        uint64_t marks = found.m_open | found.m_close | found.m_comments;
        uint64_t quotes = found.m_quotes;
        const unsigned char* next = p + 64;
        for (;;) {
            // Only the closing quote counts inside a string.
            const uint64_t stops = inQuote ? quotes : (marks | quotes);
            if (stops == 0) break;
            const int at = __builtin_ctzll(stops);
            // This byte and those before it are passed.
            const uint64_t passed = (uint64_t{2} << at) - 1;
            marks &= ~passed;
            quotes &= ~passed;
            const unsigned char c = p[at];
            if (c == '"') {
                inQuote = !inQuote;
            } else if (c == '{') {
                ++depth;
            } else if (c == '}') {
                if (--depth == 0) return p + at + 1;
            } else {
                const void* const newline = std::memchr(p + at, '\n', static_cast<size_t>(end - (p + at)));
                if (!newline) return end;
                next = static_cast<const unsigned char*>(newline) + 1;
                break;
            }
        }
        p = next;
    }
    for (; p < end; ++p) {
        const unsigned char c = *p;
        if (inQuote) {
            inQuote = c != '"';
        } else if (c == '"') {
            inQuote = true;
        } else if (c == '{') {
            ++depth;
        } else if (c == '}') {
            if (--depth == 0) return p + 1;
        } else if (c == '#' || c == '!' || c == ';') {
            const void* const newline = std::memchr(p, '\n', static_cast<size_t>(end - p));
            if (!newline) return end;
            p = static_cast<const unsigned char*>(newline);
        }
    }
    quoted = inQuote;
    return end;
}

}  // namespace

bool CTextLexer::ReadOutline(const std::string& path, STextOutline& outline) {
    outline = STextOutline();
    STextFile file;
    if (!ReadWholeFile(path, file)) return false;
    ReadOutline(file.m_bytes.get(), file.m_size, outline);
    return true;
}

void CTextLexer::ReadOutline(const unsigned char* bytes, size_t size, STextOutline& outline) {
    outline = STextOutline();
    // Inside a block only these characters matter: the braces, the quote and the comment marks.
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
    const unsigned char* p = bytes;
    const unsigned char* const end = bytes + size;
    while (p < end) {
        if (comment) {
            const void* newline = std::memchr(p, '\n', static_cast<size_t>(end - p));
            if (!newline) break;
            p = static_cast<const unsigned char*>(newline) + 1;
            comment = false;
            continue;
        }
        if (quoted && !(depth == 0 && afterEquals)) {
            const void* close = std::memchr(p, '"', static_cast<size_t>(end - p));
            if (!close) break;
            p = static_cast<const unsigned char*>(close) + 1;
            quoted = false;
            continue;
        }
        if (depth > 0) {
            // Inside a block only the braces count.
            p = PassInsideBlocks(p, end, depth, quoted);
            if (depth > 0) break;
            continue;
        }
        const unsigned char c = *p++;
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
    if (depth == 0) endWord();
    outline.m_endsInString = quoted;
    // Only a text cut short has its end named by line; counting a large save's lines is a pass of its own.
    if (depth > 0 || quoted)
        outline.m_lastLine = static_cast<int32_t>(1 + CountNewlines(bytes, bytes + size));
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
    // The line with the newlines read by the current call, which the lexer does not hold yet.
    int Line(const CTextLexer& lexer, int newlines) const {
        return lexer.GetLineNumber() + newlines + (lexer.m_aheadLineHeld ? 1 : 0);
    }
    // Hands the position and the lines back to the lexer.
    void Finish() {
        m_lexer->m_aheadPos = static_cast<uint32_t>(m_next - m_lexer->m_ahead);
        m_lexer->m_aheadLine += m_newlines;
        m_lexer->m_aheadLineHeld = m_held;
    }
};

namespace {

// The file read whole, or CFileException when it cannot be opened.
STextFile ReadWholeOrRaise(const std::string& path) {
    STextFile file;
    if (!CTextLexer::ReadWholeFile(path, file))
        throw CFileException(__LINE__, "discfile", "Could not open file: " + path);
    return file;
}

}  // namespace

CTextLexer::CTextLexer(const std::string& path) : CTextLexer(ReadWholeOrRaise(path)) {}

CTextLexer::CTextLexer(STextFile file)
    : CLexer(nullptr, false), m_source(SOURCE_WHOLE), m_wholeBytes(std::move(file.m_bytes)) {
    m_whole = m_wholeBytes ? m_wholeBytes.get() : reinterpret_cast<const unsigned char*>("");
    m_wholeSize = m_wholeBytes ? file.m_size : 0;
    m_wholeName = std::move(file.m_path);
}

bool CTextLexer::ReadWholeFile(const std::string& path, STextFile& file) {
    file = STextFile();
    const std::string discPath = platform::DiscPath(path);
    // Only a regular file is text: a folder opens for reading on this system and tells a size of
    // billions of gigabytes.
    std::error_code error;
    if (!std::filesystem::is_regular_file(discPath, error)) return false;
    std::FILE* stream = std::fopen(discPath.c_str(), "rb");
    if (!stream) return false;
    file.m_path = path;
    // The size the file has now, and one byte more, so that the first read already finds its end; a file
    // that grows meanwhile is read on to its end.
    size_t capacity = 1;
    if (std::fseek(stream, 0, SEEK_END) == 0) {
        const long size = std::ftell(stream);
        if (size > 0) capacity += static_cast<size_t>(size);
    }
    std::rewind(stream);
    // A large file (a save above all) is read into large pages: written page by page, the buffer would
    // cost more in page faults than the read itself.
    std::unique_ptr<unsigned char[]> bytes(new unsigned char[capacity]);
    platform::AdviseLargePages(bytes.get(), capacity);
    size_t used = 0;
    for (;;) {
        if (used == capacity) {
            std::unique_ptr<unsigned char[]> larger(new unsigned char[capacity * 2]);
            platform::AdviseLargePages(larger.get(), capacity * 2);
            std::memcpy(larger.get(), bytes.get(), used);
            bytes = std::move(larger);
            capacity *= 2;
        }
        const size_t read = std::fread(bytes.get() + used, 1, capacity - used, stream);
        if (read == 0) break;
        used += read;
    }
    std::fclose(stream);
    file.m_bytes = std::move(bytes);
    file.m_size = used;
    return true;
}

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
    if (m_source == SOURCE_WHOLE) {
        result = LexWhole();
    } else if (m_source == SOURCE_AHEAD) {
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
        if (total > length) ReportOverlong("quoted string", total, source.Line(*this, newlines));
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

    m_token.Set(WordType(text, length), text, length);
    if (total > length) ReportOverlong("word", total, source.Line(*this, newlines - (held ? 1 : 0)));
    return true;
}

namespace {

// Sets the token to the type and the `length` bytes at `text` (at most 255) of a text held whole, which
// ends at `end`. A text of up to 16 bytes is copied as one block of 16 where the text held whole has that
// many bytes left: the bytes past its length are the token's unused room, ended by the NUL.
void SetWholeText(CToken& token, int type, const unsigned char* text, size_t length,
                  const unsigned char* end) {
    char* const to = token.ReplaceText();
    if (length <= 16 && end - text >= 16) {
        std::memcpy(to, text, 16);
    } else {
        std::memcpy(to, text, length);
    }
    token.CommitText(type, length);
}

}  // namespace

bool CTextLexer::LexWhole() {
    const unsigned char* const begin = m_whole;
    const unsigned char* const end = begin + m_wholeSize;
    const unsigned char* p = begin + m_wholePos;
    const uint8_t* const classes = CHARS.m_class;
    m_wholeHeld = false;
    uint8_t cls = CLASS_SPACE;
    // White space and comments.
    for (;;) {
        while (p < end && (cls = classes[*p]) == CLASS_SPACE) ++p;
        if (p == end) {
            m_wholePos = m_wholeSize;
            return false;
        }
        if (cls != CLASS_COMMENT) break;
        const void* const newline = std::memchr(p, '\n', static_cast<size_t>(end - p));
        if (!newline) {
            m_wholePos = m_wholeSize;
            return false;
        }
        p = static_cast<const unsigned char*>(newline) + 1;
    }
    const size_t maxLength = static_cast<size_t>(CToken::MAX_TEXT_LENGTH);
    if (cls == CLASS_QUOTE) {
        // Up to the next double quote, which is dropped; the end of the input ends an unterminated string.
        const unsigned char* const start = p + 1;
        const unsigned char* const close =
            static_cast<const unsigned char*>(std::memchr(start, '"', static_cast<size_t>(end - start)));
        const size_t total = static_cast<size_t>((close ? close : end) - start);
        const size_t length = total < maxLength ? total : maxLength;
        SetWholeText(m_token, TOKEN_STRING, start, length, end);
        m_wholePos = static_cast<size_t>((close ? close + 1 : end) - begin);
        if (total > length) ReportOverlong("quoted string", total, LineOfWholeText(m_wholePos, false));
        return true;
    }
    if (cls != CLASS_WORD) {
        // A delimiter: its class is its id.
        SetWholeText(m_token, cls, p, 1, end);
        m_wholePos = static_cast<size_t>(p + 1 - begin);
        return true;
    }
    // A word runs to white space (consumed) or to a special character (left for the next token).
    const unsigned char* const start = p;
    ++p;
    while (p < end && classes[*p] == CLASS_WORD) ++p;
    const size_t total = static_cast<size_t>(p - start);
    const size_t length = total < maxLength ? total : maxLength;
    if (p < end && classes[*p] == CLASS_SPACE) {
        // The line moves on at a newline only when the character after it is read.
        m_wholeHeld = *p == '\n';
        ++p;
    }
    m_wholePos = static_cast<size_t>(p - begin);
    SetWholeText(m_token, WholeWordType(start, length, end), start, length, end);
    if (total > length) ReportOverlong("word", total, LineOfWholeText(m_wholePos, m_wholeHeld));
    return true;
}

// A save repeats a few hundred keywords over and over: the registry's answer for each is kept here under
// the word's bytes as they stand in the text (up to 16, read as two blocks of eight), so that a keyword
// met again costs one probe of a small table instead of the registry's case folding, hashing and
// comparison. Only keywords are kept: the registry's id of a known word never changes, while a word it
// does not know may become a token later (then the registry is asked again and gives its new answer).
struct CTextLexer::SWordCache {
    struct SEntry {
        uint64_t m_low;
        uint64_t m_high;
        uint32_t m_length;
        int32_t m_id;  // 0: empty
    };
    static constexpr unsigned SLOT_BITS = 10;
    SEntry m_entries[size_t{1} << SLOT_BITS] = {};
};

int CTextLexer::WholeWordType(const unsigned char* word, size_t length, const unsigned char* end) {
    const char* const text = reinterpret_cast<const char*>(word);
    if (length > 16 || end - word < 16 || (word[0] >= '0' && word[0] <= '9') || word[0] == '-')
        return WordType(text, length);
    // The word's bytes, those past its length cleared.
    uint64_t low;
    uint64_t high;
    std::memcpy(&low, word, 8);
    std::memcpy(&high, word + 8, 8);
    if (length < 8) {
        low &= (uint64_t{1} << (8 * length)) - 1;
        high = 0;
    } else if (length < 16) {
        high &= length == 8 ? 0 : (uint64_t{1} << (8 * (length - 8))) - 1;
    }
    if (!m_wordCache) m_wordCache = std::make_unique<SWordCache>();
    const uint64_t mixed = (low ^ (high * 0xC2B2AE3D27D4EB4Full) ^ length) * 0x9E3779B97F4A7C15ull;
    SWordCache::SEntry& entry = m_wordCache->m_entries[mixed >> (64 - SWordCache::SLOT_BITS)];
    if (entry.m_id != 0 && entry.m_low == low && entry.m_high == high && entry.m_length == length)
        return entry.m_id;
    const int id = CTokenRegistry::Find(text, length);
    if (id == 0) return PlainWordType(text, length);
    entry = SWordCache::SEntry{low, high, static_cast<uint32_t>(length), id};
    return id;
}

namespace {

// White space from `p` on, as the lexer passes over it between tokens.
const unsigned char* SkipWholeSpace(const unsigned char* p, const unsigned char* end) {
    while (p < end && CHARS.m_class[*p] == CLASS_SPACE) ++p;
    return p;
}

// The statement "<key> = <number>" from `p`, with white space before each token: the number's text is a
// plain decimal (one to nine digits, no leading zero but in "0") that white space or `closer` ends, so
// that every reader of numbers reads it the same. Returns the position after the number, or null.
const unsigned char* PlainNumberStatement(const unsigned char* p, const unsigned char* end, const char* key,
                                          size_t keyLength, const unsigned char*& number, size_t& length,
                                          unsigned char closer) {
    p = SkipWholeSpace(p, end);
    if (static_cast<size_t>(end - p) < keyLength || std::memcmp(p, key, keyLength) != 0) return nullptr;
    p = SkipWholeSpace(p + keyLength, end);
    if (p == end || *p != '=') return nullptr;
    p = SkipWholeSpace(p + 1, end);
    number = p;
    while (p < end && *p >= '0' && *p <= '9') ++p;
    length = static_cast<size_t>(p - number);
    if (length == 0 || length > 9 || (number[0] == '0' && length > 1)) return nullptr;
    if (p == end || (CHARS.m_class[*p] != CLASS_SPACE && *p != closer)) return nullptr;
    return p;
}

}  // namespace

bool CTextLexer::TakePlainIdBlock(SPlainIdBlock& block) {
    if (m_source != SOURCE_WHOLE || IsHeldBack() || !m_token.Is(TOKEN_OPEN_BRACE)) return false;
    const unsigned char* const begin = m_whole;
    const unsigned char* const end = begin + m_wholeSize;
    const unsigned char* id = nullptr;
    const unsigned char* type = nullptr;
    size_t idLength = 0;
    size_t typeLength = 0;
    const unsigned char* p = PlainNumberStatement(begin + m_wholePos, end, "id", 2, id, idLength, ' ');
    if (!p) return false;
    p = PlainNumberStatement(p, end, "type", 4, type, typeLength, '}');
    if (!p) return false;
    p = SkipWholeSpace(p, end);
    if (p == end || *p != '}') return false;
    // The state the tokens' own reading leaves: the "}" read last (a delimiter ends no line).
    m_wholePos = static_cast<size_t>(p + 1 - begin);
    m_wholeHeld = false;
    m_token.Set(TOKEN_CLOSE_BRACE, "}", 1);
    m_lastResult = 1;
    block = SPlainIdBlock{reinterpret_cast<const char*>(id), idLength, reinterpret_cast<const char*>(type),
                          typeLength};
    return true;
}

void CTextLexer::ReportOverlong(const char* what, size_t length, int line) const {
    Log("textlexer", __LINE__, LOGCAT_BRENNAGARD_ERROR)
        << "Script " << what << " of " << length << " characters cut to " << CToken::MAX_TEXT_LENGTH
        << " in file: \"" << GetFileName() << "\" near line: " << line << std::endl;
}
