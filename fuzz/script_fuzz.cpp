// Fuzz target of the script readers: any bytes go through the text lexer and the binary lexer over a
// memory file, and the tokens read are written back through the writer in both forms; then the parser
// reads the bytes, as text and as binary, into serialisable objects that use every reader, and what
// they read is written and read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/id.h"
#include "brennagardlib/core/list.h"
#include "brennagardlib/core/memoryfile.h"
#include "brennagardlib/core/objectref.h"
#include "brennagardlib/script/binarylexer.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parsehandler.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/persistent.h"
#include "brennagardlib/script/textlexer.h"
#include "brennagardlib/script/token.h"
#include "brennagardlib/script/writer.h"
#include "fuzz/fuzzsupport.h"

namespace {

// Every token must stay within its 255 characters, terminated at its length.
void CheckToken(const CToken& token) {
    if (token.GetLength() < 0 || token.GetLength() > CToken::MAX_TEXT_LENGTH ||
        token.GetText()[token.GetLength()] != '\0') {
        std::abort();
    }
}

// Reads every token of the lexer (peeking now and then as the parser does) and writes each one into
// both writers.
void Drain(CLexer& lexer, CWriter& text, CWriter& binary) {
    size_t count = 0;
    for (;;) {
        if (count % 7 == 3) {
            // The parser's look-ahead: read, hold back, read again.
            const bool result = lexer.NextToken();
            if (!result) lexer.GetToken().SetType(19);
            lexer.HoldBack(result);
        }
        if (!lexer.NextToken()) break;
        const CToken& token = lexer.GetToken();
        CheckToken(token);
        text.WriteToken(token);
        binary.WriteToken(token);
        ++count;
    }
    // The end stays the end.
    if (lexer.NextToken()) std::abort();
    (void)lexer.GetLineNumber();
}

CLexer* MakeLexer(CByteBuffer& bytes, int mode) {
    CMemoryFile* file = new CMemoryFile(&bytes, false, mode, false);
    if (mode == CFile::MODE_BINARY) return new CBinaryLexer(file, true);
    return new CTextLexer(file, true);
}

// An object that hands its statements to every reader of the parser, chosen by the key, and keeps
// what they read in a form that its own WriteFields writes back exactly (integers, strings, bytes and
// nested objects under fixed keys).
class CFuzzObject : public CPersistent {
public:
    void WriteFields(CWriter& writer) const override {
        for (int value : m_ints) writer.WriteInt(TOKEN_SIZE, value);
        for (const std::string& value : m_strings) writer.WriteString(TOKEN_NAME, value);
        if (!m_data.IsEmpty()) writer.WriteLongString(TOKEN_DATA, m_data);
        for (const std::unique_ptr<CFuzzObject>& child : m_children) writer.WriteObject(TOKEN_CHILD, *child);
    }

    void ReadField(CParser& parser, int keyId) override {
        switch (keyId) {
            case TOKEN_SIZE: {
                int value = 0;
                parser.ReadInt(value);
                m_ints.push_back(value);
                return;
            }
            case TOKEN_NAME:
                m_strings.emplace_back();
                parser.ReadString(m_strings.back());
                return;
            case TOKEN_DATA:
                if (m_data.IsEmpty()) {
                    parser.ReadLongString(m_data);
                } else {
                    parser.SkipValue();
                }
                return;
            case TOKEN_CHILD:
                m_children.emplace_back(new CFuzzObject);
                parser.ReadObject(*m_children.back());
                return;
            default:
                break;
        }
        const CToken& key = parser.GetKeyToken();
        const unsigned choice =
            (static_cast<unsigned>(keyId) + static_cast<unsigned char>(key.GetText()[0])) % 24u;
        switch (choice) {
            case 0: {
                bool value = false;
                parser.ReadBool(value);
                m_ints.push_back(value ? 1 : 0);
                break;
            }
            case 1: {
                uint8_t value = 0;
                parser.ReadDigit(value);
                m_ints.push_back(value);
                break;
            }
            case 2: {
                uint32_t value = 0;
                parser.ReadUnsigned(value);
                m_ints.push_back(static_cast<int>(value));
                break;
            }
            case 3: {
                uint32_t value = 0;
                parser.ReadHex(value);
                m_ints.push_back(static_cast<int>(value));
                break;
            }
            case 4: {
                uint16_t value = 0;
                parser.ReadUShort(value);
                m_ints.push_back(value);
                break;
            }
            case 5: {
                CFixedPoint value;
                parser.ReadFixedPoint(value);
                m_ints.push_back(value.GetRaw());
                break;
            }
            case 6: {
                float value = 0.0f;
                parser.ReadFloat(value);
                break;
            }
            case 7: {
                float values[3] = {};
                parser.ReadFloat3(values);
                break;
            }
            case 8: {
                float values[4] = {};
                parser.ReadFloat4(values);
                break;
            }
            case 9: {
                CPoint point;
                parser.ReadIntPoint(point);
                m_ints.push_back(point.m_x);
                m_ints.push_back(point.m_y);
                break;
            }
            case 10: {
                float x = 0.0f;
                float y = 0.0f;
                parser.ReadFloatPoint(x, y);
                break;
            }
            case 11: {
                CList<int> values;
                parser.ReadIntList(values);
                for (int value : values) m_ints.push_back(value);
                break;
            }
            case 12:
                parser.ReadIntList(m_ints);
                break;
            case 13:
                parser.ReadStringList(m_strings);
                break;
            case 14: {
                CFixedPoint values[3];
                parser.ReadFixedPointArray(values);
                for (const CFixedPoint& value : values) m_ints.push_back(value.GetRaw());
                break;
            }
            case 15:
                parser.SkipBlock();
                break;
            case 16:
                m_strings.emplace_back();
                parser.ReadString(m_strings.back(), true);
                // What the writer writes is read back without newlines allowed.
                if (m_strings.back().find('\n') != std::string::npos) m_strings.back() = "Unreadable String";
                break;
            case 17: {
                CId id;
                parser.ReadId(id);
                m_ints.push_back(id.GetType());
                m_ints.push_back(static_cast<int>(id.GetId()));
                break;
            }
            case 18: {
                CNamedObjectRef reference;
                parser.ReadId(reference);
                m_ints.push_back(static_cast<int>(reference.GetId().GetId()));
                break;
            }
            case 19: {
                if (!parser.IsValueBlock()) {
                    parser.SkipValue();
                    break;
                }
                std::array<bool, 11> values = {};
                parser.ReadBoolArray(values);
                for (bool value : values) m_ints.push_back(value ? 1 : 0);
                break;
            }
            case 20: {
                if (!parser.IsValueBlock()) {
                    parser.SkipValue();
                    break;
                }
                std::vector<uint8_t> digits;
                parser.ReadDigitList(digits);
                for (uint8_t digit : digits) m_ints.push_back(digit);
                break;
            }
            case 21: {
                std::vector<CFixedPoint> table(4);
                parser.ReadFixedPointList(table);
                for (const CFixedPoint& value : table) m_ints.push_back(value.GetRaw());
                break;
            }
            default:
                CPersistent::ReadField(parser, keyId);
                break;
        }
    }

    // True when both trees hold the same values.
    bool SameAs(const CFuzzObject& other) const {
        if (m_ints != other.m_ints || m_strings != other.m_strings ||
            m_data.GetBytes() != other.m_data.GetBytes() || m_children.size() != other.m_children.size()) {
            return false;
        }
        for (size_t i = 0; i < m_children.size(); ++i) {
            if (!m_children[i]->SameAs(*other.m_children[i])) return false;
        }
        return true;
    }

private:
    std::vector<int> m_ints;
    std::vector<std::string> m_strings;
    CByteBuffer m_data;
    std::vector<std::unique_ptr<CFuzzObject>> m_children;
};

// Makes a CFuzzObject for every key whose text starts with a letter from "a" to "m"; the default
// (an "Unexpected" error) for the others.
class CFuzzFactory : public CParseHandler {
public:
    CDefinitionReader* CreateChild(CParser& parser, int keyId) override {
        const char first = parser.GetKeyToken().GetText()[0];
        if (first >= 'a' && first <= 'm') return new CFuzzObject;
        return CParseHandler::CreateChild(parser, keyId);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CByteBuffer input;
    input.Append(data, size);
    CByteBuffer textOut;
    CByteBuffer binaryOut;
    {
        CMemoryFile textFile(&textOut, true, CFile::MODE_TEXT, false);
        CMemoryFile binaryFile(&binaryOut, true, CFile::MODE_BINARY, false);
        CWriter textWriter(&textFile, false);
        CWriter binaryWriter(&binaryFile, false);

        CTextLexer textLexer(new CMemoryFile(&input, false, CFile::MODE_TEXT, false), true);
        Drain(textLexer, textWriter, binaryWriter);
        CBinaryLexer binaryLexer(new CMemoryFile(&input, false, CFile::MODE_BINARY, false), true);
        Drain(binaryLexer, textWriter, binaryWriter);
    }
    // What the writer produced in binary form reads back record by record.
    CBinaryLexer again(new CMemoryFile(&binaryOut, false, CFile::MODE_BINARY, false), true);
    while (again.NextToken()) CheckToken(again.GetToken());

    // The parser: the bytes as a text file and as a binary stream, read into a plain CPersistent, into
    // a tree of objects that use every reader, and as a sequence of objects made by a factory; the
    // tree read from either form must come back the same from its own binary form.
    for (int form = 0; form < 2; ++form) {
        const int mode = form == 0 ? CFile::MODE_TEXT : CFile::MODE_BINARY;
        {
            CParser parser(MakeLexer(input, mode), "UNNAMED_SESSION", true);
            CPersistent plain;
            parser.ReadObject(plain);
            Check(parser.GetObjectDepth() == 0);
        }
        CFuzzObject tree;
        {
            CParser parser(MakeLexer(input, mode), "UNNAMED_SESSION", true);
            parser.ReadObject(tree);
            Check(parser.GetObjectDepth() == 0);
            Check(parser.GetErrors().GetCount() <= CParser::MAX_KEPT_ERRORS);
        }
        {
            CParser parser(MakeLexer(input, mode), "UNNAMED_SESSION", true);
            CFuzzFactory factory;
            while (!parser.AtBlockEnd()) {
                CDefinitionReader* object = nullptr;
                parser.ReadNewObject(object, factory);
                delete object;
            }
        }
        CByteBuffer text;
        CByteBuffer binary;
        {
            CMemoryFile textFile(&text, true, CFile::MODE_TEXT, false);
            CWriter textWriter(&textFile, false);
            textWriter.WriteRoot(tree);
            CMemoryFile binaryFile(&binary, true, CFile::MODE_BINARY, false);
            CWriter binaryWriter(&binaryFile, false);
            binaryWriter.WriteRoot(tree);
        }
        CFuzzObject again;
        {
            CParser parser(MakeLexer(binary, CFile::MODE_BINARY), "UNNAMED_SESSION", true);
            parser.ReadObject(again);
        }
        Check(tree.SameAs(again));
        {
            // The text form reads without harm (long strings and quotes need not survive it).
            CParser parser(MakeLexer(text, CFile::MODE_TEXT), "UNNAMED_SESSION", true);
            CFuzzObject fromText;
            parser.ReadObject(fromText);
        }
    }
    return 0;
}
