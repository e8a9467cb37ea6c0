// CCommand, the base of every command and network message; the prototype registry; CCommandFactory,
// which makes commands from the keys of a stream; and the reading and writing of command lists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/script/parsehandler.h"
#include "brennagardlib/script/persistent.h"

class CNetConnection;
class CParser;
class CWriter;
struct SCommandDeclaration;
struct SRecordTable;

// The tickstamp of a command that no ordering endpoint has stamped yet.
constexpr uint16_t COMMAND_TICKSTAMP_UNSTAMPED = 0xFFFF;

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
    // True when the command may be executed now on this machine.
    virtual bool IsValid() const = 0;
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
