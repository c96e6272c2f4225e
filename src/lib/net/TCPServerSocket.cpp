/*
 * Binds a new stream socket before listening on it, because listen on an unbound socket would
 * leave the port to the system, and then wraps each accepted descriptor in a TCPSocket while the
 * listening one stays open.
 */
#include "lib/net/TCPServerSocket.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>

namespace net {

TCPServerSocket::TCPServerSocket(unsigned short port, int backlog) : Socket(SOCK_STREAM, IPPROTO_TCP) {
    setLocalPort(port);
    setListen(backlog);
}

TCPServerSocket::TCPServerSocket(const std::string& address, unsigned short port, int backlog)
    : Socket(SOCK_STREAM, IPPROTO_TCP) {
    setLocalAddressAndPort(address, port);
    setListen(backlog);
}

std::unique_ptr<TCPSocket> TCPServerSocket::accept() {
    for (;;) {
        const int descriptor = ::accept(mDescriptor, nullptr, nullptr);
        if (descriptor >= 0)
            return std::make_unique<TCPSocket>(descriptor);
        // A signal only restarts the wait; other errors reach the caller.
        if (errno != EINTR)
            throwError("Accept failed (accept())");
    }
}

void TCPServerSocket::setListen(int backlog) {
    if (listen(mDescriptor, backlog) < 0)
        throwError("Set listening socket failed (listen())");
}

}  // namespace net
