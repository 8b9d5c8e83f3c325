#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// TCP client sockets: the few calls the sync-tracker client makes, on POSIX sockets. Engine code
// sees only a plain handle.
namespace net {

using SOCKET = int;
inline constexpr SOCKET INVALID_SOCKET = -1;

// Prepares the sockets library; 0 on success. Kept for the call order of the client: nothing needs
// starting on this platform.
int WSAStartup();

// Resolves host (a name or a numeric address) and connects a TCP stream socket to the first address
// that accepts on port. The attempts on all addresses together give up after connect_timeout_ms: a
// peer whose accept queue is full drops the request, and an unbounded connect would wait minutes for
// it. Every receive and send on the socket gives up after receive_timeout_ms, so a silent peer cannot
// hold the caller. INVALID_SOCKET when no address resolves or connects in time.
SOCKET ConnectTcp(const std::string& host, uint16_t port, int connect_timeout_ms, int receive_timeout_ms);

// Sends all size bytes; false when the peer is gone or the send fails. A closed peer never raises
// SIGPIPE.
bool SendAll(SOCKET sock, const void* data, size_t size);

// Receives exactly size bytes; false on a closed connection, an error or the receive time-out.
bool RecvAll(SOCKET sock, void* data, size_t size);

// Receives exactly size bytes within timeout_ms in all, however the peer spreads them out; false
// otherwise.
bool RecvAllWithin(SOCKET sock, void* data, size_t size, int timeout_ms);

// Receives what has arrived, up to size bytes, without waiting: the count received, 0 when nothing
// is waiting (or size is 0), -1 when the peer closed the connection or it failed.
std::ptrdiff_t RecvAvailable(SOCKET sock, void* data, size_t size);

// Whether a receive would not block right now (data waiting, or the peer closed). Never waits.
bool IsReadable(SOCKET sock);

void closesocket(SOCKET sock);

}  // namespace net
