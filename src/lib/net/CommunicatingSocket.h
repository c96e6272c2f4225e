#pragma once

#include <string>

#include "lib/net/Socket.h"

namespace net {

/**
 * A socket that can be connected and then sends and receives: the base of the TCP
 * client and of the datagram socket. The server link receives on its sense thread and
 * sends on its act thread, on one object, without locks.
 */
class CommunicatingSocket : public Socket {
public:
    CommunicatingSocket(int type, int protocol) : Socket(type, protocol) {}
    explicit CommunicatingSocket(int descriptor) : Socket(descriptor) {}

    /**
     * Resolves the host (a lookup failure leaves before anything is printed), writes
     * "connect to <host>:<port>" and a tab to standard output, flushed, and connects;
     * on success "OK!" ends the line. Does not close the descriptor on failure.
     */
    void connect(const std::string& host, unsigned short port);

    /**
     * Sends the whole buffer and returns length. The system may take a buffer in several
     * parts: the rest is sent until all is gone, since a lost tail would break the
     * framing of the stream. A peer that has gone gives the exception, never the
     * broken-pipe signal.
     */
    int send(const void* buffer, int length);

    /**
     * Receives at most length bytes and returns how many came: at least one, or 0 when the
     * peer has closed the connection. Blocks until data or the close arrive.
     */
    int recv(void* buffer, int length);

    /** The peer's IPv4 address in dotted-decimal form. */
    std::string getForeignAddress() const;
    /** The peer's port, host byte order. */
    unsigned short getForeignPort() const;
};

}  // namespace net
