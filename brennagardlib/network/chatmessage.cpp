// CChatMessage: writing, reading and delivering one chat line.
#include "brennagardlib/network/chatmessage.h"

#include <utility>

#include "brennagardlib/core/id.h"
#include "brennagardlib/network/chatbuffer.h"
#include "brennagardlib/script/chatrecord.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"

// Carries one chat line from the machine where it was written to the chat buffer of the same id on
// other machines. The line is cloned into the command, written under its own keyword and read back
// through ReadField. IsValidHere and IsAllowedFrom judge the command, the latter with a name query
// installed from outside, and Execute moves the line into the buffer, which leaves the command
// empty.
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

// The line is cloned, so executing one copy, which gives its line away, leaves the other's intact.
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
    // An id held by an object of another type gives null too.
    return dynamic_cast<CChatBuffer*>(FindById(m_chatBuffer.GetId()));
}

bool CChatMessage::IsValidHere() const { return FindBuffer() != nullptr; }

namespace {

// Created on first use, so it does not depend on the order of static initialisation.
CChatMessage::SenderNameQuery& SenderNames() {
    static CChatMessage::SenderNameQuery query;
    return query;
}

// The speaker a line names; empty for a line without one.
std::string SpeakerOf(const CChatRecord& line) {
    if (const auto* personal = dynamic_cast<const CPersonalMessage*>(&line)) return personal->GetUser();
    if (const auto* standard = dynamic_cast<const CStandardChatMessage*>(&line)) return standard->GetUser();
    return std::string();
}

}  // namespace

void CChatMessage::SetSenderNameQuery(SenderNameQuery query) { SenderNames() = std::move(query); }

bool CChatMessage::IsAllowedFrom(const SCommandSender& sender, std::string& reason) const {
    if (!m_line) return true;
    // Checked before the name, so the limit holds without a query as well: 999 bytes pass, 1000
    // are refused.
    if (m_line->GetMessage().size() > MAX_TEXT_BYTES) {
        reason = "its text has " + std::to_string(m_line->GetMessage().size()) + " bytes (at most " +
                 std::to_string(MAX_TEXT_BYTES) + ")";
        return false;
    }
    std::string name;
    if (!SenderNames() || !SenderNames()(sender.machineId, name)) return true;
    const std::string speaker = SpeakerOf(*m_line);
    // A line without a speaker yields an empty name and is refused once the player's name is
    // known.
    if (speaker != name) {
        reason = "it speaks as \"" + speaker + "\", not as its machine's player \"" + name + "\"";
        return false;
    }
    return true;
}

void CChatMessage::Execute() {
    CChatBuffer* buffer = FindBuffer();
    if (buffer && m_line) buffer->AddLine(std::move(m_line));
}
