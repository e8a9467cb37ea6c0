// CGraphicsSettings: keeps the statements of the "graphics" block and writes them back.
#include "brennagardlib/core/graphicssettings.h"

#include <cstdlib>

#include "brennagardlib/platform/window.h"

#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/token.h"
#include "brennagardlib/script/tokenregistry.h"
#include "brennagardlib/script/writer.h"

namespace {

typedef CGraphicsSettings::SStatement SStatement;
typedef CGraphicsSettings::SWord SWord;

void ReadStatement(CParser& parser, std::vector<SStatement>& target);

// A nested block of the graphics block: its statements go into the given list.
class CKeptBlock : public CPersistent {
public:
    explicit CKeptBlock(std::vector<SStatement>& target) : m_target(target) {}
    void ReadField(CParser& parser, int /*keyId*/) override { ReadStatement(parser, m_target); }

private:
    std::vector<SStatement>& m_target;
};

SWord ToWord(const CToken& token) {
    SWord word;
    word.m_type = token.GetType();
    word.m_text.assign(token.GetText(), static_cast<size_t>(token.GetLength()));
    return word;
}

// Keeps the statement the parser has just read (Next) and, when its value is a block, the block.
void ReadStatement(CParser& parser, std::vector<SStatement>& target) {
    SStatement statement;
    statement.m_key = ToWord(parser.GetKeyToken());
    statement.m_hasOperator = parser.GetOperatorToken().Is(TOKEN_EQUALS);
    const CToken& value = parser.GetValueToken();
    if (value.Is(TOKEN_OPEN_BRACE)) {
        statement.m_isBlock = true;
        CKeptBlock block(statement.m_block);
        block.Read(parser);
    } else if (statement.m_hasOperator) {
        // "key=" at the end of the input or before a "}": the parser has recorded the missing value,
        // and there is nothing that could be written back.
        if (value.Is(TOKEN_EOF) || value.Is(TOKEN_UNCLASSIFIED)) return;
        statement.m_value = ToWord(value);
    }
    target.push_back(statement);
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// True when the text, written without quotes, reads back as a string token of the same text: a word
// of letters, digits, "_" and "." that starts with a letter or "_" and is no keyword.
bool IsPlainWord(const std::string& text) {
    if (text.empty() || !(IsAsciiLetter(text[0]) || text[0] == '_')) return false;
    for (char c : text) {
        if (!(IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == '_' || c == '.')) return false;
    }
    return CTokenRegistry::Find(text.c_str(), text.size()) == 0;
}

// Writes the word so that it reads back with the same type and text: a string token that would not
// read back as the same bare word is quoted; every other word is written as its text.
void WriteWord(CWriter& writer, const SWord& word) {
    if (writer.IsBinary()) {
        writer.WriteToken(CToken(word.m_type, word.m_text));
        return;
    }
    if (word.m_type == TOKEN_STRING && !IsPlainWord(word.m_text)) {
        const CToken quote(TOKEN_STRING, "\"", 1);
        writer.WriteToken(quote);
        writer.WriteToken(CToken(TOKEN_STRING, word.m_text));
        writer.WriteToken(quote);
        return;
    }
    // Written as a plain string token, so that the text goes out unchanged whatever its type.
    writer.WriteToken(CToken(TOKEN_STRING, word.m_text));
}

void WriteStatements(CWriter& writer, const std::vector<SStatement>& statements) {
    const CToken newline(TOKEN_NEWLINE, "\n", 1);
    const CToken equals(TOKEN_EQUALS, "=", 1);
    for (const SStatement& statement : statements) {
        if (statement.m_isBlock && !statement.m_hasOperator) {
            // A bare block: BeginBlock writes its own line break, indentation and "{".
            writer.BeginBlock();
            WriteStatements(writer, statement.m_block);
            writer.EndBlock();
            continue;
        }
        writer.WriteIndent();
        WriteWord(writer, statement.m_key);
        if (!statement.m_hasOperator) {
            writer.WriteToken(newline);
            continue;
        }
        writer.WriteToken(equals);
        if (statement.m_isBlock) {
            writer.BeginBlock();
            WriteStatements(writer, statement.m_block);
            writer.EndBlock();
        } else {
            WriteWord(writer, statement.m_value);
            writer.WriteToken(newline);
        }
    }
}

}  // namespace

CGraphicsSettings::CGraphicsSettings() = default;

CGraphicsSettings::~CGraphicsSettings() = default;

void CGraphicsSettings::WriteFields(CWriter& writer) const { WriteStatements(writer, m_statements); }

void CGraphicsSettings::ReadField(CParser& parser, int /*keyId*/) { ReadStatement(parser, m_statements); }

void CGraphicsSettings::DetectAdapters() {
    const platform::SAdapterInfo adapter = platform::GetGraphicsAdapterInfo();
    m_videoMemory = static_cast<int32_t>(adapter.videoMemoryMB);
    m_pixelShaderVersion = static_cast<int32_t>(adapter.pixelShaderVersion & 0xFFFFu);
}

namespace {
// The largest width or height taken from the file.
constexpr long MAX_SIZE = 16384;
}  // namespace

const SStatement* CGraphicsSettings::FindStatement(const std::string& key) const {
    const SStatement* found = nullptr;
    for (const SStatement& statement : m_statements) {
        if (statement.m_key.m_text == key && statement.m_hasOperator) found = &statement;
    }
    return found;
}

void CGraphicsSettings::GetResolution(int32_t& width, int32_t& height) const {
    width = platform::GetSystemMetrics(platform::SM_CXSCREEN);
    height = platform::GetSystemMetrics(platform::SM_CYSCREEN);
    const SStatement* size = FindStatement("size");
    if (size && size->m_isBlock) {
        for (const SStatement& entry : size->m_block) {
            if (!entry.m_hasOperator || entry.m_isBlock) continue;
            long value = std::strtol(entry.m_value.m_text.c_str(), nullptr, 10);
            // A size no screen has would only make window and device creation fail.
            if (value > MAX_SIZE) value = MAX_SIZE;
            if (entry.m_key.m_text == "x") width = static_cast<int32_t>(value);
            if (entry.m_key.m_text == "y") height = static_cast<int32_t>(value);
        }
    }
    if (width < 1024) width = 1024;
    if (height < 768) height = 768;
}

bool CGraphicsSettings::IsFullScreen() const {
    const SStatement* fullScreen = FindStatement("fullScreen");
    if (!fullScreen || fullScreen->m_isBlock) return true;
    return fullScreen->m_value.m_text != "no";
}
