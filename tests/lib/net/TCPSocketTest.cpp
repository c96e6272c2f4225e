/*
 * Exercises the TCP client and server sockets over loopback, in the good case and in the ways they
 * can fail. Listeners bind to port 0 and report the port the system chose, so tests do not collide
 * with other programs. Failed constructors are checked for their exception text and for a
 * descriptor left behind. The last test pushes a large block through small buffers while signals
 * or a non-blocking descriptor disturb the send, with a second thread reading slowly. Signal
 * handlers, masks and timers belong to the process or thread, so the tests that change them put
 * the order of setup and restoring to use.
 */
#include "lib/net/TCPSocket.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "lib/net/TCPServerSocket.h"

using net::Socket;
using net::TCPServerSocket;
using net::TCPSocket;

namespace {

// A label longer than 63 characters cannot be put into a name query, so every resolver
// refuses the name on the spot, without asking a name server; ".invalid" never resolves.
const std::string kUnresolvableHost = std::string(64, 'x') + ".no-such-host.invalid";

/** The descriptor the next open would get: shows whether a failed constructor closed its own. */
int nextDescriptor() {
    // dup returns the lowest free number, and closing it frees that number again. Two calls give
    // the same result unless a descriptor was opened or released in between.
    const int probe = dup(0);
    close(probe);
    return probe;
}

/** A loopback port with nobody listening: a listener's port, after the listener has closed. */
unsigned short closedPort() {
    TCPServerSocket listener("127.0.0.1", 0);
    // The port is read before the listener's destructor runs, and it is the destructor that frees
    // the port.
    return listener.getLocalPort();
}

std::string errorText(int error) {
    // Takes the wording from the system, so the expected texts hold whatever the platform or
    // language calls an error.
    return std::strerror(error);
}

}  // namespace

TEST(TCPSocketTest, ClientAndServerExchangeBytesOverLoopback) {
    TCPServerSocket server("127.0.0.1", 0);
    const unsigned short port = server.getLocalPort();
    ASSERT_NE(port, 0);
    EXPECT_EQ(server.getLocalAddress(), "127.0.0.1");

    testing::internal::CaptureStdout();
    TCPSocket client("127.0.0.1", port);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "connect to 127.0.0.1:" + std::to_string(port) + "\tOK!\n");
    // The connection has been waiting in the listener's queue since the client connected, so this
    // does not block.
    std::unique_ptr<TCPSocket> peer = server.accept();

    EXPECT_EQ(client.getForeignAddress(), "127.0.0.1");
    EXPECT_EQ(client.getForeignPort(), port);
    EXPECT_EQ(peer->getForeignPort(), client.getLocalPort());

    EXPECT_EQ(client.send("ping", 4), 4);
    char buffer[16] = {};
    int received = 0;
    // TCP keeps no message boundaries, so the four bytes may arrive in several receives.
    while (received < 4) {
        const int count = peer->recv(buffer + received, 4 - received);
        ASSERT_GT(count, 0);
        received += count;
    }
    EXPECT_EQ(std::string(buffer, 4), "ping");

    EXPECT_EQ(peer->send("pong!", 5), 5);
    // Destroys the accepted socket, which closes it; the client then reads the answer followed by
    // 0.
    peer.reset();  // the server side closes after its answer
    std::string answer;
    for (int count; (count = client.recv(buffer, sizeof(buffer))) > 0;)
        answer.append(buffer, count);
    EXPECT_EQ(answer, "pong!");
    EXPECT_EQ(client.recv(buffer, sizeof(buffer)), 0) << "a closed peer reads as 0 every time";
}

TEST(TCPSocketTest, FailedConnectGivesItsTextAndClosesTheSocket) {
    struct Case {
        const char* name;
        std::string host;
        unsigned short port;
        std::string message;
        std::string output;
    };
    const unsigned short refusing = closedPort();
    // The outputs show how far each attempt got. A refused connection has printed its progress
    // line without the "OK!", while an unknown host fails before anything is printed.
    const Case cases[] = {
        {"refused", "127.0.0.1", refusing, "Connect failed (connect()): " + errorText(ECONNREFUSED),
         "connect to 127.0.0.1:" + std::to_string(refusing) + "\t"},
        {"unknown host", kUnresolvableHost, 3100, "Failed to resolve name (gethostbyname())", ""},
    };
    for (const Case& c : cases) {
        // Measured outside the output capture, here and after it, because capturing holds
        // descriptors of its own.
        const int before = nextDescriptor();
        testing::internal::CaptureStdout();
        try {
            TCPSocket socket(c.host, c.port);
            ADD_FAILURE() << c.name << ": connected";
        } catch (const ClassException<Socket>& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.name;
        }
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.output) << c.name;
        EXPECT_EQ(nextDescriptor(), before) << c.name << ": descriptor left open";
    }
}

TEST(TCPSocketTest, ServerOnATakenPortGivesBindTextAndClosesTheSocket) {
    TCPServerSocket first("127.0.0.1", 0);
    // Taken while the first listener is open, so just the second one's descriptor can change the
    // number.
    const int before = nextDescriptor();
    try {
        TCPServerSocket second("127.0.0.1", first.getLocalPort());
        ADD_FAILURE() << "bound twice";
    } catch (const ClassException<Socket>& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Set of local address and port failed (bind()): " + errorText(EADDRINUSE));
    }
    EXPECT_EQ(nextDescriptor(), before);
}

TEST(TCPSocketTest, SendToClosedPeerThrowsInsteadOfRaisingSigpipe) {
    // The default action of the broken-pipe signal ends the process: the test would die.
    const auto previous = std::signal(SIGPIPE, SIG_DFL);
    TCPServerSocket server("127.0.0.1", 0);
    testing::internal::CaptureStdout();
    TCPSocket client("127.0.0.1", server.getLocalPort());
    testing::internal::GetCapturedStdout();
    server.accept().reset();  // the peer goes at once

    std::string message;
    const std::vector<char> chunk(4096, 'x');
    // Gives the peer's reset up to about a second to arrive, and stops at the first exception.
    for (int attempt = 0; attempt < 1000 && message.empty(); ++attempt) {
        try {
            client.send(chunk.data(), static_cast<int>(chunk.size()));
        } catch (const ClassException<Socket>& e) {
            message = e.what();
        }
        // The first send after the close may still be taken; the peer's reset then follows.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::signal(SIGPIPE, previous);
    // rfind from position 0 matches nowhere but at the start, so this checks the prefix and leaves
    // the error that follows it open.
    EXPECT_EQ(message.rfind("Send failed (send()): ", 0), 0u) << message;
}

namespace {

// Written by the signal handler and read by the test, hence atomic.
std::atomic<int> gAlarms{0};
void countAlarm(int) {
    ++gAlarms;
}

/** Keeps interrupting the calling thread's system calls with SIGALRM, every millisecond. */
class AlarmStorm {
public:
    AlarmStorm() {
        struct sigaction action {};
        action.sa_handler = countAlarm;
        action.sa_flags = 0;  // no SA_RESTART: blocked calls return early
        sigemptyset(&action.sa_mask);
        sigaction(SIGALRM, &action, &mPrevious);
        // The first pair is the repeat interval and the second the first delay, both 1000
        // microseconds.
        const itimerval every{{0, 1000}, {0, 1000}};
        setitimer(ITIMER_REAL, &every, nullptr);
    }
    ~AlarmStorm() {
        // The timer stops before the old handler returns. The other way round, an alarm could meet
        // the default action of SIGALRM, which ends the process.
        const itimerval off{};
        setitimer(ITIMER_REAL, &off, nullptr);
        sigaction(SIGALRM, &mPrevious, nullptr);
    }

private:
    struct sigaction mPrevious {};
};

}  // namespace

TEST(TCPSocketTest, LargeSendArrivesWholeThroughSlowReader) {
    struct Case {
        const char* name;
        bool interrupted;  // signals cut the blocked send short: partial counts and EINTR
        bool nonBlocking;  // the descriptor refuses to block: EAGAIN
    };
    const Case cases[] = {{"interrupted by signals", true, false}, {"non-blocking descriptor", false, true}};
    // 8388608 bytes, far more than the shrunken socket buffers take, so the send cannot finish in
    // one go.
    const int size = 8 << 20;
    std::vector<char> data(size);
    // i * 7 alone repeats every 256 bytes, so a lost or swapped block could go unnoticed. The
    // second term shifts the pattern by one per 4096 bytes: byte 0 is 0 and byte 4096 is 1.
    for (int i = 0; i < size; ++i)
        data[i] = static_cast<char>((i * 7 + i / 4096) & 0xff);

    for (const Case& c : cases) {
        TCPServerSocket server("127.0.0.1", 0);
        testing::internal::CaptureStdout();
        TCPSocket client("127.0.0.1", server.getLocalPort());
        testing::internal::GetCapturedStdout();
        std::unique_ptr<TCPSocket> peer = server.accept();
        const int small = 16 * 1024;
        setsockopt(client.getDescriptor(), SOL_SOCKET, SO_SNDBUF, &small, sizeof(small));
        setsockopt(peer->getDescriptor(), SOL_SOCKET, SO_RCVBUF, &small, sizeof(small));
        if (c.nonBlocking)
            fcntl(client.getDescriptor(), F_SETFL, fcntl(client.getDescriptor(), F_GETFL) | O_NONBLOCK);

        // The reader inherits a blocked SIGALRM, so the alarms land on the sending thread.
        sigset_t alarm;
        sigemptyset(&alarm);
        sigaddset(&alarm, SIGALRM);
        pthread_sigmask(SIG_BLOCK, &alarm, nullptr);
        std::vector<char> arrived;
        std::thread reader([&peer, &arrived] {
            std::vector<char> buffer(64 * 1024);
            // Ends when recv returns 0, after the client has shut down its sending side. The pause
            // after each piece keeps the sender's buffer full.
            for (int count; (count = peer->recv(buffer.data(), static_cast<int>(buffer.size()))) > 0;) {
                arrived.insert(arrived.end(), buffer.begin(), buffer.begin() + count);
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
        });
        // Unblocked after the thread exists: it keeps its inherited mask, while this thread can be
        // interrupted again.
        pthread_sigmask(SIG_UNBLOCK, &alarm, nullptr);

        gAlarms = 0;
        int sent = 0;
        {
            // The storm lives for this block alone, so the alarms have stopped before the shutdown
            // and join below.
            std::unique_ptr<AlarmStorm> storm = c.interrupted ? std::make_unique<AlarmStorm>() : nullptr;
            try {
                sent = client.send(data.data(), size);
            } catch (const ClassException<Socket>& e) {
                ADD_FAILURE() << c.name << ": " << e.what();
            }
        }
        // Tells the reader that no more is coming. Without it the reader would wait for further
        // bytes and join would never return, even after a failed send.
        shutdown(client.getDescriptor(), SHUT_WR);
        reader.join();

        EXPECT_EQ(sent, size) << c.name;
        EXPECT_TRUE(arrived == data) << c.name << ": " << arrived.size() << " of " << size
                                     << " bytes arrived";
        if (c.interrupted) {
            // Guards the test itself: with no alarm delivered, the interrupted case would pass
            // without having tried anything.
            EXPECT_GT(gAlarms.load(), 0) << "the send was never interrupted";
        }
    }
}
