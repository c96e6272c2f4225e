/*
 * Sends and receives whole datagrams over IPv4. Each constructor opens the socket, binds it or
 * fills mDestination where its arguments ask for that, and then switches broadcast on. send and
 * sendTo differ only in where the address comes from and both end in sendDatagram, while recvFrom
 * reports the sender with each datagram. Failures leave through throwError, so code that rejects
 * an argument itself sets errno first.
 */
#include "lib/net/UDPSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>

#include "lib/net/InetAddress.h"

namespace net {

UDPSocket::UDPSocket() : CommunicatingSocket(SOCK_DGRAM, IPPROTO_UDP), mDestination{} {
    setBroadcast();
}

UDPSocket::UDPSocket(unsigned short port) : CommunicatingSocket(SOCK_DGRAM, IPPROTO_UDP), mDestination{} {
    setLocalPort(port);
    setBroadcast();
}

UDPSocket::UDPSocket(const std::string& host, unsigned short port)
    : CommunicatingSocket(SOCK_DGRAM, IPPROTO_UDP), mDestination{} {
    makeInetAddress(host, port, mDestination);
    setBroadcast();
}

void UDPSocket::setBroadcast() {
    const int on = 1;
    setsockopt(mDescriptor, SOL_SOCKET, SO_BROADCAST, &on, sizeof(on));
}

int UDPSocket::send(const void* buffer, int length) {
    // The constructors zero mDestination, so its family is AF_INET only once a host was given. An
    // inherited connect does not fill it.
    if (mDestination.sin_family != AF_INET) {
        errno = EDESTADDRREQ;
        throwError("Send failed (sendto())");
    }
    return sendDatagram(buffer, length, mDestination);
}

int UDPSocket::sendTo(const void* buffer, int length, const std::string& host, unsigned short port) {
    sockaddr_in destination;
    makeInetAddress(host, port, destination);
    return sendDatagram(buffer, length, destination);
}

int UDPSocket::sendDatagram(const void* buffer, int length, const sockaddr_in& address) {
    // Cast to size_t, a length of -1 would become the largest possible size.
    if (length < 0) {
        errno = EINVAL;
        throwError("Send failed (sendto())");
    }
    for (;;) {
        const ssize_t count = sendto(mDescriptor, buffer, static_cast<size_t>(length), MSG_NOSIGNAL,
                                     reinterpret_cast<const sockaddr*>(&address), sizeof(address));
        if (count < 0 && errno == EINTR)
            continue;
        // length is not negative here, so this one test catches both a result of -1 and a short
        // count.
        if (count != length)
            throwError("Send failed (sendto())");
        return length;
    }
}

int UDPSocket::recvFrom(void* buffer, int length, std::string& senderAddress, unsigned short& senderPort) {
    if (length < 0) {
        errno = EINVAL;
        throwError("Receive failed (recvfrom())");
    }
    for (;;) {
        // Set up again for each attempt, because recvfrom overwrites size with the length of the
        // address it stored.
        sockaddr_in sender{};
        socklen_t size = sizeof(sender);
        const ssize_t count = recvfrom(mDescriptor, buffer, static_cast<size_t>(length), 0,
                                       reinterpret_cast<sockaddr*>(&sender), &size);
        // A count of 0 is an empty datagram, not the end of a stream.
        if (count >= 0) {
            senderAddress = addressText(sender.sin_addr);
            senderPort = ntohs(sender.sin_port);
            return static_cast<int>(count);
        }
        if (errno != EINTR)
            throwError("Receive failed (recvfrom())");
    }
}

void UDPSocket::disconnect() {
    sockaddr_in none{};
    none.sin_family = AF_UNSPEC;
    // Connecting to AF_UNSPEC drops the peer; some systems do so and still report EAFNOSUPPORT,
    // which therefore counts as success.
    if (::connect(mDescriptor, reinterpret_cast<const sockaddr*>(&none), sizeof(none)) < 0 &&
        errno != EAFNOSUPPORT)
        throwError("Disconnect failed (connect())");
}

void UDPSocket::setMulticastTTL(unsigned char ttl) {
    if (setsockopt(mDescriptor, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof(ttl)) < 0)
        throwError("Multicast TTL set failed (setsockopt())");
}

void UDPSocket::joinGroup(const std::string& group) {
    ip_mreq request{};
    // inet_addr resolves no host names. Unreadable text gives INADDR_NONE, which is no multicast
    // address, so the setsockopt call fails and throws.
    request.imr_multiaddr.s_addr = inet_addr(group.c_str());
    request.imr_interface.s_addr = htonl(INADDR_ANY);
    if (setsockopt(mDescriptor, IPPROTO_IP, IP_ADD_MEMBERSHIP, &request, sizeof(request)) < 0)
        throwError("Multicast group join failed (setsockopt())");
}

void UDPSocket::leaveGroup(const std::string& group) {
    ip_mreq request{};
    request.imr_multiaddr.s_addr = inet_addr(group.c_str());
    // The same interface choice as in joinGroup, so that the request matches the membership made
    // there.
    request.imr_interface.s_addr = htonl(INADDR_ANY);
    if (setsockopt(mDescriptor, IPPROTO_IP, IP_DROP_MEMBERSHIP, &request, sizeof(request)) < 0)
        throwError("Multicast group leave failed (setsockopt())");
}

}  // namespace net
