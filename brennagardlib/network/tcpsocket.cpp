// The polled TCP endpoints. Integers on the wire are 32-bit little-endian: a client sends {0, id} once;
// the server sends each buffer as its length followed by its bytes.
#include "brennagardlib/network/tcpsocket.h"

#include <algorithm>
#include <cstring>
#include <ostream>
#include <utility>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/platform/hostlookup.h"
#include "brennagardlib/platform/streamsocket.h"

namespace {

// Moves length-prefixed buffers from a server to its clients over non-blocking sockets, with all
// traffic driven by repeated calls of Update. A client must be opened first; its Update then
// finishes the connect, sends the id record and alternates between size words and data until a
// buffer is complete. The server's Update polls the listener and the occupied slots together,
// sends what Send has queued, reads ids and accepts newcomers last. Partial transfers are counted
// in members, so each call resumes where the previous one stopped. Most socket failures leave as a
// CTcpException through Raise.
const char* const SOURCE = "tcp";
constexpr int LISTEN_BACKLOG = 5;
// Bounds on the loops of one Update: reads of one client, accepts of one server.
constexpr int MAX_READS_PER_UPDATE = 1000;
// Larger than the number of slots, so that even a server with every slot free can take and close
// some surplus connections in the same Update.
constexpr int MAX_ACCEPTS_PER_UPDATE = TCP_MAX_CONNECTIONS + 8;

CLogStream TcpLog(int32_t line) { return Log(SOURCE, line, LOGCAT_MESSAGING_DEBUG); }

// Used for both binding and connecting, so the two ends meet only when they run with the same port
// offset.
uint16_t WirePort(int port) { return static_cast<uint16_t>(port + platform::GetPortOffset()); }

// Puts the low byte first whatever the byte order of the machine: 258 becomes 02 01 00 00. Going
// through an unsigned word keeps the shifts defined for negative values, so -1 becomes FF FF FF
// FF.
void WriteWord(uint8_t* bytes, int32_t value) {
    const uint32_t word = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(word >> (8 * i));
}

int32_t ReadWord(const uint8_t* bytes) {
    uint32_t word = 0;
    // Each byte is widened to unsigned before its shift; as a plain int, a byte of 128 or more
    // moved up by 24 bits would reach the sign bit.
    for (int i = 0; i < 4; ++i) word |= static_cast<uint32_t>(bytes[i]) << (8 * i);
    return static_cast<int32_t>(word);
}

}  // namespace

CTcpSocket::~CTcpSocket() = default;

// The base answer for an endpoint without sending of its own: the buffer stays with the caller,
// untouched.
bool CTcpSocket::Send(std::unique_ptr<CByteBuffer>&, int) { return false; }

// Never returns. Callers rely on that and carry on below the call as if the failed case were
// excluded.
void CTcpSocket::Raise(int line, int code, const char* suffix) {
    throw CTcpException(line, "TCP Error: " + std::to_string(code) + suffix, code);
}

// ---- Client ----

CTcpClient::CTcpClient(uint32_t serverAddress, int port, int id)
    : CTcpSocket(port), m_serverAddress(serverAddress), m_id(id) {
    int error = 0;
    // The error is not examined here, because Open closes this socket, makes another and raises if
    // that fails.
    m_socket = platform::OpenStreamSocket(error);
}

CTcpClient::~CTcpClient() { Close(); }

bool CTcpClient::Open() {
    TcpLog(__LINE__) << "TCP: Connecting to Adress: " << m_serverAddress << " Port: " << m_port << std::endl;
    // Each attempt gets a fresh socket: a socket whose connect failed or whose stream broke cannot be
    // connected again.
    platform::CloseStreamSocket(m_socket);
    int error = 0;
    m_socket = platform::OpenStreamSocket(error);
    if (m_socket < 0) Raise(__LINE__, error, " when setting socket option.");
    // All progress of the previous stream is forgotten. Two bytes of a size word left from the old
    // connection would otherwise be joined with the first two of the new one and give a wrong
    // length.
    m_state = 0;
    m_idSent = false;
    m_idBytesSent = 0;
    m_sizeWordBytes = 0;
    m_expectedSize = 0;
    m_remaining = 0;
    m_complete = false;
    if (!platform::SetStreamNonBlocking(m_socket, error))
        Raise(__LINE__, error, " when setting socket option.");
    uint32_t bind = 0;
    // Port 0 leaves the choice of the local port to the system; only the local address is being
    // forced.
    if (platform::GetBindOverride(bind) && !platform::BindStreamSocket(m_socket, bind, 0, error)) {
        Raise(__LINE__, error, "");
    }
    switch (platform::ConnectStreamSocket(m_socket, m_serverAddress, WirePort(m_port), error)) {
        // The usual outcome on a non-blocking socket. Whether the connect succeeded is found out
        // in Update, once the socket polls as ready.
        case platform::EStreamResult::WouldBlock:
            TcpLog(__LINE__) << "TCP: Client connect called. Would block." << std::endl;
            break;
        case platform::EStreamResult::Done:
            TcpLog(__LINE__) << "TCP: Client connect called." << std::endl;
            break;
        case platform::EStreamResult::Failed:
            Raise(__LINE__, error, " when calling connect.");
    }
    return true;
}

// The id is ignored, since a client has just one connection.
void CTcpClient::CloseConnection(int) { Close(); }

// Repeated calls do nothing. The completed flag and the buffer are left alone, so a buffer that
// was finished before closing can still be taken.
void CTcpClient::Close() {
    if (m_socket < 0) return;
    TcpLog(__LINE__) << "TCP: Closing client socket." << std::endl;
    platform::CloseStreamSocket(m_socket);
    m_socket = -1;
    m_state = 0;
}

// Gives each completed buffer out once. The client keeps ownership: the pointer holds until a
// later size word replaces m_received. Clearing the flag is also what lets Update read on.
CByteBuffer* CTcpClient::TakeReceived() {
    if (!m_complete) return nullptr;
    m_complete = false;
    return m_received.get();
}

// The record is rebuilt on each call and m_idBytesSent tells where to continue: if 3 bytes went
// out before the socket blocked, the next call sends the remaining 5 from offset 3. False means
// that Update must try again.
bool CTcpClient::SendIdRecord() {
    uint8_t record[8];
    WriteWord(record, 0);
    WriteWord(record + 4, m_id);
    while (m_idBytesSent < 8) {
        size_t count = 0;
        int error = 0;
        const auto result = platform::SendStream(m_socket, record + m_idBytesSent,
                                                 8 - static_cast<size_t>(m_idBytesSent), count, error);
        if (result == platform::EStreamResult::WouldBlock) {
            TcpLog(__LINE__) << "Client sending id would block" << std::endl;
            return false;
        }
        if (result == platform::EStreamResult::Failed) Raise(__LINE__, error, "");
        m_idBytesSent += static_cast<int>(count);
    }
    TcpLog(__LINE__) << "TCP: Client sending id." << std::endl;
    m_idSent = true;
    return true;
}

// True tells Update to keep reading, false to stop for this call. The word may arrive in pieces,
// which are collected in m_sizeWord across calls.
bool CTcpClient::ReadSizeWord() {
    size_t count = 0;
    int error = 0;
    const auto result = platform::ReceiveStream(m_socket, m_sizeWord + m_sizeWordBytes,
                                                4 - static_cast<size_t>(m_sizeWordBytes), count, error);
    if (result == platform::EStreamResult::WouldBlock) return false;
    if (result == platform::EStreamResult::Failed) {
        TcpLog(__LINE__) << "TCP: Error " << error << " Reconnecting" << std::endl;
        // Open clears m_idSent, so the following Update waits for the new connection and sends the
        // id again. Returning false keeps the read loop off a socket that may not be connected
        // yet.
        Open();
        return false;
    }
    if (count == 0) {
        // The server closed the connection between two buffers: as lost as in the middle of one.
        TcpLog(__LINE__) << "TCP: Received no message." << std::endl;
        throw CTcpException(__LINE__, "TCP_SERVER_LOST", TCP_SERVER_LOST_CODE);
    }
    m_sizeWordBytes += static_cast<int>(count);
    if (m_sizeWordBytes < 4) return true;  // the rest of the word follows
    // Reset as soon as the word is whole, so that the next size word starts at its first byte.
    m_sizeWordBytes = 0;
    const int32_t size = ReadWord(m_sizeWord);
    TcpLog(__LINE__) << "TCP: Received datasize " << size << std::endl;
    if (size < 0 || size > TCP_MAX_BUFFER_SIZE) {
        // A size no server of ours sends: the stream cannot be trusted past it.
        Raise(__LINE__, TCP_BAD_SIZE_CODE, " bad datasize received.");
    }
    // The buffer grows with the bytes that come: an announced size takes no memory before its bytes do
    // (mended: a peer's size word alone made the client allocate up to the limit).
    m_received = std::make_unique<CByteBuffer>();
    m_expectedSize = size;
    m_remaining = size;
    m_complete = false;
    // An empty buffer has no data to wait for, and Update calls ReadData only while bytes are
    // missing, so it must be completed here.
    if (size == 0) m_complete = true;
    return true;
}

bool CTcpClient::ReadData() {
    size_t count = 0;
    int error = 0;
    // Never more than the missing bytes: what follows belongs to the next size word.
    const size_t wanted = static_cast<size_t>(std::min(m_remaining, TCP_PIECE_SIZE));
    uint8_t piece[TCP_PIECE_SIZE];
    const auto result = platform::ReceiveStream(m_socket, piece, wanted, count, error);
    if (result == platform::EStreamResult::WouldBlock) return false;
    if (result == platform::EStreamResult::Failed) Raise(__LINE__, error, " calling client receiving data.");
    if (count == 0) {
        TcpLog(__LINE__) << "TCP: Received no message." << std::endl;
        // An orderly close while bytes are missing counts as a lost server; the partial buffer is
        // never marked complete.
        throw CTcpException(__LINE__, "TCP_SERVER_LOST", TCP_SERVER_LOST_CODE);
    }
    m_received->Append(piece, count);
    m_remaining -= static_cast<int32_t>(count);
    if (m_remaining <= 0) m_complete = true;
    return true;
}

// Waits for writability until the id is out, because that is also how a non-blocking connect
// reports its end, and for readability afterwards. Does nothing on a closed client.
void CTcpClient::Update() {
    if (m_socket < 0) return;
    std::vector<platform::SStreamPoll> polled(1);
    polled[0].socket = m_socket;
    polled[0].wantWrite = !m_idSent;
    polled[0].wantRead = m_idSent;
    int error = 0;
    const int ready = platform::PollStreamSockets(polled, error);
    if (ready < 0) Raise(__LINE__, error, " calling client select.");
    if (ready == 0) return;
    if (!m_idSent) {
        if (!polled[0].writable && !polled[0].broken) return;
        // A connect that failed reports the socket ready too: its error says so.
        const int pending = platform::GetStreamPendingError(m_socket);
        if (pending != 0) Raise(__LINE__, pending, " when calling connect.");
        m_state = 1;
        if (!SendIdRecord()) return;
        // Reading waits for the next call even when the id went out whole, since this poll did not
        // ask for readability.
        return;
    }
    m_state = 1;
    if (!polled[0].readable && !polled[0].broken) return;
    // Normally ends when the socket has no more bytes or a buffer is complete. The bound keeps a
    // fast server from holding the caller here.
    for (int reads = 0; reads < MAX_READS_PER_UPDATE && m_socket >= 0; ++reads) {
        // A completed buffer waits for TakeReceived before the next one is read over it.
        if (m_complete) return;
        // Missing bytes mean that the stream stands inside a buffer; at 0 the next bytes belong to
        // a size word.
        const bool more = m_remaining >= 1 ? ReadData() : ReadSizeWord();
        if (!more) return;
    }
}

// ---- Server ----

CTcpServer::CTcpServer(int port, uint32_t bindAddress)
    : CTcpSocket(port), m_bindAddress(bindAddress), m_slots(TCP_MAX_CONNECTIONS) {
    int error = 0;
    m_socket = platform::OpenStreamSocket(error);
}

CTcpServer::~CTcpServer() { Close(); }

bool CTcpServer::Open() {
    int error = 0;
    // The first Open uses the constructor's socket; after Close a new one has to be made.
    if (m_socket < 0) {
        m_socket = platform::OpenStreamSocket(error);
        if (m_socket < 0) Raise(__LINE__, error, "");
    }
    uint32_t address = m_bindAddress;
    // An address given to the constructor takes precedence over the override.
    if (address == 0) platform::GetBindOverride(address);
    if (!platform::BindStreamSocket(m_socket, address, WirePort(m_port), error)) Raise(__LINE__, error, "");
    if (!platform::ListenStreamSocket(m_socket, LISTEN_BACKLOG, error))
        Raise(__LINE__, error, " calling server listen.");
    if (!platform::SetStreamNonBlocking(m_socket, error)) Raise(__LINE__, error, " setting server option.");
    TcpLog(__LINE__) << "TCP: Server listening socket setup." << std::endl;
    // Set last, so Update stays idle until binding, listening and the non-blocking mode have all
    // succeeded.
    m_state = 1;
    return true;
}

// Overwriting the whole slot releases a queued buffer and clears the id and all partial counts, so
// the next client placed here inherits nothing.
void CTcpServer::FreeSlot(SSlot& slot) {
    platform::CloseStreamSocket(slot.socket);
    slot = SSlot();
}

// The loop does not stop at the first match: if several connections announced the same id, all of
// them are closed.
void CTcpServer::CloseConnection(int id) {
    TcpLog(__LINE__) << "TCP: Atempting to close socket id " << id << std::endl;
    for (SSlot& slot : m_slots) {
        if (slot.socket < 0 || slot.clientId != id) continue;
        TcpLog(__LINE__) << "TCP: Succeded in closing socket " << id << std::endl;
        FreeSlot(slot);
    }
}

void CTcpServer::Close() {
    platform::CloseStreamSocket(m_socket);
    m_socket = -1;
    for (size_t i = 0; i < m_slots.size(); ++i) {
        if (m_slots[i].socket >= 0) TcpLog(__LINE__) << "TCP: Closing socket" << i << std::endl;
        FreeSlot(m_slots[i]);
    }
    m_state = 0;
}

int CTcpServer::GetConnectionCount() {
    return static_cast<int>(
        std::count_if(m_slots.begin(), m_slots.end(), [](const SSlot& slot) { return slot.socket >= 0; }));
}

// Only queues; the bytes leave in later Updates. Ownership passes to the slot just when the answer
// is true, and after false the caller still holds the buffer. A client is found only once its id
// has been received.
bool CTcpServer::Send(std::unique_ptr<CByteBuffer>& buffer, int clientId) {
    if (!buffer || buffer->IsEmpty()) return false;
    for (SSlot& slot : m_slots) {
        if (slot.socket < 0 || slot.clientId != clientId) continue;
        // A buffer that has not started may be replaced, but one under way may not: with 2 bytes
        // of its size word out, the client would join them with the new buffer's bytes and lose
        // track of the stream.
        if (slot.queued && (slot.sizeWordSent > 0 || slot.bytesSent > 0)) return false;
        slot.queued = std::move(buffer);
        slot.bytesSent = 0;
        slot.sizeWordSent = 0;
        return true;
    }
    return false;
}

// False has two meanings: a buffer is still queued for the client, or no connection carries this
// id.
bool CTcpServer::IsIdle(int clientId) const {
    for (const SSlot& slot : m_slots) {
        if (slot.socket >= 0 && slot.clientId == clientId) return !slot.queued;
    }
    return false;
}

// Takes waiting connections until none is left or the bound is reached. A new slot has no client
// id yet; ReadFromClient supplies it.
void CTcpServer::Accept() {
    for (int accepts = 0; accepts < MAX_ACCEPTS_PER_UPDATE; ++accepts) {
        int accepted = -1;
        uint32_t address = 0;
        int error = 0;
        const auto result = platform::AcceptStreamSocket(m_socket, accepted, address, error);
        if (result == platform::EStreamResult::WouldBlock) return;
        if (result == platform::EStreamResult::Failed) Raise(__LINE__, error, " when accepting a client.");
        TcpLog(__LINE__) << "TCP: Accepting connection." << std::endl;
        if (!platform::SetStreamNonBlocking(accepted, error)) {
            // No slot owns the accepted socket yet, so it must be closed before the exception
            // leaves.
            platform::CloseStreamSocket(accepted);
            Raise(__LINE__, error, " setting new server option.");
        }
        auto free =
            std::find_if(m_slots.begin(), m_slots.end(), [](const SSlot& slot) { return slot.socket < 0; });
        if (free == m_slots.end()) {
            TcpLog(__LINE__) << "TCP: No free socket: connection closed." << std::endl;
            // With all slots taken the connection is still accepted and then closed; left waiting,
            // it would make the listener poll as readable on every Update.
            platform::CloseStreamSocket(accepted);
            continue;
        }
        *free = SSlot();
        free->socket = accepted;
        free->address = address;
        TcpLog(__LINE__) << "TCP: Saving socket " << (free - m_slots.begin()) << std::endl;
    }
}

// Ends by throwing, so SendQueued does not continue after it. The log line comes before FreeSlot,
// which wipes the client id, and the slot is freed before the throw, so a later Update no longer
// polls the dead socket.
void CTcpServer::LoseWhileSending(int index, int line, int error, const char* suffix) {
    SSlot& slot = m_slots[static_cast<size_t>(index)];
    TcpLog(line) << "TCP: Socket " << index << " of client " << slot.clientId << " lost while sending."
                 << std::endl;
    FreeSlot(slot);
    Raise(line, error, suffix);
}

// Sends the size word, then a limited number of pieces, resuming from the slot's two counters.
// False means that the socket would block and the rest must wait.
bool CTcpServer::SendQueued(int index) {
    SSlot& slot = m_slots[static_cast<size_t>(index)];
    int error = 0;
    size_t count = 0;
    while (slot.sizeWordSent < 4) {
        if (slot.sizeWordSent == 0) {
            TcpLog(__LINE__) << "TCP: Sending datasize " << slot.queued->GetSize() << std::endl;
        }
        uint8_t word[4];
        // The word is built anew in each round and sizeWordSent picks the missing part: for 300
        // bytes it is 2C 01 00 00, and after one byte sent the next round starts at 01.
        WriteWord(word, static_cast<int32_t>(slot.queued->GetSize()));
        const auto result = platform::SendStream(slot.socket, word + slot.sizeWordSent,
                                                 4 - static_cast<size_t>(slot.sizeWordSent), count, error);
        if (result == platform::EStreamResult::WouldBlock) return false;
        if (result == platform::EStreamResult::Failed)
            LoseWhileSending(index, __LINE__, error, " when sending filesize.");
        slot.sizeWordSent += static_cast<int>(count);
    }
    for (int pieces = 0; pieces < TCP_PIECES_PER_UPDATE && slot.queued; ++pieces) {
        const size_t size = slot.queued->GetSize();
        const size_t offset = static_cast<size_t>(slot.bytesSent);
        // The last piece is just the remainder: a buffer of two and a half pieces goes out as two
        // full ones and a half, if the socket takes each whole.
        const size_t piece = std::min(size - offset, static_cast<size_t>(TCP_PIECE_SIZE));
        const auto result =
            platform::SendStream(slot.socket, slot.queued->GetData() + offset, piece, count, error);
        if (result == platform::EStreamResult::WouldBlock) return false;
        if (result == platform::EStreamResult::Failed)
            LoseWhileSending(index, __LINE__, error, " when sending data.");
        slot.bytesSent += static_cast<int>(count);
        if (static_cast<size_t>(slot.bytesSent) >= size) {
            // Releasing the buffer ends the loop, makes IsIdle true and lets Send queue the next
            // one. The counters must return to 0 with it, or that one would start in its middle.
            slot.queued.reset();
            slot.bytesSent = 0;
            slot.sizeWordSent = 0;
        }
    }
    return true;
}

// Does one read for one client. A clientId of -1 marks a connection whose 8-byte id record is
// still incomplete; those bytes gather in the slot over as many calls as needed.
void CTcpServer::ReadFromClient(int index) {
    SSlot& slot = m_slots[static_cast<size_t>(index)];
    uint8_t scrap[64];
    const bool idKnown = slot.clientId != -1;
    uint8_t* target = idKnown ? scrap : slot.idRecord + slot.idRecordBytes;
    const size_t wanted = idKnown ? sizeof(scrap) : 8 - static_cast<size_t>(slot.idRecordBytes);
    size_t count = 0;
    int error = 0;
    const auto result = platform::ReceiveStream(slot.socket, target, wanted, count, error);
    if (result == platform::EStreamResult::WouldBlock) return;
    if (result == platform::EStreamResult::Done && count == 0) {
        // A client that closes in an orderly way merely frees its slot, whereas a failed read
        // below also raises.
        FreeSlot(slot);
        TcpLog(__LINE__) << "Socket " << index << " lost during read. Disconnecting." << std::endl;
        return;
    }
    if (result == platform::EStreamResult::Failed) {
        FreeSlot(slot);
        TcpLog(__LINE__) << "Socket " << index << " lost during read. Disconnecting." << std::endl;
        Raise(__LINE__, error, " calling client receiving data.");
    }
    if (idKnown) return;  // nothing follows the id record: stray bytes are dropped
    slot.idRecordBytes += static_cast<int>(count);
    if (slot.idRecordBytes < 8) return;  // the rest of the record follows
    // The id is the second word of the record; the first, which the client writes as 0, is not
    // examined.
    const int32_t id = ReadWord(slot.idRecord + 4);
    // The check is optional: without one, an id is accepted as it comes. It runs before the id is
    // stored, so Send cannot reach a refused client.
    if (m_idCheck && !m_idCheck(id, slot.address)) {
        TcpLog(__LINE__) << "TCP: Refusing id " << id << " from " << platform::FormatIPv4(slot.address)
                         << " for socket " << index << ". Disconnecting." << std::endl;
        FreeSlot(slot);
        return;
    }
    slot.clientId = id;
    TcpLog(__LINE__) << "TCP: Receiving id " << slot.clientId << " for socket " << index << std::endl;
}

// Polls the listener and all occupied slots in one call. Entry 0 is the listener and slotOf maps
// the others back: with slots 0 and 3 in use, slotOf is {0, 3} and their entries are polled[1] and
// polled[2].
void CTcpServer::Update() {
    if (m_socket < 0 || m_state != 1) return;
    std::vector<platform::SStreamPoll> polled;
    polled.reserve(m_slots.size() + 1);
    platform::SStreamPoll listener;
    listener.socket = m_socket;
    listener.wantRead = true;
    polled.push_back(listener);
    std::vector<int> slotOf;
    for (size_t i = 0; i < m_slots.size(); ++i) {
        if (m_slots[i].socket < 0) continue;
        platform::SStreamPoll entry;
        entry.socket = m_slots[i].socket;
        // Reading tells the id record and a client that left; writing is wanted only with a buffer queued.
        entry.wantRead = true;
        // An idle connection is nearly always writable, so asking without a queued buffer would
        // make the poll report ready each time.
        entry.wantWrite = m_slots[i].clientId != -1 && m_slots[i].queued != nullptr;
        polled.push_back(entry);
        slotOf.push_back(static_cast<int>(i));
    }
    int error = 0;
    const int ready = platform::PollStreamSockets(polled, error);
    if (ready < 0) Raise(__LINE__, error, " calling server select.");
    if (ready == 0) return;
    for (size_t k = 0; k < slotOf.size(); ++k) {
        const int index = slotOf[k];
        const platform::SStreamPoll& entry = polled[k + 1];
        SSlot& slot = m_slots[static_cast<size_t>(index)];
        // The poll result counts only while the slot still holds the socket that was polled.
        if (slot.socket != entry.socket) continue;
        // A slow client does not hold up the others: its remaining bytes wait for the next Update.
        if (entry.writable && slot.queued) SendQueued(index);
        if (slot.socket >= 0 && (entry.readable || entry.broken)) ReadFromClient(index);
    }
    // Accepting comes last, so that newcomers do not enter slots while the poll results are being
    // worked through, and slots freed in this pass can be filled at once.
    if (polled[0].readable) Accept();
}
