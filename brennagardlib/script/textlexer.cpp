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

// The first byte from `p` on that matters inside a block (a brace, the quote or a comment mark), or
// `end`. Sixteen bytes at a time where the processor compares them at once.
const unsigned char* NextInnerStop(const unsigned char* p, const unsigned char* end) {
    static const struct SInnerStops {
        bool m_stop[256] = {};
        SInnerStops() {
            for (const char c : {'{', '}', '"', '#', '!', ';'}) m_stop[U(c)] = true;
        }
    } INNER;
#if defined(__SSE2__)
    const __m128i open = _mm_set1_epi8('{');
    const __m128i close = _mm_set1_epi8('}');
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i hash = _mm_set1_epi8('#');
    const __m128i bang = _mm_set1_epi8('!');
    const __m128i semicolon = _mm_set1_epi8(';');
    while (end - p >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i braces = _mm_or_si128(_mm_cmpeq_epi8(bytes, open), _mm_cmpeq_epi8(bytes, close));
        const __m128i marks = _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, hash));
        const __m128i comments = _mm_or_si128(_mm_cmpeq_epi8(bytes, bang), _mm_cmpeq_epi8(bytes, semicolon));
        const int found = _mm_movemask_epi8(_mm_or_si128(braces, _mm_or_si128(marks, comments)));
        if (found != 0) return p + __builtin_ctz(static_cast<unsigned>(found));
        p += 16;
    }
#endif
    while (p < end && !INNER.m_stop[*p]) ++p;
    return p;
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
            // Inside a block the braces only count; a quote or a comment mark takes the step below.
            for (;;) {
                p = NextInnerStop(p, end);
                if (p == end || (*p != '{' && *p != '}')) break;
                depth += *p == '{' ? 1 : -1;
                ++p;
                if (depth == 0) break;
            }
            if (p == end) break;
            if (depth == 0) continue;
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

void CTextLexer::ReportOverlong(const char* what, size_t length, int line) const {
    Log("textlexer", __LINE__, LOGCAT_BRENNAGARD_ERROR)
        << "Script " << what << " of " << length << " characters cut to " << CToken::MAX_TEXT_LENGTH
        << " in file: \"" << GetFileName() << "\" near line: " << line << std::endl;
}
