#pragma once

#include <climits>
#include <ostream>
#include <string_view>
#include <utility>

#include "lib/ClassException.h"
#include "lib/net/FrameOutputBuffer.h"
#include "lib/net/Socket.h"

namespace net {

/**
 * A stream socket with an output buffer: text is written into the buffer like into any
 * output stream, and prefixedSend puts it on the wire as one length-prefixed frame.
 *
 * The output buffer belongs to the sending side alone (the main thread during start-up,
 * then the act thread); the receiving side of a derived stream keeps its own buffer, so
 * one thread may send while another receives on the same socket without a lock.
 *
 * SocketType is the socket class underneath (net::TCPSocket for the server link); it
 * needs send(const void*, int) that sends the whole buffer or throws
 * ClassException<net::Socket>.
 */
template <class SocketType>
class SocketStream : public SocketType {
public:
    /** The socket is built from the arguments (for a TCPSocket: host and port, connecting). */
    template <class... Args>
    explicit SocketStream(Args&&... args) : SocketType(std::forward<Args>(args)...), mOutput(&mOutBuffer) {}

    SocketStream(const SocketStream&) = delete;
    SocketStream& operator=(const SocketStream&) = delete;

    /** The output buffer as a standard output stream. */
    std::ostream& outStream() { return mOutput; }
    /** The text waiting to be sent. */
    std::string_view pendingText() const { return mOutBuffer.text(); }

    /** Writes a value into the output buffer. */
    template <class T>
    SocketStream& operator<<(const T& value) {
        mOutput << value;
        return *this;
    }
    /** Applies a stream manipulator such as net::send. */
    SocketStream& operator<<(SocketStream& (*manipulator)(SocketStream&)) { return manipulator(*this); }

    /**
     * Sends the output buffer as one frame, the 4-byte big-endian length and the text in
     * one send, and empties the buffer. An empty buffer sends nothing at all: an empty
     * frame would read as the end of the link to the peer. A failed send throws
     * ClassException<net::Socket> (a peer that has gone included; never the broken-pipe
     * signal); the buffer is emptied all the same, so the next message does not carry a
     * stale one in front of it.
     */
    void prefixedSend();

private:
    FrameOutputBuffer mOutBuffer;
    std::ostream mOutput;
};

/** Stream manipulator: sends what the stream's output buffer holds as one frame. */
template <class SocketType>
SocketStream<SocketType>& send(SocketStream<SocketType>& stream) {
    stream.prefixedSend();
    return stream;
}

template <class SocketType>
void SocketStream<SocketType>::prefixedSend() {
    if (mOutBuffer.empty())
        return;
    const std::string_view frame = mOutBuffer.frame();
    if (frame.size() > static_cast<std::size_t>(INT_MAX)) {
        mOutBuffer.clear();
        throw ClassException<Socket>("Send failed (send()): the message is too long for one frame");
    }
    try {
        SocketType::send(frame.data(), static_cast<int>(frame.size()));
    } catch (...) {
        mOutBuffer.clear();
        throw;
    }
    mOutBuffer.clear();
}

}  // namespace net
