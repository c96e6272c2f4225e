#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "lib/ClassException.h"
#include "lib/Singleton.h"
#include "lib/net/Socket.h"
#include "lib/net/SocketStream.h"

namespace net {

/**
 * The server link's stream: sends length-prefixed frames (from SocketStream) and takes
 * the incoming byte stream apart into the same frames. One instance per process: the
 * constructor registers it as the singleton instance and ends the process when another
 * one is registered. Created and destroyed by its owner (CommUnit for the server link).
 *
 * Threads: prefixedReceive is called by one thread (the sense thread once the loops
 * run) and uses only the receive buffer below; sending uses only the output buffer of
 * SocketStream. The two sides share nothing but the socket descriptor.
 *
 * SocketType additionally needs recv(void*, int) that returns the number of bytes
 * received (0 when the peer has closed) or throws ClassException<net::Socket>.
 */
template <class SocketType>
class PrefixedSocketStream : public SocketStream<SocketType>,
                             public Singleton<PrefixedSocketStream<SocketType>> {
public:
    /** Size of the receive buffer at construction; it grows to the largest frame seen. */
    static constexpr std::size_t INITIAL_RECV_CAPACITY = 1024;
    /**
     * The longest message text taken from the wire. Real messages are a few KiB; a
     * length above this is a broken or hostile peer, and the link ends there rather than
     * allocate what the header asks for.
     */
    static constexpr std::uint64_t MAX_FRAME_LENGTH = 1024 * 1024;

    template <class... Args>
    explicit PrefixedSocketStream(Args&&... args)
        : SocketStream<SocketType>(std::forward<Args>(args)...), mRecvBuffer(INITIAL_RECV_CAPACITY) {}

    /**
     * The text of the next frame, or the empty text when nothing more comes: the peer
     * has closed (also in the middle of a frame), a receive failed (its message goes to
     * standard error), the frame's length is 0 or above MAX_FRAME_LENGTH (a line on
     * standard error). Once the link has ended this way, every later call gives the empty
     * text at once. Frames that arrived together with an earlier one are handed out
     * without receiving again. Throws nothing of its own.
     */
    std::string prefixedReceive();

    /** Current size of the receive buffer. */
    std::size_t getRecvCapacity() const { return mRecvBuffer.size(); }
    /** Bytes received and not yet handed out. */
    std::size_t getRecvLength() const { return mRecvLength; }
    /** True once the link has ended for the receiving side. */
    bool hasEnded() const { return mEnded; }

private:
    /** Receives into all free space of the buffer; false when the peer has closed. */
    bool receiveMore();

    /** Bytes held, starting with the first byte of the next frame. */
    std::vector<char> mRecvBuffer;
    std::size_t mRecvLength = 0;
    bool mEnded = false;
};

template <class SocketType>
std::string PrefixedSocketStream<SocketType>::prefixedReceive() {
    if (mEnded)
        return std::string();
    try {
        while (mRecvLength < FrameOutputBuffer::HEADER_SIZE) {
            if (!receiveMore())
                return std::string();
        }
        const auto* bytes = reinterpret_cast<const unsigned char*>(mRecvBuffer.data());
        const std::uint64_t length = (std::uint64_t{bytes[0]} << 24) | (std::uint64_t{bytes[1]} << 16) |
                                     (std::uint64_t{bytes[2]} << 8) | std::uint64_t{bytes[3]};
        if (length > MAX_FRAME_LENGTH) {
            std::cerr << "[ERROR] the server announced a message of " << length
                      << " bytes, more than the limit of " << MAX_FRAME_LENGTH << ": the link is closed"
                      << std::endl;
            mEnded = true;
            return std::string();
        }
        const std::size_t frameSize = static_cast<std::size_t>(length) + FrameOutputBuffer::HEADER_SIZE;
        if (frameSize > mRecvBuffer.size())
            mRecvBuffer.resize(frameSize);
        while (mRecvLength < frameSize) {
            if (!receiveMore())
                return std::string();
        }
        std::string message(mRecvBuffer.data() + FrameOutputBuffer::HEADER_SIZE,
                            static_cast<std::size_t>(length));
        mRecvLength -= frameSize;
        std::memmove(mRecvBuffer.data(), mRecvBuffer.data() + frameSize, mRecvLength);
        // A frame of length 0 carries the empty text, which ends the run like a close.
        if (message.empty())
            mEnded = true;
        return message;
    } catch (const ClassException<Socket>& e) {
        std::cerr << e.what() << std::endl;
        mEnded = true;
        return std::string();
    }
}

template <class SocketType>
bool PrefixedSocketStream<SocketType>::receiveMore() {
    const int count = SocketType::recv(mRecvBuffer.data() + mRecvLength,
                                       static_cast<int>(mRecvBuffer.size() - mRecvLength));
    if (count <= 0) {
        mEnded = true;
        return false;
    }
    mRecvLength += static_cast<std::size_t>(count);
    return true;
}

}  // namespace net
