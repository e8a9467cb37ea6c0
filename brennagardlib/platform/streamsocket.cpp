// Non-blocking IPv4 stream sockets over the POSIX socket calls. Each call takes errno at once, before
// anything else can overwrite it, and returns it to the caller.
#include "brennagardlib/platform/streamsocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

// Wraps the POSIX IPv4 stream calls so that a caller polling in a loop gets a result and an error
// code, not errno. A server opens, binds and listens, then accepts; a client connects and, once
// the socket polls writable, asks for the pending error to learn how the connect ended. Sockets
// block until SetStreamNonBlocking has been called on them, so that call belongs before the first
// connect, accept, send or receive. No state is kept here: the caller owns each handle and closes
// it.
bool IsWouldBlock(int code) { return code == EAGAIN || code == EWOULDBLOCK || code == EINPROGRESS; }

sockaddr_in MakeAddress(uint32_t address, uint16_t port) {
    sockaddr_in result{};
    result.sin_family = AF_INET;
    result.sin_addr.s_addr = htonl(address);
    result.sin_port = htons(port);
    return result;
}

}  // namespace

int OpenStreamSocket(int& error) {
    const int handle = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    error = handle < 0 ? errno : 0;
    return handle < 0 ? INVALID_STREAM_SOCKET : handle;
}

void CloseStreamSocket(int socket) {
    if (socket >= 0) ::close(socket);
}

bool SetStreamNonBlocking(int socket, int& error) {
    // The present flags are read first and O_NONBLOCK is added to them, because F_SETFL replaces
    // the whole set.
    const int flags = ::fcntl(socket, F_GETFL, 0);
    if (flags < 0 || ::fcntl(socket, F_SETFL, flags | O_NONBLOCK) < 0) {
        error = errno;
        return false;
    }
    error = 0;
    return true;
}

bool BindStreamSocket(int socket, uint32_t address, uint16_t port, int& error) {
    const int reuse = 1;
    ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse));
    const sockaddr_in local = MakeAddress(address, port);
    if (::bind(socket, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) < 0) {
        error = errno;
        return false;
    }
    error = 0;
    return true;
}

bool ListenStreamSocket(int socket, int backlog, int& error) {
    if (::listen(socket, backlog) < 0) {
        error = errno;
        return false;
    }
    error = 0;
    return true;
}

EStreamResult ConnectStreamSocket(int socket, uint32_t address, uint16_t port, int& error) {
    const sockaddr_in remote = MakeAddress(address, port);
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&remote), sizeof(remote)) == 0) {
        error = 0;
        return EStreamResult::Done;
    }
    error = errno;
    // EINPROGRESS is the usual answer of a non-blocking connect and counts as WouldBlock; the
    // outcome is fetched later with GetStreamPendingError.
    return IsWouldBlock(error) ? EStreamResult::WouldBlock : EStreamResult::Failed;
}

// Reading SO_ERROR also clears it, so the code can be fetched once; a second call returns 0. If
// the query itself fails, its errno is returned in place of the connect's code.
int GetStreamPendingError(int socket) {
    int code = 0;
    socklen_t length = sizeof(code);
    if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &code, &length) < 0) return errno;
    return code;
}

EStreamResult AcceptStreamSocket(int socket, int& accepted, uint32_t& peerAddress, int& error) {
    sockaddr_in peer{};
    socklen_t length = sizeof(peer);
    // SOCK_CLOEXEC is the one flag asked for. On Linux the new socket does not inherit O_NONBLOCK
    // from the listener, so it needs its own SetStreamNonBlocking.
    accepted = ::accept4(socket, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
    if (accepted >= 0) {
        error = 0;
        peerAddress = peer.sin_family == AF_INET ? ntohl(peer.sin_addr.s_addr) : 0;
        return EStreamResult::Done;
    }
    error = errno;
    accepted = INVALID_STREAM_SOCKET;
    // A connection that broke while it waited to be accepted is simply gone: nothing to accept.
    if (IsWouldBlock(error) || error == ECONNABORTED || error == EINTR) return EStreamResult::WouldBlock;
    return EStreamResult::Failed;
}

EStreamResult SendStream(int socket, const void* data, size_t size, size_t& count, int& error) {
    const ssize_t sent = ::send(socket, data, size, MSG_NOSIGNAL);
    if (sent >= 0) {
        // The system may take fewer bytes than offered, so the caller must send the rest from data
        // + count.
        count = static_cast<size_t>(sent);
        error = 0;
        return EStreamResult::Done;
    }
    error = errno;
    count = 0;
    return IsWouldBlock(error) || error == EINTR ? EStreamResult::WouldBlock : EStreamResult::Failed;
}

EStreamResult ReceiveStream(int socket, void* data, size_t size, size_t& count, int& error) {
    const ssize_t received = ::recv(socket, data, size, 0);
    if (received >= 0) {
        count = static_cast<size_t>(received);
        error = 0;
        return EStreamResult::Done;
    }
    error = errno;
    count = 0;
    // An interrupted call moved no bytes, so it is reported like a full or empty buffer and the
    // caller simply tries again.
    return IsWouldBlock(error) || error == EINTR ? EStreamResult::WouldBlock : EStreamResult::Failed;
}

// The entries are copied into pollfd records at the same index, and the answers are copied back by
// that index.
int PollStreamSockets(std::vector<SStreamPoll>& entries, int& error) {
    std::vector<pollfd> polled(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        // poll skips a negative descriptor and reports nothing for it, so an entry holding
        // INVALID_STREAM_SOCKET may stay in the list.
        polled[i].fd = entries[i].socket;
        polled[i].events =
            static_cast<short>((entries[i].wantRead ? POLLIN : 0) | (entries[i].wantWrite ? POLLOUT : 0));
    }
    const int ready = ::poll(polled.data(), static_cast<nfds_t>(polled.size()), 0);
    if (ready < 0) {
        error = errno;
        // On this path, as on failure, the result flags of the entries keep their values from
        // before the call.
        if (error == EINTR) return 0;
        return -1;
    }
    error = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        entries[i].readable = (polled[i].revents & POLLIN) != 0;
        entries[i].writable = (polled[i].revents & POLLOUT) != 0;
        entries[i].broken = (polled[i].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0;
    }
    return ready;
}

}  // namespace platform
