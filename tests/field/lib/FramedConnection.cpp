/*
 * Keeps a TCP link that carries text frames, each behind a 4-byte length. The constructor connects
 * within a timeout or throws. receive feeds socket bytes to the decoder until a whole frame comes
 * out, and send builds a frame and writes it under a mutex, so senders on several threads do not
 * mix their bytes. receive takes no lock on the decoder, so it belongs to one thread.
 */
#include "field/lib/FramedConnection.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

#include "lib/net/InetAddress.h"
#include "lib/net/Socket.h"

namespace field {

namespace {

using Clock = std::chrono::steady_clock;

// Clamped at 0 because poll takes a negative timeout as waiting without end.
int millisecondsLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

/**
 * Connects the descriptor within the timeout; the error text when it fails. The socket's own
 * connect prints its progress and may wait for the system's long timeout, so the connect is made
 * here without blocking and waited for with poll.
 */
std::string connectWithin(int descriptor, const std::string& host, int port,
                          std::chrono::milliseconds timeout) {
    // Checked before the cast below, which would turn 65537 into port 1.
    if (port < 1 || port > 65535)
        return "no such port";
    sockaddr_in address;
    try {
        net::makeInetAddress(host, static_cast<unsigned short>(port), address);
    } catch (const ClassException<net::Socket>& e) {
        return e.what();
    }
    // The old flags are kept and put back after connecting, so that later reads and writes block
    // as before. An early error return leaves the descriptor non-blocking; both callers then give
    // the socket up.
    const int flags = ::fcntl(descriptor, F_GETFL, 0);
    if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags | O_NONBLOCK) < 0)
        return std::strerror(errno);
    if (::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) < 0) {
        // With either of these errors the connect goes on in the background, and poll reports when
        // it is settled.
        if (errno != EINPROGRESS && errno != EINTR)
            return std::strerror(errno);
        pollfd wanted{descriptor, POLLOUT, 0};
        // A fixed deadline keeps repeated signals from stretching the wait.
        const Clock::time_point deadline = Clock::now() + timeout;
        for (;;) {
            const int ready = ::poll(&wanted, 1, millisecondsLeft(deadline));
            if (ready > 0)
                break;
            if (ready == 0)
                return "no answer within " + std::to_string(timeout.count()) + " ms";
            if (errno != EINTR)
                return std::strerror(errno);
        }
        // The descriptor also turns writable when the connect has failed, for example when it was
        // refused; SO_ERROR tells the two apart.
        int error = 0;
        socklen_t length = sizeof(error);
        if (::getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &error, &length) < 0)
            return std::strerror(errno);
        if (error != 0)
            return std::strerror(error);
    }
    if (::fcntl(descriptor, F_SETFL, flags) < 0)
        return std::strerror(errno);
    // Trainer commands are small and should leave at once.
    const int noDelay = 1;
    ::setsockopt(descriptor, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof(noDelay));
    // Empty text means success, which is what both callers test.
    return std::string();
}

}  // namespace

FramedConnection::FramedConnection(const std::string& host, int port, std::chrono::milliseconds timeout,
                                   std::size_t maxFrameLength)
    : mDecoder(maxFrameLength), mAddress(host + ":" + std::to_string(port)) {
    const std::string error = connectWithin(mSocket.getDescriptor(), host, port, timeout);
    if (!error.empty())
        throw ClassException<FramedConnection>("can not connect to " + mAddress + ": " + error);
}

// The timeout covers the whole call, not each read. When it runs out, bytes of an unfinished frame
// stay in the decoder and the next call continues with them.
std::optional<std::string> FramedConnection::receive(std::chrono::milliseconds timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    for (;;) {
        // The decoder is asked before the socket: one read may bring several frames, and polling
        // first could wait while one is already held.
        if (std::optional<std::string> frame = mDecoder.next())
            return frame;
        if (mDecoder.failed())
            throw ClassException<FramedConnection>("the link to " + mAddress +
                                                   " is closed: " + mDecoder.failure());
        pollfd wanted{mSocket.getDescriptor(), POLLIN, 0};
        const int ready = ::poll(&wanted, 1, millisecondsLeft(deadline));
        if (ready == 0)
            return std::nullopt;
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            throw ClassException<FramedConnection>("the link to " + mAddress +
                                                   " failed: " + std::strerror(errno));
        }
        char bytes[65536];
        int count = 0;
        try {
            count = mSocket.recv(bytes, sizeof(bytes));
        } catch (const ClassException<net::Socket>& e) {
            throw ClassException<FramedConnection>("the link to " + mAddress + " failed: " + e.what());
        }
        // Reading 0 bytes from a readable TCP socket means the peer has closed its side.
        if (count == 0)
            throw ClassException<FramedConnection>("the server at " + mAddress + " closed the link");
        mDecoder.feed(std::string_view(bytes, static_cast<std::size_t>(count)));
    }
}

// Builds the header big-endian, as FrameDecoder reads it: a text of 300 bytes gets 0, 0, 1, 44.
// Header and text go out in a single call. A failed send returns false, whereas receive throws.
bool FramedConnection::send(std::string_view text) {
    std::string frame(FrameDecoder::kHeaderSize, '\0');
    const std::size_t length = text.size();
    frame[0] = static_cast<char>((length >> 24) & 0xff);
    frame[1] = static_cast<char>((length >> 16) & 0xff);
    frame[2] = static_cast<char>((length >> 8) & 0xff);
    frame[3] = static_cast<char>(length & 0xff);
    frame.append(text);
    const std::lock_guard<std::mutex> lock(mSendMutex);
    try {
        mSocket.send(frame.data(), static_cast<int>(frame.size()));
        return true;
    } catch (const ClassException<net::Socket>&) {
        return false;
    }
}

// Wakes a thread that waits in receive, which then reads 0 bytes and throws. The descriptor is not
// closed here, so its number can not be reused while that thread still polls it.
void FramedConnection::shutdown() {
    ::shutdown(mSocket.getDescriptor(), SHUT_RDWR);
}

// False covers a refused connect, a timeout, a bad port and a bad address alike.
bool FramedConnection::isListening(const std::string& host, int port, std::chrono::milliseconds timeout) {
    net::TCPSocket probe;
    return connectWithin(probe.getDescriptor(), host, port, timeout).empty();
}

}  // namespace field
