// Quoted and beside this file: the support folder is on the include path of its users only.
#include "support/FakeServer.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdint>

#include <gtest/gtest.h>

namespace {

// Frames a test client sends are short command lists; anything bigger is a broken one.
constexpr std::uint64_t kMaxFrameLength = 16 * 1024 * 1024;

using Clock = std::chrono::steady_clock;

/** Waits until the descriptor has the events or the deadline passes; true when ready. */
bool waitReady(int descriptor, short events, Clock::time_point deadline) {
    for (;;) {
        // The time left is worked out anew on each pass, so a wait resumed after a signal doesn't
        // start over. The cast cuts towards zero: 0.4 ms past the deadline gives 0, not a negative
        // count, and poll still makes one check without waiting.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() < 0)
            return false;
        pollfd ready{descriptor, events, 0};
        const int result = poll(&ready, 1, static_cast<int>(left.count()));
        // A hang-up or error also counts as ready, so the caller's next recv is what finds out
        // about it.
        if (result > 0)
            return true;
        if (result == 0)
            return false;
        if (errno != EINTR)
            return false;
    }
}

}  // namespace

FakeServer::FakeServer() : mListener(std::make_unique<net::TCPServerSocket>("127.0.0.1", 0)) {
    mPort = mListener->getLocalPort();
}

FakeServer::~FakeServer() = default;

bool FakeServer::accept(Timeout timeout) {
    // A client that has closed its end still counts here; only close() or reset() makes room for
    // the next one.
    if (mClient)
        return true;
    if (!waitReady(mListener->getDescriptor(), POLLIN, Clock::now() + timeout))
        return false;
    try {
        mClient = mListener->accept();
    } catch (const ClassException<net::Socket>& e) {
        ADD_FAILURE() << "fake server: " << e.what();
        return false;
    }
    // Bytes left from an earlier connection must not be read as the start of the new client's
    // first frame.
    mPending.clear();
    mClientClosed = false;
    return true;
}

bool FakeServer::sendFrame(std::string_view text) {
    return sendRaw(frame(text));
}

bool FakeServer::sendRaw(std::string_view bytes) {
    // Waits up to the default timeout when no client has been accepted yet.
    if (!accept())
        return false;
    try {
        mClient->send(bytes.data(), static_cast<int>(bytes.size()));
        return true;
    } catch (const ClassException<net::Socket>&) {
        return false;
    }
}

bool FakeServer::receiveSome(Clock::time_point deadline) {
    if (!mClient || mClientClosed || !waitReady(mClient->getDescriptor(), POLLIN, deadline))
        return false;
    char buffer[4096];
    int count = 0;
    try {
        count = mClient->recv(buffer, sizeof(buffer));
    } catch (const ClassException<net::Socket>&) {
        count = 0;  // a reset reads as a close
    }
    if (count <= 0) {
        mClientClosed = true;
        return false;
    }
    mPending.append(buffer, static_cast<std::size_t>(count));
    return true;
}

std::optional<std::string> FakeServer::receiveFrame(Timeout timeout) {
    // One deadline covers the accept, the header and the text, so the steps together keep to the
    // timeout.
    const Clock::time_point deadline = Clock::now() + timeout;
    if (!mClient && !accept(timeout))
        return std::nullopt;
    // On a timeout the bytes already read stay in mPending, and the next call carries on from
    // them.
    while (mPending.size() < 4) {
        if (!receiveSome(deadline))
            return std::nullopt;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(mPending.data());
    // Bytes 00 00 01 02 give 256 + 2 = 258. Reading them as unsigned keeps values from 0x80 up
    // from turning negative, and 64 bits keep length + 4 below from wrapping.
    const std::uint64_t length = (std::uint64_t{bytes[0]} << 24) | (std::uint64_t{bytes[1]} << 16) |
                                 (std::uint64_t{bytes[2]} << 8) | std::uint64_t{bytes[3]};
    // The header is not removed, so another receiveFrame on this connection fails the same way.
    if (length > kMaxFrameLength) {
        ADD_FAILURE() << "fake server: the client announced a frame of " << length << " bytes";
        return std::nullopt;
    }
    while (mPending.size() < length + 4) {
        if (!receiveSome(deadline))
            return std::nullopt;
    }
    std::string text = mPending.substr(4, static_cast<std::size_t>(length));
    mPending.erase(0, static_cast<std::size_t>(length) + 4);
    return text;
}

std::string FakeServer::receiveAll(Timeout timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    if (mClient || accept(timeout)) {
        while (receiveSome(deadline)) {
        }
    }
    std::string all;
    // The swap leaves mPending empty, so these bytes are not handed out twice.
    all.swap(mPending);
    return all;
}

void FakeServer::close() {
    // mPending and mClientClosed keep their values until the next accept takes a client.
    mClient.reset();
}

void FakeServer::reset() {
    if (mClient) {
        // A zero linger time makes the close send a reset instead of the orderly end.
        const linger abort{1, 0};
        // This has to come before mClient is dropped, while its descriptor is still open.
        setsockopt(mClient->getDescriptor(), SOL_SOCKET, SO_LINGER, &abort, sizeof(abort));
    }
    mClient.reset();
}

std::string FakeServer::header(std::uint32_t length) {
    std::string bytes(4, '\0');
    // A length of 258 becomes 00 00 01 02, the reverse of the sum in receiveFrame.
    bytes[0] = static_cast<char>((length >> 24) & 0xff);
    bytes[1] = static_cast<char>((length >> 16) & 0xff);
    bytes[2] = static_cast<char>((length >> 8) & 0xff);
    bytes[3] = static_cast<char>(length & 0xff);
    return bytes;
}

std::string FakeServer::frame(std::string_view text) {
    return header(static_cast<std::uint32_t>(text.size())) + std::string(text);
}
