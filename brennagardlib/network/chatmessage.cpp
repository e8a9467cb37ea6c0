// CChatMessage: writing, reading and delivering one chat line.
#include "brennagardlib/network/chatmessage.h"

#include <utility>

#include "brennagardlib/core/id.h"
#include "brennagardlib/network/chatbuffer.h"
#include "brennagardlib/script/chatrecord.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"

const SCommandDeclaration& CChatMessage::Declaration() {
    static constexpr SRecordField FIELDS[] = {
        RecordField<&CChatMessage::m_chatBuffer>(TOKEN_CHATBUFFER),
    };
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_CHATMESSAGE, SENDER_ANYONE, COMMAND_NOT_RECORDED, FIELDS);
    return DECLARATION;
}

CChatMessage::CChatMessage() = default;

CChatMessage::CChatMessage(const CChatRecord& line, CChatBuffer* buffer)
    : m_chatBuffer(buffer), m_line(line.Clone()) {}

CChatMessage::CChatMessage(const CChatMessage& other)
    : TDeclaredCommand(other),
      m_chatBuffer(other.m_chatBuffer),
      m_line(other.m_line ? other.m_line->Clone() : nullptr) {}

CChatMessage::~CChatMessage() = default;

void CChatMessage::WriteFields(CWriter& writer) const {
    TDeclaredCommand::WriteFields(writer);
    if (m_line) writer.WriteObject(m_line->GetType(), *m_line);
}

void CChatMessage::ReadField(CParser& parser, int keyId) {
    if (!ReadChatRecordStatement(parser, keyId, m_line)) TDeclaredCommand::ReadField(parser, keyId);
}

CChatBuffer* CChatMessage::FindBuffer() const {
    if (m_chatBuffer.GetId().IsNull()) return nullptr;
    return dynamic_cast<CChatBuffer*>(FindById(m_chatBuffer.GetId()));
}

bool CChatMessage::IsValidHere() const { return FindBuffer() != nullptr; }

void CChatMessage::Execute() {
    CChatBuffer* buffer = FindBuffer();
    if (buffer && m_line) buffer->AddLine(std::move(m_line));
}
