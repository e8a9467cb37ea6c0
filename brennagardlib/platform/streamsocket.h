// Non-blocking IPv4 stream sockets for the TCP endpoints: thin calls that never block and hand back the
// system's error code taken right after the failing call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// The handle of a socket that is not open.
constexpr int INVALID_STREAM_SOCKET = -1;

// The result of a call that may not finish at once: done, would block (for a connect: in progress),
// or failed with the error code in `error`.
enum class EStreamResult { Done, WouldBlock, Failed };

// A new IPv4 stream socket, or INVALID_STREAM_SOCKET with the error code in `error`.
int OpenStreamSocket(int& error);
// Closes the socket; an invalid handle is ignored.
void CloseStreamSocket(int socket);
// Switches the socket to non-blocking mode.
bool SetStreamNonBlocking(int socket, int& error);
// Binds the socket to the address (host byte order, 0 for every local address) and the port, with the
// address reusable at once after a previous listener closed.
bool BindStreamSocket(int socket, uint32_t address, uint16_t port, int& error);
bool ListenStreamSocket(int socket, int backlog, int& error);
// Starts connecting to the address (host byte order) and port; a connect still in progress is
// WouldBlock.
EStreamResult ConnectStreamSocket(int socket, uint32_t address, uint16_t port, int& error);
// The error a finished non-blocking connect left on the socket (0 when it succeeded).
int GetStreamPendingError(int socket);
// Accepts one waiting connection into `accepted`, with the peer's IPv4 address (host byte order) in
// `peerAddress`; WouldBlock when none waits.
EStreamResult AcceptStreamSocket(int socket, int& accepted, uint32_t& peerAddress, int& error);
// Sends up to `size` bytes without raising a signal on a closed peer; `count` is what was taken.
EStreamResult SendStream(int socket, const void* data, size_t size, size_t& count, int& error);
// Receives up to `size` bytes; Done with `count` 0 means the peer closed the connection.
EStreamResult ReceiveStream(int socket, void* data, size_t size, size_t& count, int& error);

// One socket for PollStreamSockets: what to test for, and what it reported.
struct SStreamPoll {
    int socket = INVALID_STREAM_SOCKET;
    bool wantRead = false;
    bool wantWrite = false;
    bool readable = false;
    bool writable = false;
    // The connection broke or hung up (reported even when nothing was asked for).
    bool broken = false;
};

// Polls the sockets with a zero time-out; the number of sockets reporting anything, or -1 with the error
// code in `error` (an interrupted poll reports 0).
int PollStreamSockets(std::vector<SStreamPoll>& entries, int& error);

}  // namespace platform
