// CCommand, the base of every command and network message; the prototype registry; CCommandFactory,
// which makes commands from the keys of a stream; and the reading and writing of command lists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/core/id.h"
#include "brennagardlib/script/parsehandler.h"
#include "brennagardlib/script/persistent.h"
#include "brennagardlib/session/commanddeclaration.h"

class CNetConnection;
class CParser;
class CWriter;
struct SCommandDeclaration;
struct SRecordTable;

// The tickstamp of a command that no ordering endpoint has stamped yet.
constexpr uint16_t COMMAND_TICKSTAMP_UNSTAMPED = 0xFFFF;

// What the sender check of the commands asks of the running session; the world's session role answers it.
class CCommandSenders {
public:
    virtual ~CCommandSenders() = default;
    // True on the machine that orders the commands and checks their senders (the host, or a game alone).
    virtual bool IsHost() const = 0;
    // The id of the valid character the player at the machine plays; an empty id when it plays none.
    virtual CId GetMachineCharacterId(int32_t machineId) const = 0;
    // The name a refusal gives the character.
    virtual std::string GetCharacterName(const CId& character) const = 0;
};

// The installed senders (the running world's session role), or null while no world runs.
CCommandSenders* GetCommandSenders();

// The sending machine of a command, as the sender check found it.
struct SCommandSender {
    int32_t machineId;
    // The valid character the machine's player plays (an empty id for none).
    CId character;
};

// What a kind of command asks of its sender beyond the declared sender rule.
struct SSenderNeeds {
    // Refused while no world runs (the game's commands; the chat is bound to none).
    bool world = false;
    // The sending machine must play a valid character.
    bool character = false;
    // A refusal names that character.
    bool namedInRefusal = false;
};

// A change of the world or a message between machines. It is posted to the session, ordered by the
// session's endpoint and executed on every machine in the same order. In a stream a command is its
// type keyword as the key and the block of its fields; the base writes tickstamp, istargetasynchronous
// and identity. A type is declared once and derives from TDeclaredCommand (declaredcommand.h).
class CCommand : public CPersistent {
public:
    // Both key fields set to the type's keyword id; no name, no sender, machine 0, unstamped,
    // not targeted asynchronous, identity 0.
    explicit CCommand(int32_t typeId);
    // Copies type (into both key fields), tickstamp, sender, istargetasynchronous, machine id and
    // identity; the name stays empty.
    CCommand(const CCommand& other);
    CCommand& operator=(const CCommand&) = delete;
    ~CCommand() override;

    // Writes the base keys; a type writes them first and its own keys after them.
    void WriteFields(CWriter& writer) const override;
    // Takes the parser's session name when the command has none yet, then reads the base keys; every
    // other key is reported as unexpected and skipped. A type handles its own keys first.
    void ReadField(CParser& parser, int keyId) override;
    // The field table of the base keys: tickstamp, target asynchronous, identity.
    static SRecordTable BaseFields();
    // Nothing for every command type.
    void PostRead() override;
    // Carries the command out on this machine; the base does nothing.
    virtual void Execute();
    // The type's keyword id.
    virtual int32_t GetType() const = 0;
    // The connection the command came with (null for a command made on this machine).
    virtual CNetConnection* GetSender() const;
    // The machine the command concerns (not written by the base).
    virtual uint16_t GetMachineId() const;
    virtual void SetMachineId(uint16_t machineId);
    virtual void SetSender(CNetConnection* sender);
    // True when the session keeps a copy of the executed command for machines that join later.
    virtual bool IsRecorded() const = 0;
    // A new command of the same type and field values (copy constructor); the copy's name is empty
    // whatever name is given, except for the types that take it.
    virtual CCommand* Clone(const std::string& name) const = 0;
    // True when the command may be executed now on this machine: the sender check, then the type's own
    // validity.
    bool IsValid() const;
    // The one sender check. A command made on this machine (no sender) may always run; so may every
    // command on a machine that is not the host, which runs the host's ordered stream, checked there. On
    // the host a command from another machine runs only when its declared rule lets that machine send it
    // (SENDER_HOST: never; SENDER_OWN_MACHINE: only for itself), the machine plays a valid character when
    // the kind needs one, that character is the one the command acts for (GetActingCharacterId), and the
    // kind's own check of the sender passes. A refusal is logged with the type, the machine and why.
    bool IsSenderAllowed() const;
    // The sender rule of the type's declaration (anyone for a type without one).
    ESenderRule GetSenderRule() const;
    // The declaration of a type declared once (TDeclaredCommand); null for a type written by hand.
    virtual const SCommandDeclaration* GetDeclaration() const { return nullptr; }

    // The key under which the prototype registry files the type (equal to the type keyword id).
    int32_t GetFactoryKey() const { return m_factoryKey; }
    // The name of the session that read the command here; empty for local commands and copies.
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    // The session tick at which the ordering endpoint accepted the command.
    uint16_t GetTickstamp() const { return m_tickstamp; }
    void SetTickstamp(uint16_t tickstamp) { m_tickstamp = tickstamp; }
    // True for a command meant for one machine and executed outside the ordered stream.
    bool IsTargetAsynchronous() const { return m_targetAsynchronous; }
    void SetTargetAsynchronous(bool targetAsynchronous) { m_targetAsynchronous = targetAsynchronous; }
    // The token that makes the command unique in the ordered stream (0: none).
    uint32_t GetIdentity() const { return m_identity; }
    void SetIdentity(uint32_t identity) { m_identity = identity; }

protected:
    // The type's own validity on this machine.
    virtual bool IsValidHere() const { return true; }
    // What the kind asks of its sender beyond the declared rule.
    virtual SSenderNeeds GetSenderNeeds() const { return SSenderNeeds(); }
    // For SENDER_OWN_MACHINE: the machine the command speaks for.
    virtual int32_t GetNamedMachineId() const { return -1; }
    // The character the command acts for, whom the sending machine must play; an empty id for none.
    virtual CId GetActingCharacterId() const { return CId(); }
    // The kind's further check of what the sending machine may do with this command; `reason` says why
    // not.
    virtual bool IsAllowedFrom(const SCommandSender& sender, std::string& reason) const;
    // What a refusal line calls the command ("command" and the type's keyword).
    virtual std::string DescribeForRefusal() const;
    // The common reason of an order for another character than the sender's.
    static std::string NotActingFor(const CId& actor);
    // Logs the refusal with the command's type, its sending machine (or this machine) and the reason as
    // an error; answers false.
    bool Refuse(const std::string& reason) const;
    // The same as a game line, for a refusal that play brings about (an order the world has overtaken, or
    // one its sender cannot pay for).
    bool RefuseInPlay(const std::string& reason) const;
    // "machine" and the sending machine's id, or "this machine" for a command made here.
    std::string DescribeSendingMachine() const;

    int32_t m_type;
    int32_t m_factoryKey;
    std::string m_name;
    CNetConnection* m_sender = nullptr;
    uint16_t m_machineId = 0;
    uint16_t m_tickstamp = COMMAND_TICKSTAMP_UNSTAMPED;
    bool m_targetAsynchronous = false;
    uint32_t m_identity = 0;
};

// ---- The prototype registry ----

// Number of chains of the registry; a key's chain is the key as an unsigned number modulo this.
constexpr uint32_t COMMAND_PROTOTYPE_BUCKETS = 511;

// Enters the prototype (owned by the registry for the rest of the process) at the front of its
// key's chain; a later prototype with the same key shadows an earlier one.
void RegisterPrototype(CCommand* prototype);
// The most recently registered prototype with the factory key, or null.
const CCommand* FindPrototype(uint32_t key);
// Number of prototypes entered.
int32_t GetPrototypeCount();
// Calls visit(prototype, context) for every prototype entered, shadowed ones included, in the order they
// were entered.
void ForEachPrototype(void (*visit)(const CCommand& prototype, void* context), void* context);
// The same with any callable taking the prototype.
template <class Visit>
void ForEachPrototype(Visit visit) {
    ForEachPrototype(
        [](const CCommand& prototype, void* context) { (*static_cast<Visit*>(context))(prototype); }, &visit);
}

// Makes commands for the keys read from a stream of commands. One lives on the stack per batch.
class CCommandFactory : public CParseHandler {
public:
    // A clone of the prototype of the key, given the parser's session name; null after the log line
    // "Couldn't find command" when no prototype has the key. Reads nothing.
    CCommand* CreateCommand(CParser& parser, uint32_t key);
    // CreateCommand; when it makes nothing, the statement's whole value is skipped, so that a block
    // behind an unknown key is never read as command keys.
    CPersistent* CreateChild(CParser& parser, int keyId) override;
};

// Reads "key = { ... }" command entries up to the "}" that ends the current block (consumed) or the
// end of the input, appending each command made by the handler to `commands` (which owns them). An
// entry the handler makes nothing for, or whose value is no block, is skipped whole.
void ReadCommandList(CParser& parser, std::vector<CCommand*>& commands, CParseHandler& handler);
// Writes the commands as "commandlist = { type = { ... } ... }".
void WriteCommandList(CWriter& writer, const std::vector<CCommand*>& commands);
