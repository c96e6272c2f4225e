#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace field {

/**
 * Takes a byte stream in the server's framing apart (a 4-byte big-endian length, then that many
 * bytes of text) with a limit on the length a frame may announce. Bytes are fed as they arrive;
 * whole frames come out in order. A length above the limit is a broken or hostile peer: the
 * decoder then stays failed, since the stream cannot be trusted to find its next frame. Used by
 * one thread (the reader of a connection).
 */
class FrameDecoder {
public:
    static constexpr std::size_t kHeaderSize = 4;

    explicit FrameDecoder(std::size_t maxFrameLength) : mMaxFrameLength(maxFrameLength) {}

    /** Appends received bytes. Nothing is read after a failure. */
    void feed(std::string_view bytes);

    /** The next whole frame's text; nothing when no whole frame is held (or after a failure). */
    std::optional<std::string> next();

    /** True once a frame announced more than the limit; failure() tells how much. */
    bool failed() const { return mFailed; }
    /** The reason of the failure; empty while none happened. */
    const std::string& failure() const { return mFailure; }

    /** Bytes held that belong to no frame handed out yet. */
    std::size_t pending() const { return mBuffer.size() - mStart; }

private:
    std::size_t mMaxFrameLength;
    std::string mBuffer;
    std::size_t mStart = 0;  // first byte of the next frame in mBuffer
    bool mFailed = false;
    std::string mFailure;
};

}  // namespace field
