// Moving one large byte buffer (in practice a saved game) from the host to one player's machine: a job
// registered under the same id on both machines, announced by starttransfer, carried either in 1,024-byte
// sendchunk messages (session mode) or over the shared TCP endpoint (TCP mode), its progress reported by
// chunkreceived. The owner of every job on a machine is the transfer owner (the game setup screen).
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/id.h"
#include "brennagardlib/core/objectref.h"
#include "brennagardlib/session/declaredcommand.h"

class CException;
class CSession;
class CTcpSocket;
class CLargeFileTransfer;

// The bytes a sendchunk carries at most.
constexpr int32_t TRANSFER_CHUNK_SIZE = 1024;
// The fixed id of the transfer owner, the same on every machine.
constexpr CId TRANSFER_OWNER_ID(26, 27);

// What the transfer messages call on a machine: registered under TRANSFER_OWNER_ID while it exists.
class CTransferOwner : public CIdHolder {
public:
    CTransferOwner();
    // A chunkreceived: the reporting machine, the fraction it holds (0 to 1), whether it is finished.
    virtual void OnTransferProgress(int32_t machineId, float fraction, bool done) = 0;
    // A starttransfer made or found the job here. The owner takes a job it does not hold yet (it deletes
    // it) and starts it (Start) when it wants the bytes; a job announced again is handed over again. A
    // refused announcement comes as a job that is not ok.
    virtual void OnTransferStarted(CLargeFileTransfer* transfer) = 0;
    // The session the jobs that starttransfer makes talk through.
    virtual CSession* GetTransferSession() = 0;
};

// The registered owner, or null.
CTransferOwner* FindTransferOwner();

// The shared TCP endpoint of this machine (null when none).
CTcpSocket* GetSharedEndpoint();
// Keeps the shared endpoint alive while its owner runs several jobs one after another.
void HoldSharedEndpoint();
// Lets it go again: with no job counted on it, it is destroyed.
void ReleaseSharedEndpoint();
// The jobs counted on the shared endpoint.
int32_t GetSharedEndpointUsers();

// The sending or receiving side of one transfer in session mode; the base of the TCP mode.
class CLargeFileTransfer : public CIdHolder {
public:
    // Registered under the id; the null id takes a generated one. `receiver` is the receiving machine.
    CLargeFileTransfer(const CId& id, int32_t receiver);
    ~CLargeFileTransfer() override;
    CLargeFileTransfer(const CLargeFileTransfer&) = delete;
    CLargeFileTransfer& operator=(const CLargeFileTransfer&) = delete;

    // Keeps the session the messages go through.
    virtual void Start(CSession* session);
    // Only keeps the session (no connection): for a receiver that holds the data already and only
    // announces it.
    void SetSession(CSession* session) { m_session = session; }
    // Cuts the data into chunks and announces the transfer. An empty buffer, or a second Send while
    // chunks are still queued, is refused (an error, nothing announced).
    virtual void Send(const CByteBuffer& data);
    // Posts the first queued chunk.
    virtual void SendNextChunk();
    virtual bool IsComplete() const { return m_received >= m_total && m_total > 0; }
    // The assembled data.
    virtual CByteBuffer* GetData() { return &m_data; }
    virtual void Update() {}
    // True for the TCP mode.
    virtual bool IsTcp() const { return false; }

    void SetName(const std::string& name, int32_t dataValue) {
        m_name = name;
        m_dataValue = dataValue;
    }
    const std::string& GetName() const { return m_name; }
    int32_t GetDataValue() const { return m_dataValue; }
    // Records the failure: its text and code; a new text is to be shown once.
    void SetError(const CException& exception);
    // The same for a failure found here: the text, code 0.
    void SetError(const std::string& text);
    // Answers whether the last error was already shown, and counts it as shown.
    bool TakeErrorNotice();
    bool IsOk() const { return m_ok; }
    const std::string& GetErrorText() const { return m_errorText; }
    int32_t GetErrorCode() const { return m_errorCode; }
    // received / total, 0 without a total.
    float GetProgress() const;
    void MarkComplete() { m_received = m_total; }
    // Posts chunkreceived (own machine, 1.0, done).
    void AnnounceDone();
    // Session mode, receiving: appends one chunk (one past the announced count is refused).
    void ReceiveChunk(const CByteBuffer& chunk);
    // Posts chunkreceived with this machine's progress.
    void ReportProgress(bool done);

    int32_t GetTotal() const { return m_total; }
    void SetTotal(int32_t total) { m_total = total; }
    int32_t GetReceived() const { return m_received; }
    int32_t GetReceiver() const { return m_receiver; }
    CSession* GetSession() const { return m_session; }
    size_t GetQueuedChunkCount() const { return m_chunks.size(); }
    // Who is at the other end: the receiver's address on the host, the host's on a receiver.
    std::string DescribePeer() const;

    // Unpacks the completed data: exactly the announced bytes, one whole bzip2 stream, the announced
    // checksum (the data value). False, with the reason recorded as the job's error.
    bool Unpack(CByteBuffer& unpacked);

protected:
    // Posts a command of this job through the session; targeted at the receiver when asked.
    void Post(CCommand* command, bool targeted);

    std::list<CByteBuffer> m_chunks;
    CByteBuffer m_data;
    int32_t m_total = 0;
    int32_t m_received = 0;
    int32_t m_chunkSize = TRANSFER_CHUNK_SIZE;
    bool m_sending = false;
    CSession* m_session = nullptr;
    int32_t m_receiver;
    std::string m_name;
    int32_t m_dataValue = -1;
    bool m_ok = true;
    std::string m_errorText = "undefined error";
    int32_t m_errorCode = 0;
    bool m_errorNoticed = true;
};

// The TCP mode: the data goes from the host's TCP server to the receiver's TCP client; only the
// announcement and the progress travel as messages.
class CTcpFileTransfer : public CLargeFileTransfer {
public:
    CTcpFileTransfer(const CId& id, int32_t receiver);
    // Closes the receiver's connection and lets the shared endpoint go when no job needs it.
    ~CTcpFileTransfer() override;

    // Keeps the session and opens the shared endpoint (a server on the host, a client elsewhere).
    void Start(CSession* session) override;
    // Queues the data for the receiver (kept pending until its client has announced itself) and
    // announces it. An empty buffer, or a second Send, is refused.
    void Send(const CByteBuffer& data) override;
    void SendNextChunk() override {}
    // The received data, null until complete.
    CByteBuffer* GetData() override { return m_receivedData.get(); }
    // Services the shared endpoint, retries the pending data, reports the progress received.
    void Update() override;
    bool IsTcp() const override { return true; }

    size_t GetPendingCount() const { return m_pending.size(); }

private:
    struct SPending {
        int32_t address;
        int32_t port;
        std::unique_ptr<CByteBuffer> buffer;
    };
    // Records a failure of the endpoint: the error, the log line with the peer.
    void Fail(const CException& exception, const char* text);
    void Fail(const std::string& reason);
    // The host's check of a connecting client: its id must be that of the machine at its address.
    static bool IsMachineAt(int32_t clientId, uint32_t address);

    std::list<SPending> m_pending;
    int32_t m_lastReported = 0;
    std::unique_ptr<CByteBuffer> m_receivedData;
    // Set once the data went to the endpoint: a second Send would replace a buffer partly sent.
    bool m_queued = false;
    // Set by Start: only a started job counts on the shared endpoint and closes its connection.
    bool m_started = false;
};

// starttransfer: announces a job to its receiver, which makes (or finds) the job and hands it to its
// transfer owner, which starts it. Sent only by the host, targeted at the receiving machine.
class CStartFileTransfer : public TDeclaredCommand<CStartFileTransfer> {
public:
    static const SCommandDeclaration& Declaration();
    CStartFileTransfer() = default;
    // The announcement of the job's total, id, data value and name in the job's mode.
    explicit CStartFileTransfer(const CLargeFileTransfer& job);

    void Execute() override;

    int32_t m_size = 0;
    CNamedObjectRef m_handler;
    int32_t m_data = -1;
    std::string m_name;
    int32_t m_mode = 0;

protected:
    bool IsValidHere() const override { return m_size >= 0; }
};

// sendchunk: one piece of a session-mode transfer. Sent only by the host, targeted at the receiver.
class CSendChunk : public TDeclaredCommand<CSendChunk> {
public:
    static const SCommandDeclaration& Declaration();
    CSendChunk() = default;
    CSendChunk(const CByteBuffer& chunk, const CLargeFileTransfer& job);

    void Execute() override;

    std::optional<CByteBuffer> m_chunk;
    CNamedObjectRef m_handler;

protected:
    // A chunk of 1 to 1,024 bytes.
    bool IsValidHere() const override;
};

// chunkreceived: a machine's progress in the transfer meant for it, run on every machine. A machine
// reports only for itself.
class CChunkReceived : public TDeclaredCommand<CChunkReceived> {
public:
    static const SCommandDeclaration& Declaration();
    CChunkReceived() = default;
    CChunkReceived(int32_t user, float fraction, bool done);

    void Execute() override;

    int32_t m_user = -1;
    CFixedPoint m_up;
    bool m_announceDone = false;

protected:
    bool IsValidHere() const override { return m_user != -1; }
    int32_t GetNamedMachineId() const override { return m_user; }
};
