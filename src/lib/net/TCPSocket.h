#pragma once

#include <string>

#include "lib/net/CommunicatingSocket.h"

namespace net {

/**
 * A TCP stream socket: the client end of the server link (the agent core's socket
 * stream is built on it) or a connection handed out by TCPServerSocket::accept.
 */
class TCPSocket : public CommunicatingSocket {
public:
    /** A stream socket, not connected. */
    TCPSocket();
    /**
     * A stream socket connected to host and port. When the connect fails the descriptor
     * is closed and the connect's exception leaves the constructor.
     */
    TCPSocket(const std::string& host, unsigned short port);
    /** Adopts a connected descriptor. */
    explicit TCPSocket(int descriptor) : CommunicatingSocket(descriptor) {}
};

}  // namespace net
