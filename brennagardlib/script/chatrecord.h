// Chat records: one line of a chat conversation as a small serialisable object, in four kinds.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "brennagardlib/core/list.h"
#include "brennagardlib/script/persistent.h"

// One chat line. A record writes itself as a block of keys, is re-created from its type keyword when
// read (CreateChatRecord) and renders itself as the display line of a chat window.
class CChatRecord : public CPersistent {
public:
    CChatRecord() = default;
    explicit CChatRecord(const std::string& message) : m_message(message) {}

    // The keyword id of the kind (systemmessage, standardchatmessage, personalmessage, countrychat).
    virtual int32_t GetType() const = 0;
    // A new copy of the same kind.
    virtual CChatRecord* Clone() const = 0;
    // The line a chat window shows ("§" colour codes where the kind uses them).
    virtual std::string GetText() const = 0;

    void WriteFields(CWriter& writer) const override;
    // `message`; any other key is reported as unexpected and skipped.
    void ReadField(CParser& parser, int keyId) override;

    const std::string& GetMessage() const { return m_message; }

protected:
    std::string m_message;
};

// A notice of the program (a connection state and the like): the bare text.
class CSystemMessage : public CChatRecord {
public:
    explicit CSystemMessage(const std::string& message = std::string()) : CChatRecord(message) {}
    int32_t GetType() const override;
    CChatRecord* Clone() const override { return new CSystemMessage(*this); }
    std::string GetText() const override { return m_message; }
};

// A player's line: "§Y" user "§!: " text, or the bare text without a user.
class CStandardChatMessage : public CChatRecord {
public:
    CStandardChatMessage() = default;
    CStandardChatMessage(const std::string& message, const std::string& user)
        : CChatRecord(message), m_user(user) {}
    int32_t GetType() const override;
    CChatRecord* Clone() const override { return new CStandardChatMessage(*this); }
    std::string GetText() const override;
    // `message`, then `user` when there is one.
    void WriteFields(CWriter& writer) const override;
    void ReadField(CParser& parser, int keyId) override;

    const std::string& GetUser() const { return m_user; }

private:
    std::string m_user;
};

// A line to some players or to all: user "> " text, user "*> " text to all, or the bare text.
class CPersonalMessage : public CChatRecord {
public:
    CPersonalMessage() = default;
    CPersonalMessage(const std::string& message, const std::string& user, const CStringList& recipients,
                     bool toAll);
    int32_t GetType() const override;
    CChatRecord* Clone() const override { return new CPersonalMessage(*this); }
    std::string GetText() const override;
    // `message`, `alluserlist`, `user` when there is one, then one `userslist` per recipient.
    void WriteFields(CWriter& writer) const override;
    void ReadField(CParser& parser, int keyId) override;

    const std::string& GetUser() const { return m_user; }
    const CStringList& GetRecipients() const { return m_recipients; }
    bool IsToAll() const { return m_toAll; }

protected:
    bool m_toAll = false;
    std::string m_user;
    CStringList m_recipients;
};

// A personal line of the in-game chat that also carries an identity and a name: user "(" name ")"
// then "*: " (not to all) or ": " (to all) and the text; without a name it renders as a personal line.
class CCountryChat : public CPersonalMessage {
public:
    CCountryChat() = default;
    CCountryChat(int32_t identity, const std::string& name, const std::string& message,
                 const std::string& user, const CStringList& recipients, bool toAll);
    int32_t GetType() const override;
    CChatRecord* Clone() const override { return new CCountryChat(*this); }
    std::string GetText() const override;
    // The personal fields, then `identity` and `name`.
    void WriteFields(CWriter& writer) const override;
    void ReadField(CParser& parser, int keyId) override;

    int32_t GetIdentity() const { return m_identity; }
    const std::string& GetName() const { return m_name; }

private:
    int32_t m_identity = -1;
    std::string m_name;
};

// An empty record to read a block of the kind into, or null for a key that names no kind. A
// "systemmessage" block is read into a standard chat message (whose line, without a user, is the same).
std::unique_ptr<CChatRecord> CreateChatRecord(int32_t keyId);

// Reads the statement into a new record when its key names a chat line kind, replacing `line` (a kind
// with a plain value carries no line: reported as unexpected). False for any other key, which the
// caller reads itself.
bool ReadChatRecordStatement(CParser& parser, int32_t keyId, std::unique_ptr<CChatRecord>& line);
