#include "field/lib/FrameDecoder.h"

namespace field {

void FrameDecoder::feed(std::string_view bytes) {
    if (mFailed)
        return;
    // Drop what was handed out before the buffer grows, so it never holds more than one
    // unfinished frame and what came with it.
    if (mStart > 0) {
        mBuffer.erase(0, mStart);
        mStart = 0;
    }
    mBuffer.append(bytes);
}

std::optional<std::string> FrameDecoder::next() {
    if (mFailed || pending() < kHeaderSize)
        return std::nullopt;
    const auto* header = reinterpret_cast<const unsigned char*>(mBuffer.data() + mStart);
    const std::size_t length = (std::size_t{header[0]} << 24) | (std::size_t{header[1]} << 16) |
                               (std::size_t{header[2]} << 8) | std::size_t{header[3]};
    if (length > mMaxFrameLength) {
        mFailed = true;
        mFailure = "a frame announces " + std::to_string(length) + " bytes, more than the limit of " +
                   std::to_string(mMaxFrameLength);
        mBuffer.clear();
        mStart = 0;
        return std::nullopt;
    }
    if (pending() < kHeaderSize + length)
        return std::nullopt;
    std::string text = mBuffer.substr(mStart + kHeaderSize, length);
    mStart += kHeaderSize + length;
    if (mStart == mBuffer.size()) {
        mBuffer.clear();
        mStart = 0;
    }
    return text;
}

}  // namespace field
