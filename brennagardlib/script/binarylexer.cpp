// CBinaryLexer: decoding of binary token records into tokens.
#include "brennagardlib/script/binarylexer.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

#include "brennagardlib/core/buffereddiscfile.h"
#include "brennagardlib/core/file.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/platform/byteorder.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/tokenregistry.h"

namespace {

uint16_t LoadU16(const uint8_t* p) { return LoadLittleEndian16(p); }

uint32_t LoadU32(const uint8_t* p) { return LoadLittleEndian32(p); }

uint64_t LoadU64(const uint8_t* p) {
    return static_cast<uint64_t>(LoadU32(p)) | (static_cast<uint64_t>(LoadU32(p + 4)) << 32);
}

// How a record of an id is decoded: the text of the id, or a payload of one of the value kinds.
enum EKind : uint8_t {
    KIND_TEXT,
    KIND_INT,
    KIND_UNSIGNED,
    KIND_DECIMAL,
    KIND_BOOL,
    KIND_STRING,
    KIND_FIXED_POINT64,
};

// Size of the fixed payload of each kind (0 for a text, 2 for the length field of a string).
const uint32_t PAYLOAD_SIZE[] = {0, 4, 4, 4, 1, 2, 8};

// Record sizes of what NextToken decodes itself, with the same few stores for every one of them: a
// keyword or punctuation with a short text (its id alone), an integer or an unsigned value (the id and
// four bytes). 0 (also the value of every entry before the tables are filled) sends the id to
// ReadRecord.
constexpr uint8_t FAST_OTHER = 0;
constexpr uint8_t FAST_TEXT_SIZE = 2;
constexpr uint8_t FAST_VALUE_SIZE = 6;

// Texts shorter than SLOT bytes are kept in a slot of their own, padded with NULs, so that a keyword's
// text is copied into the token as one block of fixed size.
constexpr uint32_t SLOT = 32;
constexpr size_t STATIC_ID_COUNT = TOKEN_FIRST_DYNAMIC;

// How every id is decoded, and the texts that the registry's id-to-text table holds for the ids below
// the first dynamic id (the static keywords, then the punctuation). Process-wide and filled once, by
// the first lexer (FillIdTables); until then it is all zeros, which sends every id to ReadRecord.
struct SIdTables {
    // By any 16-bit id: the record size when NextToken decodes the id itself, else FAST_OTHER.
    uint8_t m_fast[65536];
    // By static id: the decoding kind, the text's length when it fits a slot, and for the ids that
    // NextToken decodes the type it delivers and the kind of value the token keeps (none for a text).
    uint8_t m_kind[STATIC_ID_COUNT];
    uint8_t m_shortLength[STATIC_ID_COUNT];
    uint16_t m_fastType[STATIC_ID_COUNT];
    CToken::EValueKind m_fastValue[STATIC_ID_COUNT];
    // By static id: the slot, the whole text and its length.
    alignas(32) char m_slot[STATIC_ID_COUNT][SLOT];
    const char* m_text[STATIC_ID_COUNT];
    uint32_t m_length[STATIC_ID_COUNT];
};

SIdTables g_ids;

void SetIdText(int id, const char* text, uint32_t length) {
    if (id < 0 || static_cast<size_t>(id) >= STATIC_ID_COUNT) return;
    const size_t index = static_cast<size_t>(id);
    g_ids.m_text[index] = text;
    g_ids.m_length[index] = length;
    std::memset(g_ids.m_slot[index], 0, SLOT);
    if (length < SLOT) {
        std::memcpy(g_ids.m_slot[index], text, length);
        g_ids.m_shortLength[index] = static_cast<uint8_t>(length);
        g_ids.m_fastType[index] = static_cast<uint16_t>(index);
        g_ids.m_fastValue[index] = CToken::VALUE_NONE;
        g_ids.m_fast[index] = FAST_TEXT_SIZE;
    } else {
        g_ids.m_fast[index] = FAST_OTHER;
    }
}

bool FillIdTables() {
    for (size_t id = 0; id < STATIC_ID_COUNT; ++id) {
        g_ids.m_kind[id] = KIND_TEXT;
        SetIdText(static_cast<int>(id), "", 0);
    }
    const SStaticKeyword* table = CTokenRegistry::GetStaticKeywordTable();
    for (int i = 0; i < CTokenRegistry::STATIC_TOKEN_COUNT; ++i) {
        SetIdText(table[i].m_id, table[i].m_text, static_cast<uint32_t>(table[i].m_length));
    }
    const std::pair<int, const char*> punctuation[] = {
        {TOKEN_EQUALS, "="},     {TOKEN_QUOTE, "\""},      {TOKEN_OPEN_BRACE, "{"}, {TOKEN_CLOSE_BRACE, "}"},
        {TOKEN_OPEN_PAREN, "("}, {TOKEN_CLOSE_PAREN, ")"}, {TOKEN_COMMENT, "#"},    {TOKEN_COMMA, ","},
        {TOKEN_NEWLINE, "\n"},   {TOKEN_TAB, "\t"},        {TOKEN_SPACE, " "},
    };
    for (const auto& entry : punctuation) SetIdText(entry.first, entry.second, 1);
    const std::pair<int, EKind> values[] = {
        {TOKEN_INT, KIND_INT},   {TOKEN_UNSIGNED, KIND_UNSIGNED}, {TOKEN_DECIMAL, KIND_DECIMAL},
        {TOKEN_BOOL, KIND_BOOL}, {TOKEN_STRING, KIND_STRING},     {TOKEN_FIXED_POINT64, KIND_FIXED_POINT64},
    };
    for (const auto& entry : values) {
        g_ids.m_kind[static_cast<size_t>(entry.first)] = entry.second;
        g_ids.m_fast[static_cast<size_t>(entry.first)] = FAST_OTHER;
    }
    // Both integer kinds are delivered as type 12; their slots hold an empty text.
    g_ids.m_fast[TOKEN_INT] = FAST_VALUE_SIZE;
    g_ids.m_fastType[TOKEN_INT] = TOKEN_INT;
    g_ids.m_fastValue[TOKEN_INT] = CToken::VALUE_SIGNED;
    g_ids.m_fast[TOKEN_UNSIGNED] = FAST_VALUE_SIZE;
    g_ids.m_fastType[TOKEN_UNSIGNED] = TOKEN_INT;
    g_ids.m_fastValue[TOKEN_UNSIGNED] = CToken::VALUE_UNSIGNED;
    return true;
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

// Writes the decimal text of a 64-bit signed value at the start of `out`; returns its length.
size_t FormatInt64(int64_t value, char* out) {
    char digits[24];
    char* const end = digits + sizeof(digits);
    const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    char* start = FormatUnsigned(magnitude, end);
    if (value < 0) *--start = '-';
    const size_t length = static_cast<size_t>(end - start);
    std::memcpy(out, start, length);
    return length;
}

// Writes "%.3f" of the value at the start of `out` (room for a token's text); returns its length.
// A float times 1000 is exact in a double (24 bits of mantissa times 10 bits), so rounding it to an
// integer as the current rounding mode does (ties to even by default) gives the digits printf gives;
// very large values, infinities and NaN go to printf itself.
size_t FormatDecimal(float value, char* out) {
    const double scaled = static_cast<double>(value) * 1000.0;
    if (!(std::fabs(scaled) < 1.0e15)) {
        const int length =
            std::snprintf(out, CToken::MAX_TEXT_LENGTH + 1, "%.3f", static_cast<double>(value));
        if (length <= 0) return 0;
        return length > CToken::MAX_TEXT_LENGTH ? static_cast<size_t>(CToken::MAX_TEXT_LENGTH)
                                                : static_cast<size_t>(length);
    }
    const uint64_t rounded = static_cast<uint64_t>(std::fabs(std::nearbyint(scaled)));
    char digits[32];
    char* const end = digits + sizeof(digits);
    const uint32_t fraction = static_cast<uint32_t>(rounded % 1000);
    char* start = end - 4;
    start[0] = '.';
    start[1] = static_cast<char>('0' + fraction / 100);
    start[2] = DIGIT_PAIRS[(fraction % 100) * 2];
    start[3] = DIGIT_PAIRS[(fraction % 100) * 2 + 1];
    start = FormatUnsigned(rounded / 1000, start);
    // printf keeps the sign of a negative value that rounds to zero ("-0.000").
    if (std::signbit(value)) *--start = '-';
    const size_t length = static_cast<size_t>(end - start);
    std::memcpy(out, start, length);
    return length;
}

// Sets the token from the fixed payload of a value kind (KIND_STRING excluded). Integers keep their
// number only (the token builds the text when asked for it).
void SetValueToken(CToken& token, uint32_t kind, const unsigned char* payload) {
    switch (kind) {
        case KIND_INT:
            token.SetIntValue(TOKEN_INT, static_cast<int32_t>(LoadU32(payload)));
            return;
        case KIND_UNSIGNED:
            token.SetUnsignedValue(TOKEN_INT, LoadU32(payload));
            return;
        case KIND_DECIMAL: {
            const uint32_t bits = LoadU32(payload);
            float value;
            std::memcpy(&value, &bits, sizeof(value));
            char* text = token.ReplaceText();
            token.CommitText(TOKEN_DECIMAL, FormatDecimal(value, text));
            return;
        }
        case KIND_BOOL: {
            char* text = token.ReplaceText();
            if (payload[0] != 0) {
                std::memcpy(text, "yes", 4);
                token.CommitText(TOKEN_BOOL, 3);
            } else {
                std::memcpy(text, "no", 3);
                token.CommitText(TOKEN_BOOL, 2);
            }
            return;
        }
        default:
            token.CommitText(TOKEN_FIXED_POINT64,
                             FormatInt64(static_cast<int64_t>(LoadU64(payload)), token.ReplaceText()));
            return;
    }
}

}  // namespace

CBinaryLexer::CBinaryLexer(CFile* file, bool ownsFile) : CLexer(file, ownsFile) {
    static const bool filled = FillIdTables();
    (void)filled;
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
    if (m_aheadPos < m_fastEnd) {
        // The bulk of every stream, decoded here from the block without a branch on the kind:
        // keywords and punctuation with a short text (one block copy of the padded text), integers
        // and unsigned values (the number only; the token builds its text if a reader asks for it).
        // The block holds MAX_FIXED_RECORD bytes from here, so the four bytes after the id can be
        // loaded for a text too, where the token ignores them.
        const unsigned char* const record = m_ahead + m_aheadPos;
        const uint32_t id = LoadU16(record);
        const uint32_t size = g_ids.m_fast[id];
        if (size != FAST_OTHER) {
            std::memcpy(m_token.ReplaceText(), g_ids.m_slot[id], SLOT);
            m_token.SetDecoded(g_ids.m_fastType[id], g_ids.m_shortLength[id], g_ids.m_fastValue[id],
                               LoadU32(record + 2));
            m_aheadPos += size;
            m_lastResult = 1;
            return true;
        }
    }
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

void CBinaryLexer::SetIdToken(uint32_t id) {
    if (id < STATIC_ID_COUNT) {
        m_token.Set(static_cast<int>(id), g_ids.m_text[id], g_ids.m_length[id]);
        return;
    }
    const std::string& text = CTokenRegistry::GetTokenTextRef(static_cast<int>(id));
    m_token.Set(static_cast<int>(id), text.data(), text.size());
}

bool CBinaryLexer::ReadRecord() {
    if (m_aheadPos >= m_fastEnd) return ReadRecordSlow();
    // The record's id and any fixed payload lie whole in the block: decoded in place.
    const unsigned char* const record = m_ahead + m_aheadPos;
    const uint32_t id = LoadU16(record);
    const uint32_t available = m_aheadEnd - m_aheadPos;
    const uint32_t kind = id < STATIC_ID_COUNT ? g_ids.m_kind[id] : static_cast<uint32_t>(KIND_TEXT);
    if (kind == KIND_TEXT) {
        m_aheadPos += 2;
        SetIdToken(id);
        return true;
    }
    if (kind == KIND_STRING) {
        const uint32_t length = LoadU16(record + 2);
        if (length > static_cast<uint32_t>(CToken::MAX_TEXT_LENGTH) || available - 4 < length) {
            return ReadRecordSlow();
        }
        std::memcpy(m_token.ReplaceText(), record + 4, length);
        m_token.CommitText(TOKEN_STRING, length);
        m_aheadPos += 4 + length;
        return true;
    }
    SetValueToken(m_token, kind, record + 2);
    m_aheadPos += 2 + PAYLOAD_SIZE[kind];
    return true;
}

bool CBinaryLexer::ReadRecordSlow() {
    const bool result = DecodeSlow();
    UpdateFastEnd();
    return result;
}

bool CBinaryLexer::DecodeSlow() {
    if (m_ended || m_file == nullptr) return false;
    if (m_aheadPos == m_aheadEnd && !m_file->HasMore()) return false;
    const unsigned char* bytes = Take(2);
    if (bytes == nullptr) return false;
    const uint32_t id = LoadU16(bytes);
    const uint32_t kind = id < STATIC_ID_COUNT ? g_ids.m_kind[id] : static_cast<uint32_t>(KIND_TEXT);

    if (kind == KIND_TEXT) {
        SetIdToken(id);
        return true;
    }
    if (kind != KIND_STRING) {
        // A payload cut short reads as zero bytes: the value 0, "0.000" or "no".
        static const unsigned char ZEROS[8] = {};
        bytes = TakePayload(PAYLOAD_SIZE[kind]);
        SetValueToken(m_token, kind, bytes != nullptr ? bytes : ZEROS);
        return true;
    }

    bytes = TakePayload(2);
    const uint32_t length = bytes != nullptr ? LoadU16(bytes) : 0;
    const uint32_t kept = length < static_cast<uint32_t>(CToken::MAX_TEXT_LENGTH)
                              ? length
                              : static_cast<uint32_t>(CToken::MAX_TEXT_LENGTH);
    if (kept == 0) {
        m_token.CommitText(TOKEN_STRING, 0);
    } else if ((bytes = TakePayload(kept)) != nullptr) {
        m_token.Set(TOKEN_STRING, reinterpret_cast<const char*>(bytes), kept);
    } else {
        // Cut short by the end of the data: keep the bytes that are there.
        char* text = m_token.ReplaceText();
        uint32_t have = 0;
        if (HasReadAhead()) {
            have = m_aheadEnd - m_aheadPos;
            if (have > kept) have = kept;
            std::memcpy(text, m_ahead + m_aheadPos, have);
            m_aheadPos += have;
        } else {
            while (have < kept && m_file->Read(text + have, 1)) ++have;
        }
        m_token.CommitText(TOKEN_STRING, have);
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
