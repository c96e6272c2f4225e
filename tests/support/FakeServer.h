#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "lib/net/TCPServerSocket.h"
#include "lib/net/TCPSocket.h"

/**
 * A stand-in for the simulation server in tests: listens on 127.0.0.1 on a free port the
 * system picks, accepts one client, and speaks the link's framing (a 4-byte big-endian
 * length, then the text) in both directions. It can also send raw bytes, so a test can
 * split a frame anywhere, put several frames in one write or send a broken header.
 *
 * Every call waits at most its timeout; nothing blocks a test for good. Used by one test
 * thread (the client under test may run in another thread or process).
 */
class FakeServer {
public:
    using Timeout = std::chrono::milliseconds;
    static constexpr Timeout DEFAULT_TIMEOUT = std::chrono::seconds(5);

    /** Listens at once; port() tells where. */
    FakeServer();
    ~FakeServer();

    FakeServer(const FakeServer&) = delete;
    FakeServer& operator=(const FakeServer&) = delete;

    /** The listening port on 127.0.0.1. */
    unsigned short port() const { return mPort; }

    /**
     * Waits for the client to connect, if it has not yet been accepted; true once there
     * is a client. The send and receive calls below accept on their own when needed.
     */
    bool accept(Timeout timeout = DEFAULT_TIMEOUT);
    bool hasClient() const { return mClient != nullptr; }

    /** Sends the text as one frame in one write; false when there is no client or the send failed. */
    bool sendFrame(std::string_view text);
    /** Sends the bytes as they are; false when there is no client or the send failed. */
    bool sendRaw(std::string_view bytes);

    /**
     * The text of the next frame from the client, or nothing when none came within the
     * timeout or the client closed first (see clientClosed). Bytes of a later frame that
     * arrive with this one are kept for the next call.
     */
    std::optional<std::string> receiveFrame(Timeout timeout = DEFAULT_TIMEOUT);
    /** Whatever the client sent, up to its close or the timeout, including unread frame bytes. */
    std::string receiveAll(Timeout timeout = DEFAULT_TIMEOUT);
    /** True once a receive has seen the client close its end. */
    bool clientClosed() const { return mClientClosed; }

    /** Closes the connection to the client in order; the listener stays. */
    void close();
    /** Drops the connection with a reset instead of an orderly close. */
    void reset();

    /** The 4-byte big-endian length header of a frame with that many text bytes. */
    static std::string header(std::uint32_t length);
    /** The header, then the text. */
    static std::string frame(std::string_view text);

private:
    /** Receives what is there within the deadline into mPending; false on close or timeout. */
    bool receiveSome(std::chrono::steady_clock::time_point deadline);

    std::unique_ptr<net::TCPServerSocket> mListener;
    unsigned short mPort = 0;
    std::unique_ptr<net::TCPSocket> mClient;
    std::string mPending;
    bool mClientClosed = false;
};
