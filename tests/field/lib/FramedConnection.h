#pragma once

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "field/lib/FrameDecoder.h"
#include "lib/ClassException.h"
#include "lib/net/TCPSocket.h"

namespace field {

/**
 * A TCP client connection in the server's framing (4-byte big-endian length, then the text), as
 * the monitor port speaks it. Unlike the agent's server link it is not process-wide, prints
 * nothing and waits with timeouts, so a field-trial runner can hold several at once and never
 * hangs on a silent server.
 *
 * Threads: one thread receives; any thread may send (sends are serialised) or shut the connection
 * down, which ends a receive waiting in another thread.
 */
class FramedConnection {
public:
    /** Frames announcing more than this are refused (a full scene of 22 robots is ~100 KB). */
    static constexpr std::size_t kMaxFrameLength = 8 * 1024 * 1024;

    /**
     * Connects to host:port within the timeout. Throws ClassException<FramedConnection> naming the
     * address when the host does not resolve or nothing accepts there in time.
     */
    FramedConnection(const std::string& host, int port, std::chrono::milliseconds timeout,
                     std::size_t maxFrameLength = kMaxFrameLength);

    FramedConnection(const FramedConnection&) = delete;
    FramedConnection& operator=(const FramedConnection&) = delete;

    /**
     * The next frame's text, waiting at most the timeout; nothing when none came in time. Throws
     * ClassException<FramedConnection> when the peer closed, the connection failed or a frame was
     * refused: the connection has then ended for good.
     */
    std::optional<std::string> receive(std::chrono::milliseconds timeout);

    /** Sends the text as one frame; false (nothing thrown) when the connection has gone. */
    bool send(std::string_view text);

    /** Ends both directions: a receive waiting elsewhere returns with the end of the link. */
    void shutdown();

    /** True when something accepts TCP connections on host:port within the timeout. */
    static bool isListening(const std::string& host, int port, std::chrono::milliseconds timeout);

private:
    net::TCPSocket mSocket;
    FrameDecoder mDecoder;
    std::mutex mSendMutex;
    std::string mAddress;
};

}  // namespace field
