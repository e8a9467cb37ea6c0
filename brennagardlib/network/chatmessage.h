// CChatMessage: the command that adds one chat line to a chat buffer on every machine.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "brennagardlib/core/objectref.h"
#include "brennagardlib/session/declaredcommand.h"

class CChatBuffer;
class CChatRecord;

// chatmessage: carries one chat record to the chat buffer it names. Never recorded: chat is not
// replayed to a machine that joins later. On a machine without that buffer (the screen is closed) the
// message is invalid and skipped.
class CChatMessage : public TDeclaredCommand<CChatMessage> {
public:
    static const SCommandDeclaration& Declaration();

    // The prototype: no buffer, no line.
    CChatMessage();
    // A copy of the line for the buffer.
    CChatMessage(const CChatRecord& line, CChatBuffer* buffer);
    CChatMessage(const CChatMessage& other);
    ~CChatMessage() override;

    // The base keys and `chatbuffer`, then the line under its kind's keyword.
    void WriteFields(CWriter& writer) const override;
    // `chatbuffer`, a line under a chat record keyword, or the base keys.
    void ReadField(CParser& parser, int keyId) override;

protected:
    // The buffer exists on this machine.
    bool IsValidHere() const override;
    // A line from another machine speaks only in the name of that machine's player and carries at most
    // MAX_TEXT_BYTES of text.
    bool IsAllowedFrom(const SCommandSender& sender, std::string& reason) const override;

public:
    // Hands the line to the buffer, when both exist. The message is not recorded and runs once: the
    // buffer keeps the line itself rather than a copy, and the message is left without one.
    void Execute() override;

    const CNamedObjectRef& GetChatBuffer() const { return m_chatBuffer; }
    const CChatRecord* GetLine() const { return m_line.get(); }

    // The longest text a line from another machine may carry, in bytes.
    static constexpr size_t MAX_TEXT_BYTES = 999;
    // The name of the player the machine plays, when one is known (false: none known). Installed by
    // the game while it runs; null: any name is taken.
    using SenderNameQuery = std::function<bool(int32_t machineId, std::string& name)>;
    static void SetSenderNameQuery(SenderNameQuery query);

private:
    // The buffer the reference names on this machine, or null.
    CChatBuffer* FindBuffer() const;

    CNamedObjectRef m_chatBuffer;
    std::unique_ptr<CChatRecord> m_line;
};
