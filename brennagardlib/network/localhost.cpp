// CLocalHost: stamping, numbering and queueing a single player's commands.
#include "brennagardlib/network/localhost.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/memoryfile.h"
#include "brennagardlib/script/binarylexer.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"
#include "brennagardlib/session/order.h"
#include "brennagardlib/session/session.h"

namespace {

// The kind of session FindHost reports for an endpoint whose own machine hosts.
constexpr int32_t SESSION_TYPE_HOSTED = 3;
// Bytes reserved for the binary form of a posted command.
constexpr size_t COMMAND_BYTES_RESERVED = 256;

// The tick with which commands are stamped: a tick that does not fit 15 bits stamps 0.
uint16_t StampOf(int32_t tick) {
    const uint32_t value = static_cast<uint32_t>(tick);
    return value >= 0x8000 ? 0 : static_cast<uint16_t>(value);
}

// What writing a command's binary form needs, kept by each posting thread from one command to the next:
// the bytes and the writer's own buffer keep their room, so that a post takes no new memory for them.
struct SWriteScratch {
    CByteBuffer bytes{COMMAND_BYTES_RESERVED};
    CMemoryFile file{&bytes, true, CFile::MODE_BINARY, false};
    CWriter writer{&file, false};
};

// The command as a new command read back from its binary form, or null.
std::unique_ptr<CCommand> ReadBack(const CCommand& command, const std::string& sessionName) {
    thread_local std::unique_ptr<SWriteScratch> scratch;
    if (!scratch) scratch = std::make_unique<SWriteScratch>();
    scratch->bytes.Resize(0);
    scratch->file.Rewind();
    try {
        scratch->writer.WriteObject(command.GetType(), command);
        scratch->writer.Flush();
    } catch (...) {
        // A writer left halfway through a command is not used again.
        scratch.reset();
        throw;
    }
    CMemoryFile file(&scratch->bytes, false, CFile::MODE_BINARY, false);
    CBinaryLexer lexer(&file, false);
    CParser parser(&lexer, sessionName, false);
    std::vector<CCommand*> commands;
    CCommandFactory factory;
    ReadCommandList(parser, commands, factory);
    std::vector<std::unique_ptr<CCommand>> owned(commands.begin(), commands.end());
    // One command was written; anything more cannot come from it.
    return owned.empty() ? nullptr : std::move(owned.front());
}

}  // namespace

CLocalHost::CLocalHost(CSession* session) { m_session = session; }

CLocalHost::~CLocalHost() {
    CCommand* command = nullptr;
    while (m_queue.try_pop(command)) delete command;
}

void CLocalHost::PostCommand(std::unique_ptr<CCommand> command) {
    if (!command || !command->IsValid()) return;
    command->SetTickstamp(StampOf(m_session ? m_session->GetSessionTick() : 0));
    if (!command->IsTargetAsynchronous()) command->SetIdentity(m_nextIdentity.fetch_add(1));
    std::unique_ptr<CCommand> copy = ReadBack(*command, m_session ? m_session->GetName() : std::string());
    // Only this endpoint's own queue: a second single-player session in the process (a test, a tool
    // running two games) must not execute the commands of the first.
    if (copy) m_queue.push(copy.release());
}

void CLocalHost::Update(bool /*hold*/) {
    // The queued commands are already fresh copies decoded from the stream, named by the session's
    // parser: they go to the ready list as they are (a further Clone would drop that name for most
    // types).
    CCommand* queued = nullptr;
    while (m_queue.try_pop(queued)) m_ready.emplace_back(queued);
    if (m_session) m_session->SetSessionTick(m_session->GetSessionTick() + 1);
}

bool CLocalHost::Connect(bool /*rejoin*/, int32_t /*value*/) {
    if (m_session) m_session->SetState(SESSION_STATE_RUNNING);
    return true;
}

void CLocalHost::Disconnect(int32_t /*milliseconds*/) {
    if (m_session) m_session->SetState(SESSION_STATE_NOT_CONNECTED);
}

int32_t CLocalHost::FindHost(double /*seconds*/) { return SESSION_TYPE_HOSTED; }
