#pragma once

#include <string>

#include "lib/ClassException.h"

struct sockaddr_in;

namespace net {

/**
 * One IPv4 socket descriptor, owned by the object and closed when it goes. A failing
 * system call throws ClassException<Socket>: the call's text, ": " and the system's text
 * for the error. Not copyable (two copies would close one descriptor twice). Holds no
 * locks: one thread may receive while another sends.
 */
class Socket {
public:
    /** A new AF_INET socket of the type and protocol. */
    Socket(int type, int protocol);
    /** Adopts an open descriptor. */
    explicit Socket(int descriptor);
    /** Closes the descriptor; the result of the close is not looked at. */
    ~Socket();

    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    /** The system descriptor; -1 once closed. */
    int getDescriptor() const { return mDescriptor; }

    /** The local IPv4 address in dotted-decimal form. */
    std::string getLocalAddress() const;
    /** The local port, host byte order. */
    unsigned short getLocalPort() const;
    /** Binds to the port on every local address (port 0: one the system chooses). */
    void setLocalPort(unsigned short port);
    /** Binds to the address (host name or dotted-decimal text) and port. */
    void setLocalAddressAndPort(const std::string& address, unsigned short port);

    /** Nothing to release on this platform. */
    static void cleanUp() {}

    /**
     * The port of a service in the system's service database for the protocol; a service
     * not found there is read as a decimal number (its leading digits; 0 when there are
     * none or they are no port number).
     */
    static unsigned short resolveService(const std::string& service, const std::string& protocol = "tcp");

protected:
    /** Throws text, ": " and the system's text for errno as it is now. */
    [[noreturn]] static void throwError(const std::string& text);

    /**
     * Waits until the descriptor is ready for events (poll flags), for sockets that are
     * not blocking; an interrupted wait is taken up again. A failed wait throws text.
     */
    void waitFor(short events, const std::string& text) const;

    /** Which end of the socket an address is asked of. */
    enum class End { LOCAL, FOREIGN };
    /**
     * The IPv4 address and port of one end, through getsockname (LOCAL) or getpeername
     * (FOREIGN). A failed call throws text.
     */
    sockaddr_in fetchAddress(End end, const char* text) const;

    int mDescriptor;
};

}  // namespace net
