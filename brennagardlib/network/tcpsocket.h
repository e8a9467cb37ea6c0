// The polled TCP endpoints that carry large byte buffers from one server to its clients beside the game
// session: a server streams queued buffers to clients by id, a client announces its id and receives one
// buffer after another. Every call returns at once; a failing socket call raises CTcpException.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "brennagardlib/core/exception.h"

class CByteBuffer;

// A socket failure: its description as the endpoints write it ("TCP Error: <code><what failed>") and the
// system's error code, or TCP_SERVER_LOST_CODE when the server went away.
class CTcpException : public CException {
public:
    CTcpException(int line, const std::string& description, int code)
        : CException(line, "tcp", description), m_code(code) {}
    int GetErrorCode() const { return m_code; }

private:
    int m_code;
};

// The code of the exception raised when the server closed the connection.
constexpr int TCP_SERVER_LOST_CODE = 666;
// The code of the exception raised when the server announced a size no buffer can have.
constexpr int TCP_BAD_SIZE_CODE = 667;
// The port the large-file endpoints use (BRENNAGARD_NET_PORT_OFFSET is added to it on the wire).
constexpr int TCP_TRANSFER_PORT = 1634;
// The largest piece one send or receive moves.
constexpr int TCP_PIECE_SIZE = 1500;
// The most pieces the server sends to one client in one Update.
constexpr int TCP_PIECES_PER_UPDATE = 100;
// The number of connection slots of a server.
constexpr int TCP_MAX_CONNECTIONS = 32;
// The largest buffer a client accepts: a larger announced size is refused, not allocated.
constexpr int32_t TCP_MAX_BUFFER_SIZE = 64 * 1024 * 1024;

// The common base of both endpoints.
class CTcpSocket {
public:
    virtual ~CTcpSocket();

    // Connects or listens; true, or raises.
    virtual bool Open() = 0;
    // Closes the connection to one client (the client endpoint closes itself).
    virtual void CloseConnection(int id) = 0;
    virtual void Close() = 0;
    // Services the sockets once; never blocks.
    virtual void Update() = 0;
    virtual int GetConnectionCount() = 0;
    // Queues a buffer for a client; on true the endpoint has taken the buffer (`buffer` is then null), on
    // false the caller keeps it.
    virtual bool Send(std::unique_ptr<CByteBuffer>& buffer, int clientId);
    // The completed buffer once (the endpoint keeps it until the next one begins), else null.
    virtual CByteBuffer* TakeReceived() { return nullptr; }
    // The bytes of the buffer being received that have arrived.
    virtual int GetReceivedSize() { return 0; }

    int GetPort() const { return m_port; }
    int GetState() const { return m_state; }

protected:
    explicit CTcpSocket(int port) : m_port(port) {}
    // Raises the failure of a socket call: "TCP Error: <code><suffix>".
    [[noreturn]] static void Raise(int line, int code, const char* suffix);

    int m_port;
    int m_state = 0;
    int m_socket = -1;
};

// Connects to a server, announces its id, and receives the buffers the server sends.
class CTcpClient : public CTcpSocket {
public:
    // The server's IPv4 address (a.b.c.d as a << 24 | ... | d), its port without the offset, and the id
    // this client announces.
    CTcpClient(uint32_t serverAddress, int port, int id);
    ~CTcpClient() override;

    // Starts connecting on a fresh socket (an earlier one is closed first); true, or raises.
    bool Open() override;
    void CloseConnection(int id) override;
    void Close() override;
    void Update() override;
    int GetConnectionCount() override { return m_state == 1 ? 1 : 0; }
    CByteBuffer* TakeReceived() override;
    int GetReceivedSize() override { return m_expectedSize - m_remaining; }
    // The size word of the buffer being received (0 before one arrived).
    int32_t GetExpectedSize() const { return m_expectedSize; }

    int GetId() const { return m_id; }

private:
    // Sends what is left of the id record; false when the socket would block.
    bool SendIdRecord();
    // Reads the size word, which may arrive in pieces; false when the socket would block.
    bool ReadSizeWord();
    // Reads buffer bytes, never more than are missing; false when the socket would block.
    bool ReadData();

    uint32_t m_serverAddress;
    int m_id;
    bool m_idSent = false;
    int m_idBytesSent = 0;
    std::unique_ptr<CByteBuffer> m_received;
    int32_t m_expectedSize = 0;
    int32_t m_remaining = 0;
    bool m_complete = false;
    uint8_t m_sizeWord[4] = {};
    int m_sizeWordBytes = 0;
};

// Listens for clients, learns each one's id from its first bytes, and streams queued buffers to them.
class CTcpServer : public CTcpSocket {
public:
    // The port without the offset. It listens on `bindAddress` when given (not 0), else on the address
    // BRENNAGARD_NET_BIND names, else on every local address.
    explicit CTcpServer(int port, uint32_t bindAddress = 0);
    ~CTcpServer() override;

    bool Open() override;
    void CloseConnection(int id) override;
    void Close() override;
    void Update() override;
    int GetConnectionCount() override;
    // Refuses a null or empty buffer, an id no connected client announced, and a client whose previous
    // buffer is partly sent (its stream would be corrupted); a queued buffer not yet begun is replaced.
    bool Send(std::unique_ptr<CByteBuffer>& buffer, int clientId) override;

    // True when a connected client announced this id and nothing is queued for it.
    bool IsIdle(int clientId) const;

    // Answers whether a client connecting from `address` (host byte order) may use `clientId`.
    using IdCheck = std::function<bool(int clientId, uint32_t address)>;
    // Installs the check an announced id must pass (none: every id is taken); a connection whose id
    // fails it is closed, so no machine receives what is meant for another.
    void SetIdCheck(IdCheck check) { m_idCheck = std::move(check); }

private:
    struct SSlot {
        int socket = -1;
        uint32_t address = 0;
        int clientId = -1;
        std::unique_ptr<CByteBuffer> queued;
        int bytesSent = 0;
        int sizeWordSent = 0;
        uint8_t idRecord[8] = {};
        int idRecordBytes = 0;
    };

    void Accept();
    // Frees a slot: closes its socket and drops its queued buffer.
    void FreeSlot(SSlot& slot);
    // A send to the slot's client failed: the slot is freed (its stream is broken) and the failure raised.
    [[noreturn]] void LoseWhileSending(int index, int line, int error, const char* suffix);
    // Sends the slot's size word and pieces; false when the socket would block.
    bool SendQueued(int index);
    // Reads the slot's id record (which may arrive in pieces), or notices that the client left.
    void ReadFromClient(int index);

    uint32_t m_bindAddress;
    std::vector<SSlot> m_slots;
    IdCheck m_idCheck;
};
