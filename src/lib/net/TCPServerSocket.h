#pragma once

#include <memory>
#include <string>

#include "lib/net/Socket.h"
#include "lib/net/TCPSocket.h"

namespace net {

/**
 * A listening TCP socket that hands out one TCPSocket per incoming connection.
 * When a step of a constructor fails, the descriptor is closed and the step's
 * exception leaves the constructor.
 */
class TCPServerSocket : public Socket {
public:
    /** Listens on the port on every local address. */
    explicit TCPServerSocket(unsigned short port, int backlog = 5);
    /** Listens on the address (host name or dotted-decimal text) and port. */
    TCPServerSocket(const std::string& address, unsigned short port, int backlog = 5);

    /** Waits for the next connection and returns the socket that owns it. */
    std::unique_ptr<TCPSocket> accept();

    /** Marks the socket as listening with the backlog. */
    void setListen(int backlog);
};

}  // namespace net
