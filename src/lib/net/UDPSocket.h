#pragma once

#include <netinet/in.h>

#include <string>

#include "lib/net/CommunicatingSocket.h"

namespace net {

/**
 * A datagram socket with broadcast switched on: sends to a fixed destination or to any
 * address, receives with the sender's address, and joins multicast groups. connect,
 * recv and the peer queries are inherited; disconnect undoes a connect.
 * When a step of a constructor fails, the descriptor is closed and the exception
 * leaves the constructor.
 */
class UDPSocket : public CommunicatingSocket {
public:
    /** Not bound, no destination. */
    UDPSocket();
    /** Bound to the port on every local address, no destination. */
    explicit UDPSocket(unsigned short port);
    /** Not bound, not connected; send goes to host and port. */
    UDPSocket(const std::string& host, unsigned short port);

    /** Sets SO_BROADCAST; the result is not looked at. */
    void setBroadcast();

    /**
     * One datagram to the destination given at construction; returns length. A socket
     * built without a destination has nowhere to send to and throws.
     */
    int send(const void* buffer, int length);
    /** One datagram to host and port; returns length. */
    int sendTo(const void* buffer, int length, const std::string& host, unsigned short port);
    /** Receives one datagram (at most length bytes of it) and tells who sent it. */
    int recvFrom(void* buffer, int length, std::string& senderAddress, unsigned short& senderPort);

    /** Dissolves an earlier connect; a socket never connected is fine too. */
    void disconnect();

    void setMulticastTTL(unsigned char ttl);
    /** Joins the group given as dotted-decimal text, on any interface. */
    void joinGroup(const std::string& group);
    void leaveGroup(const std::string& group);

private:
    /** One datagram to address, retried when interrupted; the whole datagram or an exception. */
    int sendDatagram(const void* buffer, int length, const sockaddr_in& address);

    /** The default destination of send; address family 0 while there is none. */
    sockaddr_in mDestination;
};

}  // namespace net
