// CParser: statements, look-ahead, skipping, the error list and the value, block and list readers.
#include "brennagardlib/script/parser.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ostream>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/id.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/objectref.h"
#include "brennagardlib/core/stringutils.h"
#include "brennagardlib/script/definitionreader.h"
#include "brennagardlib/script/lexer.h"
#include "brennagardlib/script/parsehandler.h"
#include "brennagardlib/script/textlexer.h"

namespace {

const char* const MALFORMED = "Malformed";
const char* const UNEXPECTED = "Unexpected";
// What a string that may not span lines reads as when it does.
const char* const UNREADABLE_STRING = "Unreadable String";

bool HasNewline(const CToken& token) {
    return std::memchr(token.GetText(), '\n', static_cast<size_t>(token.GetLength())) != nullptr;
}

// Number tokens of a block of numbers: the text form gives every number type 12, the binary form
// gives decimals type 13.
bool IsNumberToken(const CToken& token) { return token.Is(TOKEN_INT) || token.Is(TOKEN_DECIMAL); }

// The integer part of a number text as "%i" reads it (leading blanks, a sign, 0x.. hexadecimal, 0..
// octal), in 64 bits and saturated; false when the text begins with no number.
bool WideIntegerOf(const char* text, long long& value) {
    char* end = nullptr;
    value = std::strtoll(text, &end, 0);
    return end != text;
}

// The raw thousandths of a fixed-point text, in 64 bits and saturated: the integer part and up to three
// decimals, as the fixed-point conversion reads them; false when the text begins with no number.
bool WideFixedPointOf(const char* text, long long& raw) {
    long long integer = 0;
    if (!WideIntegerOf(text, integer)) return false;
    // Far past the 32-bit range whatever the decimals: kept from overflowing the product.
    const long long limit = 1LL << 40;
    if (integer > limit || integer < -limit) {
        raw = integer > 0 ? limit * 1000 : -limit * 1000;
        return true;
    }
    long long decimals = 0;
    if (const char* dot = std::strchr(text, '.')) {
        int digits = 0;
        for (const char* c = dot + 1; digits < 3; ++digits) {
            decimals = decimals * 10 + ((*c >= '0' && *c <= '9') ? *c++ - '0' : 0);
        }
    }
    const char* sign = text;
    while (*sign == ' ' || *sign == '\t') ++sign;
    raw = integer * 1000 + (*sign == '-' ? -decimals : decimals);
    return true;
}

// Whether a text of this many characters can hold a number past 32 bits at all (nine digits and a sign
// cannot): the common short texts need no second look.
bool MayOverflow(const CToken& token) { return !token.IsTextPending() && token.GetLength() > 9; }

}  // namespace

namespace {
constexpr const char* SOURCE = "parser";
}

std::unique_ptr<CParser> CParser::OpenTextFile(const std::string& path) {
    CTextLexer* lexer = nullptr;
    try {
        lexer = new CTextLexer(path);
    } catch (const std::exception& e) {
        Log(SOURCE, __LINE__, LOGCAT_ERROR) << "Could not read \"" << path << "\": " << e.what() << std::endl;
        return nullptr;
    }
    return std::make_unique<CParser>(lexer, "UNNAMED_SESSION", true);
}

CParser::CParser(CLexer* lexer, const std::string& sessionName, bool ownsLexer)
    : m_lexer(lexer), m_sessionName(sessionName), m_ownsLexer(ownsLexer) {}

CParser::CParser(CLexer* lexer, SessionTable sessionTable, const std::string& sessionName, bool ownsLexer)
    : m_lexer(lexer),
      m_sessionName(sessionName),
      m_sessionTable(std::move(sessionTable)),
      m_ownsLexer(ownsLexer) {}

CParser::~CParser() {
    if (m_ownsLexer) delete m_lexer;
}

const std::string& CParser::GetFileName() const { return m_lexer->GetFileName(); }

int CParser::GetLineNumber() const { return m_lexer->GetLineNumber(); }

bool CParser::IsBinary() const { return m_lexer->IsBinary(); }

// ---- Errors ----

std::string CParser::FormatError(const SError& error) {
    std::string text;
    text.reserve(error.m_message.size() + error.m_tokenText.size() + 32);
    text += error.m_message;
    text += " token: ";
    text += error.m_tokenText;
    text += ", near line: ";
    text += IntToString(error.m_line);
    return text;
}

std::string CParser::GetErrorText() const {
    std::string text;
    for (const SError& error : m_errors) {
        text += FormatError(error);
        text += "\n";
    }
    const int64_t notKept = m_errorCount - m_errors.GetCount();
    if (notKept > 0) {
        text += "... and " + std::to_string(notKept) + " more errors\n";
    }
    return text;
}

void CParser::ClearErrors() {
    m_errors.Clear();
    m_errorCount = 0;
}

void CParser::AddError(const char* message, const char* tokenText, size_t length) {
    ++m_errorCount;
    if (m_errors.GetCount() >= MAX_KEPT_ERRORS) return;
    SError error;
    error.m_message = message;
    error.m_line = m_lexer->GetLineNumber();
    error.m_tokenText.assign(tokenText, length);
    m_errors.AddTail(error);
}

void CParser::AddError(const char* message, const std::string& tokenText) {
    AddError(message, tokenText.data(), tokenText.size());
}

void CParser::ReportUnexpected() {
    AddError(UNEXPECTED, m_key.GetText(), static_cast<size_t>(m_key.GetLength()));
    SkipValue();
}

bool CParser::ReportMalformed() {
    const CToken& token = m_lexer->GetToken();
    AddError(MALFORMED, token.GetText(), static_cast<size_t>(token.GetLength()));
    return false;
}

bool CParser::ExpectBlockValue() {
    if (m_value.Is(TOKEN_OPEN_BRACE)) return true;
    return ReportMalformed();
}

bool CParser::ExpectScalarValue() {
    if (!m_value.Is(TOKEN_OPEN_BRACE)) return true;
    ReportMalformed();
    SkipValue();
    return false;
}

void CParser::LogErrors(const char* sourceFile, int32_t sourceLine) {
    LogErrors(sourceFile, sourceLine, LOGCAT_ERROR);
}

void CParser::LogErrors(const char* sourceFile, int32_t sourceLine, uint32_t category) {
    if (IsOk()) return;
    Log(sourceFile, sourceLine, category)
        << "Error: \"" << GetErrorText() << "\" in file: \"" << GetFileName()
        << "\" near line: " << GetLineNumber() << std::endl;
    ClearErrors();
}

// ---- Statements and skipping ----

bool CParser::NextTopLevelStatement() {
    for (;;) {
        const CToken& ahead = PeekToken();
        if (ahead.Is(TOKEN_EOF)) return false;
        if (!ahead.Is(TOKEN_CLOSE_BRACE)) return Next();
        m_lexer->NextToken();
        AddError(UNEXPECTED, "}", 1);
    }
}

const CToken& CParser::PeekToken() {
    if (!m_lexer->IsHeldBack()) {
        const bool result = m_lexer->NextToken();
        if (!result) m_lexer->GetToken().SetType(TOKEN_EOF);
        m_lexer->HoldBack(result);
    }
    return m_lexer->GetToken();
}

bool CParser::Next() {
    // The key: the token a look-ahead holds back (the statement loops peek at every key), else the next
    // one, as PeekToken and NextToken would give it but without the lexer's second call.
    if (m_lexer->IsHeldBack()) {
        m_lexer->SetHeldBack(false);
        if (!m_lexer->GetLastResult()) return false;
    } else {
        const bool read = m_lexer->NextToken();
        m_lexer->SetLastResult(read);
        if (!read) {
            m_lexer->GetToken().SetType(TOKEN_EOF);
            return false;
        }
    }
    CToken& current = m_lexer->GetToken();
    m_key = current;
    if (m_key.Is(TOKEN_OPEN_BRACE)) {
        // A block where a key belongs: it stands for a statement of its own whose value is the block,
        // so that whoever skips the value passes over the whole block and the braces stay balanced.
        m_operator.Reset();
        m_value = m_key;
        return true;
    }
    if (!m_lexer->NextToken()) {
        current.SetType(TOKEN_EOF);
        m_lexer->HoldBack(false);
        m_operator.Reset();
        m_value.Reset();
        return true;
    }
    if (!current.Is(TOKEN_EQUALS)) {
        // A key without "=": the token after it is left for the next statement.
        m_lexer->HoldBack(true);
        m_operator.Reset();
        m_value.Reset();
        return true;
    }
    m_operator = current;
    if (!m_lexer->NextToken()) {
        // The input ends right after the "=".
        current.SetType(TOKEN_EOF);
        m_lexer->HoldBack(false);
        m_value.Reset(TOKEN_EOF);
        AddError(MALFORMED, m_key.GetText(), static_cast<size_t>(m_key.GetLength()));
        return true;
    }
    if (current.Is(TOKEN_CLOSE_BRACE)) {
        // "key = }": the value is missing, and the "}" belongs to the enclosing block.
        ReportMalformed();
        m_lexer->HoldBack(true);
        m_value.Reset();
        return true;
    }
    m_value = current;
    return true;
}

bool CParser::AtBlockEnd() {
    const CToken& ahead = PeekToken();
    return ahead.Is(TOKEN_CLOSE_BRACE) || ahead.Is(TOKEN_EOF);
}

void CParser::ConsumeBlockEnd() { m_lexer->NextToken(); }

void CParser::ReportEndInsideBlock() {
    if (m_endOfInputReported) return;
    m_endOfInputReported = true;
    Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
        << "Error: missing \"}\" at the end of the input in file: \"" << GetFileName()
        << "\" near line: " << GetLineNumber() << std::endl;
}

void CParser::SkipValue() {
    // Counting braces passes over blocks of statements and lists of bare values alike, without
    // recursion, however deep the input nests.
    if (m_value.Is(TOKEN_OPEN_BRACE)) SkipToBlockEnd();
}

bool CParser::SkipBlock() {
    if (!m_value.Is(TOKEN_OPEN_BRACE)) return false;
    return SkipToBlockEnd();
}

bool CParser::SkipToBlockEnd() {
    int64_t depth = 0;
    for (;;) {
        if (!m_lexer->NextToken()) {
            m_lexer->GetToken().SetType(TOKEN_EOF);
            return false;
        }
        const CToken& token = m_lexer->GetToken();
        if (token.Is(TOKEN_OPEN_BRACE)) {
            ++depth;
        } else if (token.Is(TOKEN_CLOSE_BRACE)) {
            if (depth == 0) return true;
            --depth;
        }
    }
}

bool CParser::NextListValue() {
    for (;;) {
        const CToken& ahead = PeekToken();
        if (ahead.Is(TOKEN_CLOSE_BRACE) || ahead.Is(TOKEN_EOF)) {
            m_lexer->NextToken();
            return false;
        }
        m_lexer->NextToken();
        if (!ahead.Is(TOKEN_OPEN_BRACE)) {
            m_value = ahead;
            return true;
        }
        // A block is no value of a list: pass over it whole.
        ReportMalformed();
        SkipToBlockEnd();
    }
}

// ---- Objects ----

void CParser::ReadObject(CDefinitionReader& object) { object.Read(*this); }

bool CParser::ReadNewObject(CDefinitionReader*& object, CParseHandler& factory) {
    object = nullptr;
    if (!Next()) return false;
    CDefinitionReader* created = factory.CreateChild(*this, m_key.GetType());
    if (!created) return false;
    object = created;
    created->Read(*this);
    return true;
}

bool CParser::EnterObject() {
    if (m_objectDepth >= MAX_OBJECT_DEPTH) return false;
    ++m_objectDepth;
    return true;
}

void CParser::LeaveObject() {
    if (m_objectDepth > 0) --m_objectDepth;
}

// ---- Value readers ----

bool CParser::ReadString(std::string& target, bool allowNewline) {
    if (!allowNewline && HasNewline(m_value)) {
        target = UNREADABLE_STRING;
        return ReportMalformed();
    }
    target.assign(m_value.GetText(), static_cast<size_t>(m_value.GetLength()));
    return true;
}

bool CParser::ReadDate(CDate& target) {
    // As ReadString and CDate::Parse of its text, without the copy.
    if (HasNewline(m_value)) return ReportMalformed();
    const CDate::EParseResult result =
        target.ParseText(m_value.GetText(), static_cast<size_t>(m_value.GetLength()));
    if (result == CDate::OUT_OF_RANGE) ReportDateOutOfRange(m_value.GetText());
    return result == CDate::PARSED;
}

void CParser::ReportDateOutOfRange(const char* text) const {
    Log(SOURCE, __LINE__, LOGCAT_ERROR)
        << "Date " << text << " of " << GetKeyText() << " lies past the calendar's range, ignored, in file "
        << GetFileName() << " : " << GetLineNumber() << std::endl;
}

bool CParser::ReadBool(bool& target) { return m_value.ToBool(target) || ReportMalformed(); }

void CParser::ReportClamped(const char* type, long long clamped) const {
    Log(SOURCE, __LINE__, LOGCAT_ERROR)
        << "Number " << m_value.GetText() << " of " << GetKeyText() << " lies past the range of " << type
        << ", clamped to " << clamped << ", in file " << GetFileName() << " : " << GetLineNumber()
        << std::endl;
}

bool CParser::ClampWide(long long wide, long long low, long long high, const char* type,
                        long long& value) const {
    if (wide >= low && wide <= high) return false;
    value = wide < low ? low : high;
    ReportClamped(type, value);
    return true;
}

bool CParser::ClampToRange(long long& value, long long low, long long high) const {
    if (value >= low && value <= high) return false;
    const std::string range = "values " + std::to_string(low) + " to " + std::to_string(high);
    return ClampWide(value, low, high, range.c_str(), value);
}

bool CParser::ClampToRange(float& value, long long low, long long high) const {
    if (value >= static_cast<float>(low) && value <= static_cast<float>(high)) return false;
    // NaN compares false both ways and is taken as below the range.
    const long long clamped = value > static_cast<float>(high) ? high : low;
    const std::string range = "values " + std::to_string(low) + " to " + std::to_string(high);
    ReportClamped(range.c_str(), clamped);
    value = static_cast<float>(clamped);
    return true;
}

bool CParser::ReadInt(int32_t& target) {
    int value = target;
    const bool ok = m_value.ToInt(value);
    long long wide = 0;
    long long clamped = 0;
    // Past 32 bits the conversion keeps the low bits: a value that wraps is clamped instead.
    if (ok && MayOverflow(m_value) && WideIntegerOf(m_value.GetText(), wide) &&
        ClampWide(wide, INT32_MIN, INT32_MAX, "a 32-bit integer", clamped))
        value = static_cast<int>(clamped);
    target = value;
    return ok || ReportMalformed();
}

bool CParser::ReadDigit(char& target) { return m_value.ToDigit(target) || ReportMalformed(); }

bool CParser::ReadDigit(uint8_t& target) {
    char value = static_cast<char>(target);
    const bool ok = m_value.ToDigit(value);
    target = static_cast<uint8_t>(value);
    return ok || ReportMalformed();
}

bool CParser::ReadUnsigned(uint32_t& target) {
    unsigned int value = target;
    const bool ok = m_value.ToUnsigned(value);
    long long wide = 0;
    long long clamped = 0;
    // A negative count would wrap to a huge one, and one past 32 bits to its low bits: both are clamped.
    if (ok && !m_value.IsTextPending() && WideIntegerOf(m_value.GetText(), wide) &&
        ClampWide(wide, 0, UINT32_MAX, "an unsigned 32-bit number", clamped))
        value = static_cast<unsigned int>(clamped);
    target = value;
    return ok || ReportMalformed();
}

bool CParser::ReadHex(uint32_t& target) {
    unsigned int value = target;
    const bool ok = m_value.ToHex(value);
    target = value;
    return ok || ReportMalformed();
}

bool CParser::ReadUShort(uint16_t& target) {
    const bool ok = m_value.ToUShort(target);
    long long wide = 0;
    long long clamped = 0;
    if (ok && !m_value.IsTextPending() && WideIntegerOf(m_value.GetText(), wide) &&
        ClampWide(wide, 0, UINT16_MAX, "an unsigned 16-bit number", clamped))
        target = static_cast<uint16_t>(clamped);
    return ok || ReportMalformed();
}

bool CParser::ReadFixedPoint(CFixedPoint& target) {
    if (m_lexer->IsBinary() && !m_value.Is(TOKEN_DECIMAL)) {
        // The binary form carries fixed-point values as integer records of raw thousandths.
        int raw = target.GetRaw();
        const bool ok = m_value.ToInt(raw);
        target = CFixedPoint::FromRaw(raw);
        return ok || ReportMalformed();
    }
    if (!m_value.ToFixedPoint(target)) return ReportMalformed();
    long long raw = 0;
    long long clamped = 0;
    if (MayOverflow(m_value) && WideFixedPointOf(m_value.GetText(), raw) &&
        ClampWide(raw, INT32_MIN, INT32_MAX, "a fixed-point number (thousandths)", clamped))
        target = CFixedPoint::FromRaw(static_cast<int32_t>(clamped));
    return true;
}

bool CParser::ReadFloat(float& target) { return m_value.ToFloat(target) || ReportMalformed(); }

// ---- Block readers ----

void CParser::FinishBlock() {
    if (!m_lexer->NextToken()) return;
    const CToken& token = m_lexer->GetToken();
    if (token.Is(TOKEN_CLOSE_BRACE)) return;
    ReportMalformed();
    if (token.Is(TOKEN_OPEN_BRACE)) SkipToBlockEnd();
    SkipToBlockEnd();
}

bool CParser::ReadFloatBlock(float* const* values, int count) {
    if (!ExpectBlockValue()) return false;
    const int64_t errorsBefore = m_errorCount;
    for (int i = 0; i < count; ++i) {
        if (!m_lexer->NextToken()) return m_errorCount == errorsBefore;
        const CToken& token = m_lexer->GetToken();
        if (token.Is(TOKEN_CLOSE_BRACE)) {
            // Too few values: the block has ended.
            return ReportMalformed();
        }
        if (token.Is(TOKEN_OPEN_BRACE)) {
            ReportMalformed();
            SkipToBlockEnd();
            SkipToBlockEnd();
            return false;
        }
        const bool isNumber = IsNumberToken(token);
        if (!token.ToFloat(*values[i]) || !isNumber) ReportMalformed();
    }
    FinishBlock();
    return m_errorCount == errorsBefore;
}

bool CParser::ReadFloat3(float& a, float& b, float& c) {
    float* const values[3] = {&a, &b, &c};
    return ReadFloatBlock(values, 3);
}

bool CParser::ReadFloat4(float& a, float& b, float& c, float& d) {
    float* const values[4] = {&a, &b, &c, &d};
    return ReadFloatBlock(values, 4);
}

template <class TStore>
bool CParser::ReadPointBlock(TStore store) {
    if (!ExpectBlockValue()) return false;
    const int64_t errorsBefore = m_errorCount;
    // x = a y = b; 0 marks the places of the two numbers.
    static const int EXPECTED[6] = {TOKEN_X, TOKEN_EQUALS, 0, TOKEN_Y, TOKEN_EQUALS, 0};
    int coordinate = 0;
    for (int expected : EXPECTED) {
        if (!m_lexer->NextToken()) return m_errorCount == errorsBefore;
        const CToken& token = m_lexer->GetToken();
        if (token.Is(TOKEN_CLOSE_BRACE)) return ReportMalformed();
        if (token.Is(TOKEN_OPEN_BRACE)) {
            ReportMalformed();
            SkipToBlockEnd();
            SkipToBlockEnd();
            return false;
        }
        if (expected != 0) {
            if (!token.Is(expected)) ReportMalformed();
        } else {
            if (!store(token, coordinate)) ReportMalformed();
            ++coordinate;
        }
    }
    FinishBlock();
    return m_errorCount == errorsBefore;
}

bool CParser::ReadIntPoint(int32_t& x, int32_t& y) {
    int32_t* const targets[2] = {&x, &y};
    return ReadPointBlock([&targets](const CToken& token, int index) {
        int value = 0;
        const bool ok = token.ToInt(value) && token.Is(TOKEN_INT);
        *targets[index] = ok ? value : 0;
        return ok;
    });
}

bool CParser::ReadIntPoint(CPoint& point) { return ReadIntPoint(point.m_x, point.m_y); }

bool CParser::ReadFloatPoint(float& x, float& y) {
    float* const targets[2] = {&x, &y};
    return ReadPointBlock([&targets](const CToken& token, int index) {
        const bool converted = token.ToFloat(*targets[index]);
        return converted && IsNumberToken(token);
    });
}

bool CParser::ReadLongString(CByteBuffer& buffer) {
    if (!ExpectBlockValue()) return false;
    const int64_t errorsBefore = m_errorCount;
    std::string text;
    while (NextListValue()) {
        if (HasNewline(m_value)) {
            ReportMalformed();
            text += UNREADABLE_STRING;
        } else {
            text.append(m_value.GetText(), static_cast<size_t>(m_value.GetLength()));
        }
    }
    if (!buffer.AppendFromText(text)) {
        // Not Base64: nothing is appended.
        AddError(MALFORMED, m_key.GetText(), static_cast<size_t>(m_key.GetLength()));
    }
    return m_errorCount == errorsBefore;
}

// ---- List readers ----

bool CParser::ReadIntList(CList<int>& target) {
    if (!ExpectBlockValue()) return false;
    const int64_t errorsBefore = m_errorCount;
    while (NextListValue()) {
        int value = 0;
        if (!ReadInt(value)) value = 0;
        target.AddTail(value);
    }
    return m_errorCount == errorsBefore;
}

bool CParser::ReadIntList(std::vector<int>& target) {
    if (!ExpectBlockValue()) return false;
    const int64_t errorsBefore = m_errorCount;
    while (NextListValue()) {
        int value = 0;
        if (!ReadInt(value)) value = 0;
        target.push_back(value);
    }
    return m_errorCount == errorsBefore;
}

bool CParser::ReadFloatList(std::vector<float>& target) {
    if (!ExpectBlockValue()) return false;
    const int64_t errorsBefore = m_errorCount;
    while (NextListValue()) {
        float value = 0.0f;
        if (!ReadFloat(value)) value = 0.0f;
        target.push_back(value);
    }
    return m_errorCount == errorsBefore;
}

bool CParser::ReadStringList(std::vector<std::string>& target) {
    if (!ExpectBlockValue()) return false;
    const int64_t errorsBefore = m_errorCount;
    while (NextListValue()) {
        target.emplace_back();
        ReadString(target.back(), false);
    }
    return m_errorCount == errorsBefore;
}

bool CParser::ReadFixedPointArray(CFixedPoint* array, size_t size) {
    if (!ExpectBlockValue()) return false;
    const int64_t errorsBefore = m_errorCount;
    size_t index = 0;
    while (NextListValue()) {
        if (index < size) {
            ReadFixedPoint(array[index]);
        } else if (index == size) {
            // More values than the array holds: the rest are skipped.
            ReportMalformed();
        }
        ++index;
    }
    return m_errorCount == errorsBefore;
}

void CParser::ReadFixedPointList(std::vector<CFixedPoint>& table) {
    if (!IsValueBlock()) {
        // Leaving the table as it is keeps the statements after the value readable as statements.
        AddError(MALFORMED, m_value.GetText(), static_cast<size_t>(m_value.GetLength()));
        return;
    }
    size_t position = 0;
    while (NextListValue()) {
        if (position < table.size()) {
            CFixedPoint value;
            m_value.ToFixedPoint(value);
            table[position++] = value;
        }
    }
}

void CParser::ReadBoolArray(bool* target, size_t size) {
    size_t index = 0;
    while (NextListValue()) {
        if (index < size) {
            ReadBool(target[index]);
        } else if (index == size) {
            ReportMalformed();
        }
        ++index;
    }
}

void CParser::ReadDigitList(std::vector<uint8_t>& target) {
    while (NextListValue()) {
        uint8_t digit = 0;
        if (ReadDigit(digit)) target.push_back(digit);
    }
}

// ---- Object ids ----

void CParser::ReadIdStatement(uint32_t& id, uint16_t& type, bool& ok) {
    const int key = GetKeyId();
    const bool known = key == TOKEN_ID || key == TOKEN_TYPE || key == TOKEN_IDTYPE || key == TOKEN_MACHINEID;
    if (!known || IsValueBlock()) {
        // Another key, or a block where a number belongs: passed over whole, so the braces stay balanced.
        AddError(MALFORMED, m_key.GetText(), static_cast<size_t>(m_key.GetLength()));
        SkipValue();
        ok = false;
        return;
    }
    if (key == TOKEN_ID) {
        unsigned int number = id;
        m_value.ToUnsigned(number);
        id = number;
    } else if (key == TOKEN_TYPE || key == TOKEN_IDTYPE) {
        m_value.ToUShort(type);
    }
}

bool CParser::ReadId(CId& target) {
    uint32_t id = 0;
    uint16_t type = 0;
    bool ok = true;
    CLexer::SPlainIdBlock plain;
    if (IsValueBlock() && m_lexer->TakePlainIdBlock(plain)) {
        // A save's references, taken at once: the statements' tokens are those the loop below would hold
        // after the block, and its numbers read as ReadIdStatement reads them.
        m_key.Set(TOKEN_TYPE, "type", 4);
        m_operator.Set(TOKEN_EQUALS, "=", 1);
        m_value.Set(TOKEN_INT, plain.m_type, plain.m_typeLength);
        const auto decimal = [](const char* digits, size_t length) {
            uint32_t number = 0;
            for (size_t i = 0; i < length; ++i) number = number * 10 + static_cast<uint32_t>(digits[i] - '0');
            return number;
        };
        id = decimal(plain.m_id, plain.m_idLength);
        type = static_cast<uint16_t>(decimal(plain.m_type, plain.m_typeLength) & 0xFFFFu);
    } else if (IsValueBlock()) {
        // Every statement up to the block's own "}": the value never reaches beyond its block.
        while (!AtBlockEnd()) {
            if (!Next()) break;
            ReadIdStatement(id, type, ok);
        }
        ConsumeBlockEnd();
    } else {
        // A plain value: the outer statement is the only one.
        ReadIdStatement(id, type, ok);
    }
    target = CId(static_cast<int32_t>(type), id);
    return ok;
}

bool CParser::ReadId(CNamedObjectRef& reference) {
    CId id;
    const bool ok = ReadId(id);
    reference.SetId(id);
    reference.SetName(m_sessionName);
    return ok;
}

bool CParser::ReadId(SReadId& target) {
    target.m_line = GetLineNumber();
    return ReadId(target.m_id);
}

bool CParser::ReadId(CObjectRef& reference) {
    CId id;
    const bool ok = ReadId(id);
    reference.SetId(id);
    return ok;
}
