/*
 * Sends short datagrams over loopback and checks their content, their sender and the exception
 * texts of failing calls. A receiver bound to a free port serves as the other end, and its port is
 * where the sockets under test send to. Connecting is covered too: it fixes the peer of a datagram
 * socket, and disconnecting must remove that peer again.
 */
#include "lib/net/UDPSocket.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

using net::Socket;
using net::UDPSocket;

namespace {

// A name label may have at most 63 characters, so 64 make the lookup fail without a name server.
const std::string kUnresolvableHost = std::string(64, 'x') + ".no-such-host.invalid";

/** A datagram socket bound to a free loopback port. */
struct LoopbackReceiver {
    UDPSocket socket;
    unsigned short port;
    LoopbackReceiver() : port(0) {
        socket.setLocalAddressAndPort("127.0.0.1", 0);
        // Read after binding, because port 0 lets the system choose.
        port = socket.getLocalPort();
    }
    std::string receive(std::string& from, unsigned short& fromPort) {
        char buffer[64];
        // One call returns one datagram. The test texts are far shorter than the buffer, so none
        // is cut.
        const int count = socket.recvFrom(buffer, sizeof(buffer), from, fromPort);
        return std::string(buffer, count);
    }
};

// Takes a plain function pointer, so the lambdas passed in cannot capture; the host name they use
// is a namespace constant for that reason.
std::string messageOf(void (*operation)()) {
    try {
        operation();
    } catch (const ClassException<Socket>& e) {
        return e.what();
    }
    // Differs from all expected texts, so an operation that wrongly succeeds fails the comparison.
    return "(nothing thrown)";
}

}  // namespace

TEST(UDPSocketTest, DatagramsCarryTheirSenderOverLoopback) {
    LoopbackReceiver receiver;
    std::string from;
    unsigned short fromPort = 0;

    UDPSocket toReceiver("127.0.0.1", receiver.port);
    EXPECT_EQ(toReceiver.send("hello", 5), 5);
    EXPECT_EQ(receiver.receive(from, fromPort), "hello");
    EXPECT_EQ(from, "127.0.0.1");
    EXPECT_EQ(fromPort, toReceiver.getLocalPort());

    UDPSocket anywhere;
    EXPECT_EQ(anywhere.sendTo("world", 5, "127.0.0.1", receiver.port), 5);
    EXPECT_EQ(receiver.receive(from, fromPort), "world");
    // Never bound by the test, this socket gets its port from the system when it first sends, so
    // the port is read afterwards.
    EXPECT_EQ(fromPort, anywhere.getLocalPort());
}

TEST(UDPSocketTest, ConnectedDatagramSocketReceivesOnlyFromItsPeerUntilDisconnected) {
    LoopbackReceiver peer;
    UDPSocket socket;
    // Bound before connecting, so that it has a known address and port for the peer to send to.
    socket.setLocalAddressAndPort("127.0.0.1", 0);
    EXPECT_NO_THROW(socket.disconnect()) << "never connected";

    testing::internal::CaptureStdout();
    socket.connect("127.0.0.1", peer.port);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "connect to 127.0.0.1:" + std::to_string(peer.port) + "\tOK!\n");
    EXPECT_EQ(socket.getForeignPort(), peer.port);
    // Sent from the very port the socket is connected to; datagrams from elsewhere would not be
    // delivered.
    EXPECT_EQ(peer.socket.sendTo("ab", 2, "127.0.0.1", socket.getLocalPort()), 2);
    char buffer[8];
    EXPECT_EQ(socket.recv(buffer, sizeof(buffer)), 2);

    socket.disconnect();
    try {
        // With the peer gone the lookup must throw, and ENOTCONN shows that the system itself
        // regards the socket as unconnected.
        socket.getForeignPort();
        ADD_FAILURE() << "still connected";
    } catch (const ClassException<Socket>& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Fetch of foreign port failed (getpeername()): " + std::string(std::strerror(ENOTCONN)));
    }
}

TEST(UDPSocketTest, FailuresGiveTheirTexts) {
    struct Case {
        const char* name;
        void (*operation)();
        std::string message;
    };
    const Case cases[] = {
        {"send without destination", [] { UDPSocket().send("x", 1); },
         "Send failed (sendto()): " + std::string(std::strerror(EDESTADDRREQ))},
        {"destination unknown", [] { UDPSocket(kUnresolvableHost, 3100); },
         "Failed to resolve name (gethostbyname())"},
        {"sendTo unknown host", [] { UDPSocket().sendTo("x", 1, kUnresolvableHost, 3100); },
         "Failed to resolve name (gethostbyname())"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(messageOf(c.operation), c.message) << c.name;
}
