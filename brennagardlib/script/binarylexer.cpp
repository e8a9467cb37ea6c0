// CBinaryLexer: decoding of binary token records into tokens.
#include "brennagardlib/script/binarylexer.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

#include "brennagardlib/core/buffereddiscfile.h"
#include "brennagardlib/core/file.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/tokenregistry.h"

namespace {

uint16_t LoadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t LoadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

uint64_t LoadU64(const uint8_t* p) {
    return static_cast<uint64_t>(LoadU32(p)) | (static_cast<uint64_t>(LoadU32(p + 4)) << 32);
}

// The two digits of every number below 100.
const char DIGIT_PAIRS[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the decimal digits of `value` ending at `end`, two at a time; returns the start.
char* FormatUnsigned(uint64_t value, char* end) {
    while (value >= 100) {
        const uint64_t pair = (value % 100) * 2;
        value /= 100;
        *--end = DIGIT_PAIRS[pair + 1];
        *--end = DIGIT_PAIRS[pair];
    }
    if (value >= 10) {
        *--end = DIGIT_PAIRS[value * 2 + 1];
        *--end = DIGIT_PAIRS[value * 2];
    } else {
        *--end = static_cast<char>('0' + value);
    }
    return end;
}

// The same with a "-" in front of a negative value.

char* FormatSigned(int64_t value, char* end) {
    const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    char* start = FormatUnsigned(magnitude, end);
    if (value < 0) *--start = '-';
    return start;
}

// The text of an id whose text never changes: a static keyword or punctuation.
struct SFixedText {
    const char* m_text;
    uint32_t m_length;
};

// Sets a token's type and text. Short texts are copied inline: the token's own setter copies through a
// library call, which costs more than the copy itself for the few characters of a keyword or number.
inline void SetToken(CToken& token, int type, const char* text, size_t length) {
    if (length <= 16) {
        token.Reset(type);
        for (size_t i = 0; i < length; ++i) token.AppendChar(text[i]);
    } else {
        token.Set(type, text, length);
    }
}

}  // namespace

// The texts of every id below the first dynamic id, as the registry's id-to-text table holds them: the
// static keywords, then the punctuation. Built once; keywords then cost no registry call.
class CBinaryLexer::CFixedTexts {
public:
    CFixedTexts() {
        m_texts.fill({"", 0});
        const SStaticKeyword* table = CTokenRegistry::GetStaticKeywordTable();
        for (int i = 0; i < CTokenRegistry::STATIC_TOKEN_COUNT; ++i) {
            if (table[i].m_id >= 0 && table[i].m_id < static_cast<int>(m_texts.size())) {
                m_texts[static_cast<size_t>(table[i].m_id)] = {table[i].m_text,
                                                               static_cast<uint32_t>(table[i].m_length)};
            }
        }
        const std::pair<int, const char*> punctuation[] = {
            {TOKEN_EQUALS, "="},      {TOKEN_QUOTE, "\""},     {TOKEN_OPEN_BRACE, "{"},
            {TOKEN_CLOSE_BRACE, "}"}, {TOKEN_OPEN_PAREN, "("}, {TOKEN_CLOSE_PAREN, ")"},
            {TOKEN_COMMENT, "#"},     {TOKEN_COMMA, ","},      {TOKEN_NEWLINE, "\n"},
            {TOKEN_TAB, "\t"},        {TOKEN_SPACE, " "},
        };
        for (const auto& entry : punctuation) m_texts[static_cast<size_t>(entry.first)] = {entry.second, 1};
    }
    // The text of an id, or null when its text may change (a dynamic id) or it has none here.
    const SFixedText* Find(int id) const {
        if (id < 0 || static_cast<size_t>(id) >= m_texts.size()) return nullptr;
        return &m_texts[static_cast<size_t>(id)];
    }

private:
    std::array<SFixedText, TOKEN_FIRST_DYNAMIC> m_texts;
};

const CBinaryLexer::CFixedTexts& CBinaryLexer::GetFixedTexts() {
    static const CFixedTexts texts;
    return texts;
}

CBinaryLexer::CBinaryLexer(CFile* file, bool ownsFile)
    : CLexer(file, ownsFile), m_fixedTexts(&GetFixedTexts()) {
    if (dynamic_cast<CBufferedDiscFile*>(file) != nullptr) {
        // Its block reads succeed without reading anything: the same bytes would be records forever.
        m_ended = true;
        Log("binarylexer", __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "Binary tokens cannot be read from the buffered file \"" << GetFileName() << "\"" << std::endl;
    }
}

CBinaryLexer::~CBinaryLexer() = default;

bool CBinaryLexer::NextToken() {
    if (TakeHeldBack()) return GetLastResult();
    const bool result = ReadRecord();
    m_lastResult = result ? 1 : 0;
    return result;
}

const unsigned char* CBinaryLexer::TakeSlow(uint32_t size) {
    if (m_file == nullptr || size > READ_AHEAD_SIZE) return nullptr;
    if (HasReadAhead()) {
        if (FillAhead() < size) return nullptr;
        m_aheadPos = size;
        return m_ahead;
    }
    return m_file->Read(m_ahead, size) ? m_ahead : nullptr;
}

bool CBinaryLexer::ReadRecord() {
    if (m_ended || m_file == nullptr) return false;
    if (m_aheadPos == m_aheadEnd && !m_file->HasMore()) return false;
    const unsigned char* bytes = Take(2);
    if (bytes == nullptr) return false;
    const int id = LoadU16(bytes);

    char digits[24];
    char* const end = digits + sizeof(digits);
    switch (id) {
        case TOKEN_INT:
        case TOKEN_UNSIGNED: {
            bytes = TakePayload(4);
            const uint32_t value = bytes != nullptr ? LoadU32(bytes) : 0;
            const char* start =
                id == TOKEN_INT ? FormatSigned(static_cast<int32_t>(value), end) : FormatUnsigned(value, end);
            SetToken(m_token, TOKEN_INT, start, static_cast<size_t>(end - start));
            return true;
        }
        case TOKEN_DECIMAL: {
            float value = 0.0f;
            bytes = TakePayload(4);
            if (bytes != nullptr) {
                const uint32_t bits = LoadU32(bytes);
                std::memcpy(&value, &bits, sizeof(value));
            }
            // "%.3f" of the largest float has 39 integer digits: the token's room is plenty.
            char text[CToken::MAX_TEXT_LENGTH + 1];
            const int length = std::snprintf(text, sizeof(text), "%.3f", static_cast<double>(value));
            SetToken(m_token, TOKEN_DECIMAL, text, length > 0 ? static_cast<size_t>(length) : 0);
            return true;
        }
        case TOKEN_BOOL: {
            bytes = TakePayload(1);
            if (bytes != nullptr && bytes[0] != 0) {
                SetToken(m_token, TOKEN_BOOL, "yes", 3);
            } else {
                SetToken(m_token, TOKEN_BOOL, "no", 2);
            }
            return true;
        }
        case TOKEN_STRING: {
            bytes = TakePayload(2);
            const uint32_t length = bytes != nullptr ? LoadU16(bytes) : 0;
            const uint32_t kept = length < static_cast<uint32_t>(CToken::MAX_TEXT_LENGTH)
                                      ? length
                                      : static_cast<uint32_t>(CToken::MAX_TEXT_LENGTH);
            if (kept == 0) {
                SetToken(m_token, TOKEN_STRING, "", 0);
            } else if ((bytes = TakePayload(kept)) != nullptr) {
                SetToken(m_token, TOKEN_STRING, reinterpret_cast<const char*>(bytes), kept);
            } else {
                // Cut short by the end of the data: keep the bytes that are there.
                char text[CToken::MAX_TEXT_LENGTH + 1];
                uint32_t have = 0;
                if (HasReadAhead()) {
                    have = m_aheadEnd - m_aheadPos;
                    if (have > kept) have = kept;
                    std::memcpy(text, m_ahead + m_aheadPos, have);
                    m_aheadPos += have;
                } else {
                    while (have < kept && m_file->Read(text + have, 1)) ++have;
                }
                SetToken(m_token, TOKEN_STRING, text, have);
                return true;
            }
            if (length > kept) {
                // Too long for a token: drop the rest, so that it is not read as records.
                uint32_t rest = length - kept;
                while (rest > 0) {
                    const uint32_t chunk = rest < 256u ? rest : 256u;
                    if (TakePayload(chunk) == nullptr) break;
                    rest -= chunk;
                }
                Log("binarylexer", __LINE__, LOGCAT_BRENNAGARD_ERROR)
                    << "Binary string record of " << length << " bytes cut to " << CToken::MAX_TEXT_LENGTH
                    << " in file: \"" << GetFileName() << "\"" << std::endl;
            }
            return true;
        }
        case TOKEN_FIXED_POINT64: {
            bytes = TakePayload(8);
            const uint64_t value = bytes != nullptr ? LoadU64(bytes) : 0;
            const char* start = FormatSigned(static_cast<int64_t>(value), end);
            SetToken(m_token, TOKEN_FIXED_POINT64, start, static_cast<size_t>(end - start));
            return true;
        }
        default: {
            if (const SFixedText* fixed = m_fixedTexts->Find(id)) {
                SetToken(m_token, id, fixed->m_text, fixed->m_length);
                return true;
            }
            const std::string& text = CTokenRegistry::GetTokenTextRef(id);
            SetToken(m_token, id, text.data(), text.size());
            return true;
        }
    }
}
