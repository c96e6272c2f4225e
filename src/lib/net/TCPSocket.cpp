#include "lib/net/TCPSocket.h"

#include <netinet/in.h>
#include <sys/socket.h>

namespace net {

TCPSocket::TCPSocket() : CommunicatingSocket(SOCK_STREAM, IPPROTO_TCP) {}

// A connect that throws leaves the constructor after the base part is complete, so
// ~Socket closes the descriptor and sets it to -1 on the way out.
TCPSocket::TCPSocket(const std::string& host, unsigned short port)
    : CommunicatingSocket(SOCK_STREAM, IPPROTO_TCP) {
    connect(host, port);
}

}  // namespace net
