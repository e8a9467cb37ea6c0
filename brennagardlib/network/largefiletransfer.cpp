// The large-file transfer jobs, the shared TCP endpoint and the three transfer messages.
#include "brennagardlib/network/largefiletransfer.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <ostream>
#include <utility>

#include "brennagardlib/core/exception.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/network/receivedfile.h"
#include "brennagardlib/network/tcpsocket.h"
#include "brennagardlib/platform/hostlookup.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/session/nethost.h"
#include "brennagardlib/session/session.h"

namespace {

// Moves a file too large for one command from the host to another machine, either as chunk
// commands through the session or over a TCP socket shared by the jobs. The host's Send posts a
// start message with the job's id, size and mode; on the receiver that message finds or makes a
// job of the same id and hands it to the transfer owner, which decides when to start it. Chunks
// then arrive through ReceiveChunk, TCP bytes through repeated Update calls, and progress goes
// back as chunk-received commands. Unpack checks the assembled bytes before use, and errors stay
// on the job for its owner to read.
const char* const SOURCE = "largefiletransfer";
const char* const TCP_ERROR_TEXT = "Large file: Tcp error error.";
const char* const CONNECTION_ERROR_TEXT = "Large file: Server connection error.";

// The line is a parameter because __LINE__ in here would name this helper instead of the place
// that logs.
CLogStream TransferLog(int line) { return Log(SOURCE, line, LOGCAT_MESSAGING_DEBUG); }
CLogStream TransferErrorLog(int line) { return Log(SOURCE, line, LOGCAT_ERROR); }

// The one TCP endpoint of the process: a server on the host, a client elsewhere. The keep flag
// holds it open between jobs.
struct SSharedEndpoint {
    std::unique_ptr<CTcpSocket> socket;
    int32_t users = 0;
    bool keep = false;
};

// A local static, so the state is created on first use.
SSharedEndpoint& Shared() {
    static SSharedEndpoint shared;
    return shared;
}

// Destroys the socket only when no user is counted and nobody holds it; call it after lowering the
// count or clearing the flag.
void DropSharedEndpointIfUnused() {
    SSharedEndpoint& shared = Shared();
    if (shared.users <= 0 && !shared.keep) {
        shared.socket.reset();
        shared.users = 0;
    }
}

// Null for a null id, an unknown id, or an id that belongs to something other than a transfer.
CLargeFileTransfer* FindJob(const CId& id) {
    if (id.IsNull()) return nullptr;
    return dynamic_cast<CLargeFileTransfer*>(FindById(id));
}

}  // namespace

// ---- The owner and the shared endpoint ----

CTransferOwner::CTransferOwner() : CIdHolder(TRANSFER_OWNER_ID) {}

// The owner registers under one fixed id, so messages reach it without a pointer. Null while no
// owner exists, and callers must allow for that.
CTransferOwner* FindTransferOwner() { return dynamic_cast<CTransferOwner*>(FindById(TRANSFER_OWNER_ID)); }

CTcpSocket* GetSharedEndpoint() { return Shared().socket.get(); }

// Only sets the flag; the socket itself is made by the first TCP job that starts.
void HoldSharedEndpoint() { Shared().keep = true; }

// Lets go of the hold and closes the endpoint at once when no user is counted, otherwise later,
// when the last one is gone.
void ReleaseSharedEndpoint() {
    Shared().keep = false;
    DropSharedEndpointIfUnused();
}

int32_t GetSharedEndpointUsers() { return Shared().users; }

// ---- Session mode ----

CLargeFileTransfer::CLargeFileTransfer(const CId& id, int32_t receiver) : m_receiver(receiver) {
    // A sending job passes a null id and gets a fresh one; a receiving job passes the id from the
    // start message, so that the chunks, which name their job by id, find it.
    SetId(id.IsNull() ? GenerateId() : id);
}

CLargeFileTransfer::~CLargeFileTransfer() = default;

// Session mode needs no connection of its own: the job just keeps the session it posts through.
void CLargeFileTransfer::Start(CSession* session) { m_session = session; }

// Cuts the data into chunks and announces them, but sends none yet: they wait in m_chunks for
// SendNextChunk. An empty buffer or a transfer still queued is refused with an error, and the
// queue stays untouched.
void CLargeFileTransfer::Send(const CByteBuffer& data) {
    if (data.IsEmpty()) {
        SetError("Refusing to send an empty buffer to " + DescribePeer());
        return;
    }
    if (!m_chunks.empty()) {
        SetError("Refusing to replace a transfer to " + DescribePeer() + " that is still being sent");
        return;
    }
    const size_t size = data.GetSize();
    // Rounds up: data of two chunk sizes plus one byte makes 3 chunks, data of exactly two makes
    // 2. In session mode the total counts chunks, not bytes.
    m_total = static_cast<int32_t>(size / TRANSFER_CHUNK_SIZE + (size % TRANSFER_CHUNK_SIZE ? 1 : 0));
    if (m_session) m_session->ExecuteCommands();
    for (int32_t i = 0; i < m_total; ++i) {
        const size_t from = static_cast<size_t>(i) * TRANSFER_CHUNK_SIZE;
        m_chunks.push_back(data.Slice(from, from + TRANSFER_CHUNK_SIZE));
        TransferLog(__LINE__) << "Appending #" << i << " size: " << m_chunks.back().GetSize() << std::endl;
    }
    m_sending = true;
    // Posted after m_total is set, because the message copies the total when it is constructed.
    Post(new CStartFileTransfer(*this), true);
}

void CLargeFileTransfer::SendNextChunk() {
    if (m_chunks.empty()) return;
    // The message is built from the front chunk, so it has to come before the pop that destroys
    // that chunk.
    Post(new CSendChunk(m_chunks.front(), *this), true);
    m_chunks.pop_front();
}

// Does not log, unlike the text overload; the caller does. The notice flag is cleared only when
// the text differs, so an error repeated on each update counts as one.
void CLargeFileTransfer::SetError(const CException& exception) {
    const std::string text = exception.GetDescriptionText();
    if (text != m_errorText) m_errorNoticed = false;
    m_errorText = text;
    const auto* tcp = dynamic_cast<const CTcpException*>(&exception);
    // Only a TCP exception brings a code; other errors set 0.
    m_errorCode = tcp ? tcp->GetErrorCode() : 0;
    m_ok = false;
}

void CLargeFileTransfer::SetError(const std::string& text) {
    TransferErrorLog(__LINE__) << "Large file: " << text << std::endl;
    if (text != m_errorText) m_errorNoticed = false;
    m_errorText = text;
    m_errorCode = 0;
    m_ok = false;
}

// Returns the flag as it was and sets it: after a new error text the first call gives false and
// later calls give true, until a different text comes in.
bool CLargeFileTransfer::TakeErrorNotice() {
    const bool noticed = m_errorNoticed;
    m_errorNoticed = true;
    return noticed;
}

float CLargeFileTransfer::GetProgress() const {
    // No total is known before the announcement, and dividing by 0 must be avoided. With 3 of 4
    // received the result is 0.75.
    if (m_total <= 0) return 0.0f;
    return static_cast<float>(m_received) / static_cast<float>(m_total);
}

// Reports a full fraction whatever the counters say; meant for the owner to call once it has the
// bytes and has checked them.
void CLargeFileTransfer::AnnounceDone() {
    if (m_session) m_session->PostCommand(new CChunkReceived(m_session->GetMachineId(), 1.0f, true));
}

void CLargeFileTransfer::ReportProgress(bool done) {
    if (m_session) m_session->PostCommand(new CChunkReceived(m_session->GetMachineId(), GetProgress(), done));
}

// Chunk messages carry no index, so the data is right only if chunks are handled in the order they
// were sent. Those beyond the announced total are ignored.
void CLargeFileTransfer::ReceiveChunk(const CByteBuffer& chunk) {
    if (IsComplete() || m_received >= m_total) return;
    m_data.AppendBuffer(chunk);
    ++m_received;
    // A job that still holds queued chunks sends the next one for each chunk it takes in, so the
    // queue drains one at a time instead of flooding the session.
    if (!m_chunks.empty()) SendNextChunk();
    ReportProgress(false);
}

// Text for logs and errors. The host names the receiver, any other machine names the host, since
// files travel only between those two.
std::string CLargeFileTransfer::DescribePeer() const {
    if (!m_session) return "an unknown machine";
    if (m_session->IsHost()) {
        const int32_t address = m_session->GetMachineAddress(m_receiver);
        return "machine " + std::to_string(m_receiver) + " at " +
               (address == -1 ? std::string("an unknown address")
                              : platform::FormatIPv4(static_cast<uint32_t>(address)));
    }
    return "the host at " + platform::FormatIPv4(static_cast<uint32_t>(m_session->GetHostAddress()));
}

bool CLargeFileTransfer::Unpack(CByteBuffer& unpacked) {
    // Cleared first, so that bytes from an earlier call cannot pass for the result when the checks
    // fail.
    unpacked.Clear();
    const CByteBuffer* data = GetData();
    std::string reason;
    // A session-mode total counts chunks: the bytes assembled are all there is to check.
    const int32_t size = IsTcp() ? m_total : static_cast<int32_t>(m_data.GetSize());
    if (!IsComplete() || !data ||
        !UnpackReceivedFile(*data, size, m_dataValue, DescribePeer(), unpacked, reason)) {
        // An empty reason means the unpacker was not reached, or gave none, so the transfer counts
        // as incomplete.
        if (reason.empty()) reason = "the transfer from " + DescribePeer() + " is not complete";
        SetError(reason);
        return false;
    }
    return true;
}

// Takes ownership of the command: it goes to the session, or is deleted here when there is none.
// Callers must not touch it afterwards.
void CLargeFileTransfer::Post(CCommand* command, bool targeted) {
    if (!m_session) {
        delete command;
        return;
    }
    if (targeted) {
        const int32_t address = m_session->GetMachineAddress(m_receiver);
        const CNetHost* endpoint = m_session->GetEndpoint();
        const int32_t port = endpoint ? endpoint->GetMachinePort(m_receiver) : 0xFFFF;
        command->SetTargetAsynchronous(true);
        // A targeted command names its machine by address (in the sender field) and port.
        command->SetSender(
            reinterpret_cast<CNetConnection*>(static_cast<uintptr_t>(static_cast<uint32_t>(address))));
        command->SetMachineId(static_cast<uint16_t>(port));
    }
    m_session->PostCommand(command);
}

// ---- TCP mode ----

CTcpFileTransfer::CTcpFileTransfer(const CId& id, int32_t receiver) : CLargeFileTransfer(id, receiver) {}

CTcpFileTransfer::~CTcpFileTransfer() {
    m_receivedData.reset();
    SSharedEndpoint& shared = Shared();
    // A job that was announced but not started has no part in the endpoint and must leave it
    // alone.
    if (m_started && shared.socket) {
        shared.socket->CloseConnection(m_receiver);
        shared.users = std::max(0, shared.users - 1);
        DropSharedEndpointIfUnused();
    }
    m_pending.clear();
}

// The server calls this with no job at hand, so it reaches the session through the owner. A client
// is accepted only if the session knows that machine id at that very address; the host's own id is
// refused, and so is everyone while there is no owner or session.
bool CTcpFileTransfer::IsMachineAt(int32_t clientId, uint32_t address) {
    CTransferOwner* owner = FindTransferOwner();
    CSession* session = owner ? owner->GetTransferSession() : nullptr;
    if (!session || clientId == session->GetMachineId()) return false;
    return session->GetMachineAddress(clientId) == static_cast<int32_t>(address);
}

// The first job to start makes the endpoint, a listening server on the host and a client
// connecting to the host elsewhere. While one exists, a later job uses it as it is.
void CTcpFileTransfer::Start(CSession* session) {
    m_session = session;
    m_started = true;
    SSharedEndpoint& shared = Shared();
    if (shared.socket) return;
    if (!session) {
        Fail("there is no session to transfer through");
        return;
    }
    try {
        if (session->IsHost()) {
            auto server = std::make_unique<CTcpServer>(TCP_TRANSFER_PORT);
            // Set before Open, so that no client can connect while the check is missing.
            server->SetIdCheck(&CTcpFileTransfer::IsMachineAt);
            shared.socket = std::move(server);
        } else {
            shared.socket = std::make_unique<CTcpClient>(static_cast<uint32_t>(session->GetHostAddress()),
                                                         TCP_TRANSFER_PORT, session->GetMachineId());
            TransferLog(__LINE__) << "Large file: Creating client with id " << session->GetMachineId()
                                  << std::endl;
        }
        shared.socket->Open();
        // Reached only when Open did not throw; after a failure the count is unchanged and the
        // drop below can destroy the socket, unless it is held.
        ++shared.users;
    } catch (const CTcpException& exception) {
        Fail(exception, CONNECTION_ERROR_TEXT);
        // An endpoint that could not open is no use to a later job: it gets a fresh one.
        DropSharedEndpointIfUnused();
    }
}

// Logs here because SetError with an exception does not; the text overload below leaves the
// logging to SetError.
void CTcpFileTransfer::Fail(const CException& exception, const char* text) {
    TransferErrorLog(__LINE__) << text << " " << DescribePeer() << ": " << exception.GetDescription()
                               << std::endl;
    SetError(exception);
}

void CTcpFileTransfer::Fail(const std::string& reason) { SetError(reason); }

// The bytes go over the socket while the announcement goes through the session, so either may
// reach the receiver first. All refusals come before any state changes, and a refused call
// announces nothing.
void CTcpFileTransfer::Send(const CByteBuffer& data) {
    if (data.IsEmpty()) {
        Fail("Refusing to send an empty buffer to " + DescribePeer());
        return;
    }
    // m_queued is set once and covers the whole life of the job: one job sends one file.
    if (m_queued) {
        Fail("Refusing to replace the transfer to " + DescribePeer() + " already under way");
        return;
    }
    if (data.GetSize() > static_cast<size_t>(TRANSFER_MAX_FILE_SIZE)) {
        Fail("Refusing to send " + std::to_string(data.GetSize()) + " bytes to " + DescribePeer() +
             ": more than " + std::to_string(TRANSFER_MAX_FILE_SIZE));
        return;
    }
    CTcpSocket* endpoint = GetSharedEndpoint();
    if (!endpoint || !m_session) {
        Fail("There is no connection to send to " + DescribePeer());
        return;
    }
    // A copy, because the data belongs to the caller and may have to wait in m_pending until the
    // receiver is connected.
    auto buffer = std::make_unique<CByteBuffer>(data);
    const int32_t address = m_session->GetMachineAddress(m_receiver);
    const CNetHost* session = m_session->GetEndpoint();
    const int32_t port = session ? session->GetMachinePort(m_receiver) : 0xFFFF;
    m_queued = true;
    m_sending = true;
    try {
        // When the endpoint does not take the buffer now, it is kept and Update tries again.
        if (!endpoint->Send(buffer, m_receiver)) m_pending.push_back({address, port, std::move(buffer)});
        // In TCP mode the total is in bytes. It has to be set before the start message below
        // copies it.
        m_total = static_cast<int32_t>(data.GetSize());
    } catch (const CTcpException& exception) {
        Fail(exception, TCP_ERROR_TEXT);
    }
    Post(new CStartFileTransfer(*this), true);
}

// To be called repeatedly: it drives the socket, retries waiting buffers and, on a receiver,
// checks and reports what has come in. The host's part ends after the sends.
void CTcpFileTransfer::Update() {
    CTcpSocket* endpoint = GetSharedEndpoint();
    if (!endpoint || !m_session) return;
    const bool host = m_session->IsHost();
    // A receiver that failed takes nothing more: nothing of a broken transfer is ever used.
    if (!host && (!m_ok || m_receivedData)) return;
    try {
        endpoint->Update();
    } catch (const CTcpException& exception) {
        // On the host the server serves every receiver: its failure is logged, and a job fails only
        // for what concerns its own receiver (its send, below).
        if (host) {
            TransferErrorLog(__LINE__) << TCP_ERROR_TEXT << " " << exception.GetDescription() << std::endl;
        } else {
            Fail(exception, TCP_ERROR_TEXT);
            return;
        }
    }
    // Stops at the first buffer that is not taken, which keeps the order and avoids spinning until
    // the next call.
    while (!m_pending.empty()) {
        try {
            if (!endpoint->Send(m_pending.front().buffer, m_receiver)) break;
            m_pending.pop_front();
        } catch (const CTcpException& exception) {
            Fail(exception, TCP_ERROR_TEXT);
            break;
        }
    }
    if (host) return;
    auto* client = dynamic_cast<CTcpClient*>(endpoint);
    // 0 stands for a size not known yet, so the comparison with the announced total waits until
    // the client has one.
    const int32_t announced = client ? client->GetExpectedSize() : 0;
    if (announced != 0 && announced != m_total) {
        Fail(DescribePeer() + " sends " + std::to_string(announced) + " bytes where " +
             std::to_string(m_total) + " were announced");
        return;
    }
    const int32_t count = endpoint->GetReceivedSize();
    if (count == m_received) return;
    // Checked before m_received is changed, so progress cannot run below 0 or above 1.
    if (count < 0 || count > m_total) {
        Fail(DescribePeer() + " sent " + std::to_string(count) + " bytes of " + std::to_string(m_total));
        return;
    }
    m_received = count;
    const float total = static_cast<float>(m_total);
    const bool complete = IsComplete();
    // Reports only steps of more than one percent, to keep a command from being posted for every
    // packet. With a total of 1000 and 100 last reported, 105 posts nothing and 120 does.
    // Completion is reported in any case.
    if (complete || static_cast<float>(count) / total - static_cast<float>(m_lastReported) / total > 0.01f) {
        // Done is announced by the owner once it checked the bytes: a host never counts a machine
        // ready that holds damaged data.
        ReportProgress(false);
        m_lastReported = m_received;
    }
    if (complete) {
        CByteBuffer* received = endpoint->TakeReceived();
        // The count alone does not prove the buffer is there, so its size must match the announced
        // total exactly.
        if (!received || received->GetSize() != static_cast<size_t>(m_total)) {
            Fail("the data from " + DescribePeer() + " ended early");
            return;
        }
        // Once this is set, a receiver's Update returns early and the finished data is left alone.
        m_receivedData = std::make_unique<CByteBuffer>(*received);
    }
}

// ---- The messages ----

const SCommandDeclaration& CStartFileTransfer::Declaration() {
    static constexpr SRecordField FIELDS[] = {
        RecordField<&CStartFileTransfer::m_size>(TOKEN_SIZE),
        RecordField<&CStartFileTransfer::m_handler>(TOKEN_HANDLER),
        RecordField<&CStartFileTransfer::m_data>(TOKEN_DATA),
        RecordField<&CStartFileTransfer::m_name>(TOKEN_NAME),
        RecordField<&CStartFileTransfer::m_mode>(TOKEN_TYPE),
    };
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_STARTTRANSFER, SENDER_HOST, COMMAND_RECORDED, FIELDS);
    return DECLARATION;
}

// Snapshots the job, so its total, name and mode must be final by now. Mode 1 means TCP with a
// size in bytes, mode 0 session chunks with a size in chunks.
CStartFileTransfer::CStartFileTransfer(const CLargeFileTransfer& job)
    : m_size(job.GetTotal()), m_data(job.GetDataValue()), m_name(job.GetName()), m_mode(job.IsTcp() ? 1 : 0) {
    m_handler.SetId(job.GetId());
}

void CStartFileTransfer::Execute() {
    TransferLog(__LINE__) << "CStartFileTransfer Name: " << m_name << " size: " << m_size << std::endl;
    CTransferOwner* owner = FindTransferOwner();
    if (!owner) {
        TransferErrorLog(__LINE__) << "Large file: no screen takes the transfer of " << m_name << "; dropped"
                                   << std::endl;
        return;
    }
    const CSession* session = owner->GetTransferSession();
    const CId& id = m_handler.GetId();
    CIdHolder* holder = id.IsNull() ? nullptr : FindById(id);
    CLargeFileTransfer* job = dynamic_cast<CLargeFileTransfer*>(holder);
    // An id that nothing holds is the normal case for a new transfer. An id held by another kind
    // of object is dropped, since a job made under it would clash.
    if (id.IsNull() || (holder && !job)) {
        TransferErrorLog(__LINE__) << "Large file: the transfer of " << m_name
                                   << " names an id that is no transfer; dropped" << std::endl;
        return;
    }
    // The announced bytes: a session-mode size counts chunks.
    const int64_t bytes = m_mode == 0 ? static_cast<int64_t>(m_size) * TRANSFER_CHUNK_SIZE : m_size;
    const int32_t checked =
        static_cast<int32_t>(std::min<int64_t>(bytes, std::numeric_limits<int32_t>::max()));
    const std::string peer =
        session ? "the host at " + platform::FormatIPv4(static_cast<uint32_t>(session->GetHostAddress()))
                : std::string("the host");
    std::string reason;
    const bool acceptable = CheckTransferAnnouncement(m_name, checked, peer, reason);
    if (!job) {
        // Not started yet: the owner starts the job when it wants the bytes, so that a machine that
        // holds the file already never connects for them.
        if (m_mode != 0) {
            // The receiver is -1 because this side only takes data in.
            job = new CTcpFileTransfer(id, -1);
        } else {
            job = new CLargeFileTransfer(id, -1);
        }
    }
    job->SetName(m_name, m_data);
    job->SetTotal(m_size);
    // A refused announcement still reaches the owner, as a job carrying the reason, so the failure
    // can be shown.
    if (!acceptable) job->SetError(reason);
    owner->OnTransferStarted(job);
}

const SCommandDeclaration& CSendChunk::Declaration() {
    static constexpr SRecordField FIELDS[] = {
        RecordField<&CSendChunk::m_chunk>(TOKEN_DATA),
        RecordField<&CSendChunk::m_handler>(TOKEN_HANDLER),
    };
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_SENDCHUNK, SENDER_HOST, COMMAND_RECORDED, FIELDS);
    return DECLARATION;
}

CSendChunk::CSendChunk(const CByteBuffer& chunk, const CLargeFileTransfer& job) : m_chunk(chunk) {
    m_handler.SetId(job.GetId());
}

// Bounds what one message can add to a job: a missing, empty or oversized chunk is invalid.
bool CSendChunk::IsValidHere() const {
    return m_chunk && !m_chunk->IsEmpty() && m_chunk->GetSize() <= static_cast<size_t>(TRANSFER_CHUNK_SIZE);
}

void CSendChunk::Execute() {
    CLargeFileTransfer* job = FindJob(m_handler.GetId());
    // A TCP job counts bytes from its socket, so a chunk added to it would spoil its count.
    if (!job || job->IsTcp() || !m_chunk) {
        TransferLog(__LINE__) << "Large file: a chunk for no transfer of this machine; dropped" << std::endl;
        return;
    }
    job->ReceiveChunk(*m_chunk);
}

const SCommandDeclaration& CChunkReceived::Declaration() {
    static constexpr SRecordField FIELDS[] = {
        RecordField<&CChunkReceived::m_user>(TOKEN_USER),
        RecordField<&CChunkReceived::m_up>(TOKEN_UP),
        RecordField<&CChunkReceived::m_announceDone>(TOKEN_ANNOUNCEDONE),
    };
    // Declared for the sender's own machine, unlike the two messages above, which only the host
    // may send.
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_CHUNKRECEIVED, SENDER_OWN_MACHINE, COMMAND_RECORDED, FIELDS);
    return DECLARATION;
}

CChunkReceived::CChunkReceived(int32_t user, float fraction, bool done)
    : m_user(user), m_up(fraction), m_announceDone(done) {}

// Passes the report to the owner, which keeps track of the machines; without an owner it is
// ignored.
void CChunkReceived::Execute() {
    if (CTransferOwner* owner = FindTransferOwner()) {
        owner->OnTransferProgress(m_user, m_up.ToFloat(), m_announceDone);
    }
}
