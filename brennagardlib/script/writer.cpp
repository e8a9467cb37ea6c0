// CWriter: the text and binary forms of script output, built from tokens.
#include "brennagardlib/script/writer.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/discfile.h"
#include "brennagardlib/core/exception.h"
#include "brennagardlib/core/file.h"
#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/id.h"
#include "brennagardlib/core/list.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/memoryfile.h"
#include "brennagardlib/core/objectref.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/persistent.h"
#include "brennagardlib/script/token.h"
#include "brennagardlib/script/tokenregistry.h"

namespace {

// Longest piece of a long string's Base64 text.
const size_t LONG_STRING_PIECE = 254;

const CToken NEWLINE(TOKEN_NEWLINE, "\n", 1);
const CToken TAB(TOKEN_TAB, "\t", 1);
const CToken SPACE(TOKEN_SPACE, " ", 1);
const CToken EQUALS(TOKEN_EQUALS, "=", 1);
const CToken OPEN_BRACE(TOKEN_OPEN_BRACE, "{", 1);
const CToken CLOSE_BRACE(TOKEN_CLOSE_BRACE, "}", 1);
// A double quote as a word of its own: it opens and closes quoted strings of the text form.
const CToken QUOTE(TOKEN_STRING, "\"", 1);

void StoreU16(uint8_t* p, uint32_t value) {
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
}

void StoreU32(uint8_t* p, uint32_t value) {
    StoreU16(p, value);
    StoreU16(p + 2, value >> 16);
}

// The decimal value of a token text as a 64-bit integer (leading whitespace, a sign and digits; 0
// when there are none; out-of-range values saturate).
int64_t ParseInt64(const char* text) { return static_cast<int64_t>(std::strtoll(text, nullptr, 10)); }

// The text form of a 64-bit fixed-point value with 15 fraction bits: sign, integer part, "." and five
// decimals.
std::string FixedPoint64Text(int64_t raw) {
    std::string text;
    uint64_t magnitude = static_cast<uint64_t>(raw);
    if (raw < 0) {
        text = "-";
        magnitude = 0 - magnitude;
    }
    // The integer part in full: cut to 32 bits, a large value would come back as a different one.
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%" PRIu64, magnitude >> 15);
    text += buffer;
    char fraction[16];
    std::snprintf(fraction, sizeof(fraction), "%.5f", static_cast<double>(magnitude & 0x7FFF) / 32768.0);
    // "0.xxxxx" without its leading "0" keeps the ".".
    text += fraction + 1;
    return text;
}

}  // namespace

CWriter::CWriter(CFile* file, bool ownsFile)
    : m_file(file), m_binary(file != nullptr && file->IsBinary()), m_ownsFile(ownsFile) {
    // A memory file is written to memory anyway: its writer buffers without reserving room up front
    // (commands are written through short-lived writers, many per frame).
    if (dynamic_cast<CMemoryFile*>(file) == nullptr) m_buffer.reserve(BUFFER_SIZE);
}

CWriter::CWriter(const std::string& path, bool wide, bool binary, int depth)
    : m_depth(depth),
      m_file(new CDiscFile(path, binary ? CFile::MODE_BINARY : (wide ? CFile::MODE_UTF16 : CFile::MODE_TEXT),
                           true, "")),
      m_binary(binary),
      m_ownsFile(true) {
    m_buffer.reserve(BUFFER_SIZE);
}

CWriter::~CWriter() {
    try {
        Flush();
    } catch (const CException& exception) {
        // A destructor raises nothing: whoever must know that the bytes arrived calls Flush first.
        Log("writer", __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "The last " << m_buffer.size() << " bytes could not be written: " << exception.GetDescription()
            << std::endl;
    }
    if (m_ownsFile) delete m_file;
}

void CWriter::Flush() {
    if (m_file == nullptr || m_buffer.empty()) return;
    // Emptied first, so that a failing file is not handed the same bytes again.
    std::string bytes;
    bytes.swap(m_buffer);
    // UTF-16 text goes through the file's text writer, which widens it; any other text is its bytes.
    if (m_file->IsUtf16()) {
        m_file->WriteString(bytes);
    } else {
        m_file->WriteData(bytes.data(), bytes.size());
    }
    // Written: the emptied buffer keeps its room for the next bytes instead of taking new room.
    bytes.clear();
    m_buffer.swap(bytes);
}

void CWriter::Put(const void* data, size_t size) {
    m_buffer.append(static_cast<const char*>(data), size);
    if (m_buffer.size() >= BUFFER_SIZE) Flush();
}

void CWriter::WriteToken(const CToken& token) {
    if (m_file == nullptr) return;
    if (m_binary) {
        WriteBinaryToken(token);
    } else if (token.GetType() == TOKEN_FIXED_POINT64) {
        const std::string text = FixedPoint64Text(ParseInt64(token.GetText()));
        Put(text.data(), text.size());
    } else {
        Put(token.GetText(), static_cast<size_t>(token.GetLength()));
    }
}

void CWriter::WriteBinaryToken(const CToken& token) {
    const int type = token.GetType();
    if (type == TOKEN_NEWLINE || type == TOKEN_TAB || type == TOKEN_SPACE) return;
    if (type < 0 || type > 0xFFFF) {
        // The record's id has 16 bits: a token that does not fit is left out rather than written as
        // a different id.
        Log("writer", __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "Token id " << type << " cannot be written in binary form; token \"" << token.GetText()
            << "\" left out" << std::endl;
        return;
    }
    uint8_t record[2 + 8];
    size_t size = 2;
    StoreU16(record, static_cast<uint32_t>(type));
    switch (type) {
        case TOKEN_INT:
            StoreU32(record + 2, static_cast<uint32_t>(token.GetInt()));
            size += 4;
            break;
        case TOKEN_UNSIGNED:
            StoreU32(record + 2,
                     token.HasUnsignedValue()
                         ? token.GetUnsignedValue()
                         : static_cast<uint32_t>(static_cast<uint64_t>(ParseInt64(token.GetText()))));
            size += 4;
            break;
        case TOKEN_DECIMAL: {
            const float value = static_cast<float>(token.GetFixedPointRaw()) / 1000.0f;
            uint32_t bits;
            std::memcpy(&bits, &value, sizeof(bits));
            StoreU32(record + 2, bits);
            size += 4;
            break;
        }
        case TOKEN_BOOL:
            if (std::strcmp(token.GetText(), "yes") == 0) {
                record[size++] = 1;
            } else if (std::strcmp(token.GetText(), "no") == 0) {
                record[size++] = 0;
            }
            break;
        case TOKEN_STRING: {
            StoreU16(record + 2, static_cast<uint32_t>(token.GetLength()));
            Put(record, 4);
            Put(token.GetText(), static_cast<size_t>(token.GetLength()));
            return;
        }
        case TOKEN_FIXED_POINT64: {
            const uint64_t value = static_cast<uint64_t>(ParseInt64(token.GetText()));
            StoreU32(record + 2, static_cast<uint32_t>(value));
            StoreU32(record + 6, static_cast<uint32_t>(value >> 32));
            size += 8;
            break;
        }
        default:
            break;
    }
    Put(record, size);
}

void CWriter::WriteKeywordToken(int id) {
    const std::string& text = CTokenRegistry::GetTokenTextRef(id);
    // In the text form a keyword is its word, also the keyword 399, whose token type would otherwise
    // be written as a 64-bit fixed-point number.
    WriteToken(CToken(m_binary ? id : TOKEN_STRING, text.data(), text.size()));
}

void CWriter::WriteRepeated(int id, int count) {
    for (int i = 0; i < count; ++i) WriteKeywordToken(id);
}

void CWriter::WriteIndent() {
    if (m_binary) return;
    for (int i = 1; i < m_depth; ++i) WriteToken(TAB);
}

void CWriter::BeginBlock() {
    if (m_depth == -1) {
        m_depth = 1;
        return;
    }
    WriteToken(NEWLINE);
    WriteIndent();
    WriteToken(OPEN_BRACE);
    WriteToken(NEWLINE);
    ++m_depth;
}

int CWriter::EndBlock() {
    --m_depth;
    WriteIndent();
    if (m_depth == -1) return m_depth;
    WriteToken(CLOSE_BRACE);
    WriteToken(NEWLINE);
    return m_depth;
}

void CWriter::WriteKey(int keyId) {
    WriteIndent();
    WriteKeywordToken(keyId);
    WriteToken(EQUALS);
}

void CWriter::WriteQuotedString(const std::string& text) {
    if (m_binary) {
        WriteToken(CToken(text));
    } else {
        // The text form has no escapes: a double quote inside would end the string early and shift
        // every following statement, so it is written as a single quote.
        CToken content(text);
        if (std::memchr(content.GetText(), '"', static_cast<size_t>(content.GetLength())) != nullptr) {
            std::string safe(content.GetText(), static_cast<size_t>(content.GetLength()));
            for (char& c : safe) {
                if (c == '"') c = '\'';
            }
            Log("writer", __LINE__, LOGCAT_BRENNAGARD_ERROR)
                << "Double quote in string \"" << safe << "\" written as a single quote" << std::endl;
            content = CToken(safe);
        }
        // The quotes are tokens of their own, so that they never count toward the content's 255
        // characters and the closing quote is never cut off.
        WriteToken(QUOTE);
        WriteToken(content);
        WriteToken(QUOTE);
    }
    WriteToken(NEWLINE);
}

void CWriter::WriteInt(int keyId, int value) {
    WriteKey(keyId);
    // The value is kept as a number: the binary form stores it as it is, the text form builds the same
    // "%d" text that formatting it would.
    CToken token;
    token.SetIntValue(TOKEN_INT, value);
    WriteToken(token);
    WriteToken(NEWLINE);
}

void CWriter::WriteUnsigned(int keyId, unsigned int value) {
    WriteKey(keyId);
    CToken token;
    token.SetUnsignedValue(TOKEN_UNSIGNED, value);
    WriteToken(token);
    WriteToken(NEWLINE);
}

void CWriter::WriteBool(int keyId, bool value) {
    WriteKey(keyId);
    WriteToken(CToken(value));
    WriteToken(NEWLINE);
}

void CWriter::WriteFloat(int keyId, float value) {
    WriteKey(keyId);
    WriteToken(CToken(value));
    WriteToken(NEWLINE);
}

void CWriter::WriteFixedPointValue(const CFixedPoint& value) {
    if (m_binary) {
        WriteToken(CToken(static_cast<int>(value.GetRaw())));
    } else {
        WriteToken(CToken(value));
    }
}

void CWriter::WriteFixedPoint(int keyId, const CFixedPoint& value) {
    WriteKey(keyId);
    WriteFixedPointValue(value);
    WriteToken(NEWLINE);
}

void CWriter::WriteFixedPoint(const std::string& name, const CFixedPoint& value) {
    WriteIndent();
    WriteToken(CToken(name));
    WriteToken(EQUALS);
    WriteFixedPointValue(value);
    WriteToken(NEWLINE);
}

void CWriter::WriteKeyword(int keyId, int id) {
    WriteKey(keyId);
    WriteKeywordToken(id);
    WriteToken(NEWLINE);
}

void CWriter::WriteString(int keyId, const std::string& text) {
    WriteKey(keyId);
    WriteQuotedString(text);
}

void CWriter::WritePoint(int keyId, const CPoint& point) {
    WriteKey(keyId);
    BeginBlock();
    WriteInt(TOKEN_X, point.m_x);
    WriteInt(TOKEN_Y, point.m_y);
    EndBlock();
    WriteToken(NEWLINE);
}

namespace {

// key = { v v ... }: every value a token followed by a blank in the text form; nothing for no values.
template <class T>
void WriteValueList(CWriter& writer, int keyId, const std::vector<T>& values) {
    if (values.empty()) return;
    writer.WriteKey(keyId);
    writer.BeginBlock();
    for (const T& value : values) {
        writer.WriteToken(CToken(value));
        if (!writer.IsBinary()) writer.WriteToken(SPACE);
    }
    writer.EndBlock();
}

}  // namespace

void CWriter::WriteIntList(int keyId, const std::vector<int>& values) {
    WriteValueList(*this, keyId, values);
}

void CWriter::WriteFloatList(int keyId, const std::vector<float>& values) {
    WriteValueList(*this, keyId, values);
}

void CWriter::WriteLongString(int keyId, const CByteBuffer& buffer) {
    WriteKey(keyId);
    BeginBlock();
    const std::string text = buffer.ToString();
    size_t i = 0;
    for (;;) {
        const size_t rest = text.size() - i;
        const size_t piece = rest < 255 ? rest : LONG_STRING_PIECE;
        const CToken token(TOKEN_STRING, text.data() + i, piece);
        if (m_binary) {
            WriteToken(token);
        } else {
            // Quoted, so that the pieces stay apart and the Base64 padding "=" stays inside its piece.
            WriteToken(QUOTE);
            WriteToken(token);
            WriteToken(QUOTE);
        }
        if (rest < 255) break;
        i += LONG_STRING_PIECE;
    }
    EndBlock();
}

void CWriter::WriteFixedPoint3(int keyId, const CFixedPoint& a, const CFixedPoint& b, const CFixedPoint& c) {
    WriteKey(keyId);
    BeginBlock();
    WriteIndent();
    const CFixedPoint* values[3] = {&a, &b, &c};
    for (const CFixedPoint* value : values) {
        // The binary form carries raw thousandths like every fixed-point value, which is what the
        // parser's fixed-point reader takes from a binary stream.
        WriteFixedPointValue(*value);
        if (!m_binary) WriteToken(SPACE);
    }
    WriteToken(NEWLINE);
    EndBlock();
}

void CWriter::WriteBoolArray(int keyId, const bool* values, size_t count) {
    WriteKey(keyId);
    BeginBlock();
    WriteIndent();
    for (size_t i = 0; i < count; ++i) {
        WriteToken(CToken(values[i]));
        if (!m_binary) WriteToken(SPACE);
    }
    WriteToken(NEWLINE);
    EndBlock();
}

void CWriter::WriteByteList(int keyId, const std::vector<uint8_t>& values) {
    if (values.empty()) return;
    WriteKey(keyId);
    BeginBlock();
    for (uint8_t value : values) {
        WriteToken(CToken(static_cast<int>(value)));
        if (!m_binary) WriteToken(SPACE);
    }
    EndBlock();
}

void CWriter::WriteIdBlock(const CId& id) {
    BeginBlock();
    WriteUnsigned(TOKEN_ID, id.GetId());
    WriteUnsigned(TOKEN_TYPE, static_cast<unsigned int>(id.GetType()));
    EndBlock();
}

void CWriter::WriteId(int keyId, const CId& id) {
    WriteKey(keyId);
    WriteIdBlock(id);
}

void CWriter::WriteId(int keyId, const CObjectRef& reference) {
    WriteKey(keyId);
    WriteIdBlock(reference.GetId());
    WriteToken(NEWLINE);
}

void CWriter::WriteObject(int keyId, const CPersistent& object) {
    WriteKey(keyId);
    object.Write(*this);
}

void CWriter::WriteObject(const std::string& name, const CPersistent& object) {
    WriteIndent();
    WriteToken(CToken(name));
    WriteToken(EQUALS);
    object.Write(*this);
}

void CWriter::WriteObject(const CPersistent& object) { object.Write(*this); }

void CWriter::WriteRoot(const CPersistent& object) {
    m_depth = -1;
    object.Write(*this);
}
