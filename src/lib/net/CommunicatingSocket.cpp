/*
 * Connects, sends and receives over one descriptor, riding out interruptions and "not ready"
 * results so callers see only a finished operation or a failure. The send and receive loops retry
 * after EINTR and wait in waitFor when the socket would block. Other failures go to throwError
 * with errno describing the cause, so errno is set by hand where no system call has set it.
 */
#include "lib/net/CommunicatingSocket.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <iostream>

#include "lib/net/InetAddress.h"

namespace net {

void CommunicatingSocket::connect(const std::string& host, unsigned short port) {
    sockaddr_in address;
    makeInetAddress(host, port, address);
    std::cout << "connect to " << host << ':' << port << '\t' << std::flush;
    if (::connect(mDescriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) < 0) {
        // An interrupted connect goes on in the background (and so does one on a socket
        // that does not block): wait for it to finish and take its outcome.
        if (errno != EINTR && errno != EINPROGRESS)
            throwError("Connect failed (connect())");
        waitFor(POLLOUT, "Connect failed (connect())");
        int error = 0;
        socklen_t length = sizeof(error);
        if (getsockopt(mDescriptor, SOL_SOCKET, SO_ERROR, &error, &length) < 0)
            throwError("Connect failed (connect())");
        // getsockopt succeeds even when the connection was refused: the outcome sits in error, and
        // errno knows nothing of it until it is copied there.
        if (error != 0) {
            errno = error;
            throwError("Connect failed (connect())");
        }
    }
    std::cout << "OK!\n";
}

int CommunicatingSocket::send(const void* buffer, int length) {
    if (length < 0) {
        errno = EINVAL;
        throwError("Send failed (send())");
    }
    const char* data = static_cast<const char*>(buffer);
    int sent = 0;
    while (sent < length) {
        // Each round offers only the unsent tail: if 6 of 10 bytes were taken, the next call
        // starts at data + 6 with 4 bytes. A length of 0 never gets here and returns 0.
        const ssize_t count =
            ::send(mDescriptor, data + sent, static_cast<size_t>(length - sent), MSG_NOSIGNAL);
        if (count > 0) {
            sent += static_cast<int>(count);
        } else if (count < 0 && errno == EINTR) {
            continue;
        } else if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            waitFor(POLLOUT, "Send failed (send())");
        } else {
            if (count == 0)  // a stream socket never takes nothing; do not spin on it
                errno = EIO;
            throwError("Send failed (send())");
        }
    }
    return sent;
}

int CommunicatingSocket::recv(void* buffer, int length) {
    if (length < 0) {
        errno = EINVAL;
        throwError("Received failed (recv())");
    }
    for (;;) {
        const ssize_t count = ::recv(mDescriptor, buffer, static_cast<size_t>(length), 0);
        // One successful call is enough, so a short count is normal and the caller must collect
        // the rest. On a stream, asking for 0 bytes also gives 0, which looks just like a close.
        if (count >= 0)
            return static_cast<int>(count);
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            waitFor(POLLIN, "Received failed (recv())");
        else if (errno != EINTR)
            throwError("Received failed (recv())");
    }
}

std::string CommunicatingSocket::getForeignAddress() const {
    const sockaddr_in address = fetchAddress(End::FOREIGN, "Fetch of foreign address failed (getpeername())");
    return addressText(address.sin_addr);
}

unsigned short CommunicatingSocket::getForeignPort() const {
    const sockaddr_in address = fetchAddress(End::FOREIGN, "Fetch of foreign port failed (getpeername())");
    // The address structure holds the port in network byte order.
    return ntohs(address.sin_port);
}

}  // namespace net
