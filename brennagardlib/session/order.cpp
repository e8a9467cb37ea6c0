// CCommand's base keys, the prototype registry, CCommandFactory and the command-list reader and writer.
#include "brennagardlib/session/order.h"

#include <ostream>
#include <vector>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/recordfield.h"
#include "brennagardlib/script/tokenregistry.h"
#include "brennagardlib/script/writer.h"

// ---- CCommand ----

CCommand::CCommand(int32_t typeId) : m_type(typeId), m_factoryKey(typeId) { SetTypeToken(typeId); }

CCommand::CCommand(const CCommand& other)
    : CPersistent(other),
      m_type(other.m_type),
      m_factoryKey(other.m_type),
      m_sender(other.m_sender),
      m_machineId(other.m_machineId),
      m_tickstamp(other.m_tickstamp),
      m_targetAsynchronous(other.m_targetAsynchronous),
      m_identity(other.m_identity) {}

CCommand::~CCommand() = default;

SRecordTable CCommand::BaseFields() {
    // A malformed value leaves the field as it was.
    static constexpr SRecordField FIELDS[] = {
        RecordField<&CCommand::m_tickstamp>(TOKEN_TICKSTAMP),
        RecordField<&CCommand::m_targetAsynchronous>(TOKEN_ISTARGETASYNCHRONOUS),
        RecordField<&CCommand::m_identity>(TOKEN_IDENTITY),
    };
    return RecordTable(FIELDS);
}

void CCommand::WriteFields(CWriter& writer) const { WriteRecordFields(writer, *this, BaseFields()); }

void CCommand::ReadField(CParser& parser, int keyId) {
    if (m_name.empty()) m_name = parser.GetSessionName();
    if (!ReadRecordField(parser, keyId, *this, BaseFields())) CPersistent::ReadField(parser, keyId);
}

void CCommand::PostRead() {}

void CCommand::Execute() {}

CNetConnection* CCommand::GetSender() const { return m_sender; }

uint16_t CCommand::GetMachineId() const { return m_machineId; }

void CCommand::SetMachineId(uint16_t machineId) { m_machineId = machineId; }

void CCommand::SetSender(CNetConnection* sender) { m_sender = sender; }

// ---- The sender check ----

namespace {

// "Refused <what> from <from>: <reason>" in the category; answers false.
bool LogRefusal(const std::string& what, const std::string& from, const std::string& reason,
                uint32_t category) {
    Log("commands", __LINE__, category)
        << "Refused " << what << " from " << from << ": " << reason << std::endl;
    return false;
}

}  // namespace

bool CCommand::IsValid() const { return IsSenderAllowed() && IsValidHere(); }

bool CCommand::IsSenderAllowed() const {
    // Made on this machine: the player's own command or the AI's.
    if (!GetSender()) return true;
    const CCommandSenders* senders = GetCommandSenders();
    // Only the host checks: every other machine runs the host's ordered stream, checked there.
    if (senders && !senders->IsHost()) return true;
    const SSenderNeeds needs = GetSenderNeeds();
    if (!senders && !needs.world) return true;
    const SCommandSender sender{GetMachineId(),
                                senders ? senders->GetMachineCharacterId(GetMachineId()) : CId()};
    const ESenderRule rule = GetSenderRule();
    const CId acting = GetActingCharacterId();
    std::string reason;
    if (!senders) {
        reason = "no game";
    } else if (rule == SENDER_HOST) {
        reason = "only the host may send it";
    } else if (rule == SENDER_OWN_MACHINE && GetNamedMachineId() != sender.machineId) {
        reason = "it names machine " + std::to_string(GetNamedMachineId());
    } else if (needs.character && sender.character.IsNull()) {
        reason = "its machine plays no character";
    } else if (!acting.IsNull() && acting != sender.character) {
        reason = NotActingFor(acting);
    } else if (IsAllowedFrom(sender, reason)) {
        return true;
    }
    const std::string who = needs.namedInRefusal && senders && !sender.character.IsNull()
                                ? " (" + senders->GetCharacterName(sender.character) + ")"
                                : std::string();
    return LogRefusal(DescribeForRefusal(), DescribeSendingMachine() + who, reason, LOGCAT_ERROR);
}

ESenderRule CCommand::GetSenderRule() const {
    const SCommandDeclaration* declaration = GetDeclaration();
    return declaration ? declaration->senderRule : SENDER_ANYONE;
}

bool CCommand::IsAllowedFrom(const SCommandSender& /*sender*/, std::string& /*reason*/) const { return true; }

std::string CCommand::DescribeForRefusal() const { return "command " + GetTokenText(GetType()); }

std::string CCommand::NotActingFor(const CId& actor) {
    return "its character is not character " + std::to_string(actor.GetId());
}

std::string CCommand::DescribeSendingMachine() const {
    return GetSender() ? "machine " + std::to_string(GetMachineId()) : std::string("this machine");
}

bool CCommand::Refuse(const std::string& reason) const {
    return LogRefusal(DescribeForRefusal(), DescribeSendingMachine(), reason, LOGCAT_ERROR);
}

bool CCommand::RefuseInPlay(const std::string& reason) const {
    return LogRefusal(DescribeForRefusal(), DescribeSendingMachine(), reason, LOGCAT_GAME);
}

// ---- The prototype registry ----

namespace {

// Chains of prototypes by key; a new prototype goes to the front of its chain. The nodes are freed at
// process exit; the prototypes live on, since commands may still be cloned from them by then.
class CPrototypeTable {
public:
    CPrototypeTable() = default;
    CPrototypeTable(const CPrototypeTable&) = delete;
    CPrototypeTable& operator=(const CPrototypeTable&) = delete;
    ~CPrototypeTable() {
        for (Node*& head : m_buckets) {
            while (head) {
                Node* next = head->next;
                delete head;
                head = next;
            }
        }
    }

    void Add(CCommand* prototype) {
        Node*& head = m_buckets[BucketOf(static_cast<uint32_t>(prototype->GetFactoryKey()))];
        head = new Node{prototype, head};
        m_order.push_back(prototype);
        ++m_count;
    }

    const CCommand* Find(uint32_t key) const {
        for (const Node* node = m_buckets[BucketOf(key)]; node; node = node->next) {
            if (static_cast<uint32_t>(node->prototype->GetFactoryKey()) == key) return node->prototype;
        }
        return nullptr;
    }

    int32_t GetCount() const { return m_count; }

    void ForEach(void (*visit)(const CCommand& prototype, void* context), void* context) const {
        for (const CCommand* prototype : m_order) visit(*prototype, context);
    }

private:
    struct Node {
        CCommand* prototype;
        Node* next;
    };

    static uint32_t BucketOf(uint32_t key) { return key % COMMAND_PROTOTYPE_BUCKETS; }

    Node* m_buckets[COMMAND_PROTOTYPE_BUCKETS] = {};
    // Every prototype in the order it was entered (the registry-wide tests pin the order).
    std::vector<const CCommand*> m_order;
    int32_t m_count = 0;
};

CPrototypeTable& GetPrototypeTable() {
    static CPrototypeTable table;
    return table;
}

}  // namespace

void RegisterPrototype(CCommand* prototype) {
    if (!prototype) return;
    GetPrototypeTable().Add(prototype);
}

const CCommand* FindPrototype(uint32_t key) { return GetPrototypeTable().Find(key); }

int32_t GetPrototypeCount() { return GetPrototypeTable().GetCount(); }

void ForEachPrototype(void (*visit)(const CCommand& prototype, void* context), void* context) {
    GetPrototypeTable().ForEach(visit, context);
}

// ---- CCommandFactory ----

CCommand* CCommandFactory::CreateCommand(CParser& parser, uint32_t key) {
    const CCommand* prototype = FindPrototype(key);
    if (!prototype) {
        Log("order", __LINE__, LOGCAT_KERNEL_RELEASE) << "Couldn't find command" << std::endl;
        return nullptr;
    }
    return prototype->Clone(parser.GetSessionName());
}

CPersistent* CCommandFactory::CreateChild(CParser& parser, int keyId) {
    CCommand* command = CreateCommand(parser, static_cast<uint32_t>(keyId));
    // The value of a key that names no command is no command list: reading it as one would turn the
    // keys inside its block into commands.
    if (!command) parser.SkipValue();
    return command;
}

// ---- Command lists ----

void ReadCommandList(CParser& parser, std::vector<CCommand*>& commands, CParseHandler& handler) {
    while (!parser.AtBlockEnd()) {
        if (!parser.Next()) break;
        CDefinitionReader* object = handler.CreateChild(parser, parser.GetKeyId());
        if (!object) continue;
        CCommand* command = dynamic_cast<CCommand*>(object);
        if (!command || !parser.IsValueBlock()) {
            // Not a command, or a command key with a plain value: its fields would be read from the
            // statements that follow it. The entry is dropped.
            if (command) {
                Log("order", __LINE__, LOGCAT_KERNEL_RELEASE)
                    << "Malformed command: " << GetTokenText(command->GetType()) << std::endl;
            }
            parser.SkipValue();
            delete object;
            continue;
        }
        parser.ReadObject(*command);
        commands.push_back(command);
    }
    parser.ConsumeBlockEnd();
}

void WriteCommandList(CWriter& writer, const std::vector<CCommand*>& commands) {
    writer.WriteKey(TOKEN_COMMANDLIST);
    writer.BeginBlock();
    for (const CCommand* command : commands) {
        if (command) writer.WriteObject(command->GetType(), *command);
    }
    writer.EndBlock();
}
