// Command types for the session and endpoint tests, with a trace of what they executed.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"
#include "brennagardlib/session/order.h"
#include "brennagardlib/session/session.h"

namespace sessiontest {

// The registered test types: an ordered type, a recorded type, and a recorded type whose Clone keeps
// the name it is given.
constexpr int32_t ORDERED = TOKEN_INCREASE_GAME_SPEED;
constexpr int32_t RECORDED = TOKEN_STARTGAME;
constexpr int32_t NAMED = TOKEN_WRITETOCHATBUFFER;

// One Execute: the command's fields and, when a session is observed, its tick at that moment.
struct SExecution {
    int32_t type;
    int32_t value;
    uint32_t identity;
    uint16_t tickstamp;
    std::string name;
    int32_t sessionTick;
};

class CTestCommand;

inline std::vector<SExecution>& Executions() {
    static std::vector<SExecution> executions;
    return executions;
}
// Values whose commands answer IsValid false (the "world" in which a command's target is gone).
inline std::set<int32_t>& InvalidValues() {
    static std::set<int32_t> values;
    return values;
}
// Number of test commands alive (prototypes included); endpoints may read commands back on any thread.
inline std::atomic<int>& LiveCommands() {
    static std::atomic<int> count{0};
    return count;
}
// The session whose tick Execute records.
inline CSession*& ObservedSession() {
    static CSession* session = nullptr;
    return session;
}
// Called by Execute after the trace entry.
inline std::function<void(const CTestCommand&)>& ExecuteHook() {
    static std::function<void(const CTestCommand&)> hook;
    return hook;
}

// A command with one field of its own, "value", written after the base keys.
class CTestCommand : public CCommand {
public:
    explicit CTestCommand(int32_t type = ORDERED, int32_t value = 0, bool recorded = false,
                          bool takesName = false)
        : CCommand(type), m_value(value), m_recorded(recorded), m_takesName(takesName) {
        ++LiveCommands();
    }
    CTestCommand(const CTestCommand& other)
        : CCommand(other),
          m_value(other.m_value),
          m_recorded(other.m_recorded),
          m_takesName(other.m_takesName) {
        ++LiveCommands();
    }
    ~CTestCommand() override { --LiveCommands(); }

    void WriteFields(CWriter& writer) const override {
        CCommand::WriteFields(writer);
        writer.WriteInt(TOKEN_VALUE, m_value);
    }
    void ReadField(CParser& parser, int keyId) override {
        if (keyId == TOKEN_VALUE) {
            parser.ReadInt(m_value);
            return;
        }
        CCommand::ReadField(parser, keyId);
    }
    void Execute() override {
        CSession* session = ObservedSession();
        Executions().push_back(
            {m_type, m_value, m_identity, m_tickstamp, m_name, session ? session->GetSessionTick() : -1});
        if (ExecuteHook()) ExecuteHook()(*this);
    }
    int32_t GetType() const override { return m_type; }
    bool IsRecorded() const override { return m_recorded; }
    CCommand* Clone(const std::string& name) const override {
        CTestCommand* copy = new CTestCommand(*this);
        if (m_takesName) copy->SetName(name);
        return copy;
    }
    bool IsValidHere() const override { return InvalidValues().count(m_value) == 0; }

    int32_t GetValue() const { return m_value; }

private:
    int32_t m_value;
    bool m_recorded;
    bool m_takesName;
};

// Registers the prototypes of the three test types once per process.
inline void RegisterTestPrototypes() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    RegisterPrototype(new CTestCommand(ORDERED, 0, false, false));
    RegisterPrototype(new CTestCommand(RECORDED, 0, true, false));
    RegisterPrototype(new CTestCommand(NAMED, 0, true, true));
}

// Forgets the trace, the invalid values, the observed session and the hook.
inline void ResetTestWorld() {
    RegisterTestPrototypes();
    Executions().clear();
    InvalidValues().clear();
    ObservedSession() = nullptr;
    ExecuteHook() = nullptr;
}

// The values of the executions, in order.
inline std::vector<int32_t> ExecutedValues() {
    std::vector<int32_t> values;
    for (const SExecution& execution : Executions()) values.push_back(execution.value);
    return values;
}

}  // namespace sessiontest
