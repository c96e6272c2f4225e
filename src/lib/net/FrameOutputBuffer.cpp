/*
 * Gathers written text in one string behind four reserved bytes, which are filled with the length
 * only when the frame is requested, so writing can go on without keeping the header up to date.
 */
#include "lib/net/FrameOutputBuffer.h"

#include <cstdint>

namespace net {

namespace {

// Enough for a full command list of every joint, so the first cycles do not grow it.
constexpr std::size_t kInitialCapacity = 2048;

}  // namespace

FrameOutputBuffer::FrameOutputBuffer() : mFrame(HEADER_SIZE, '\0') {
    mFrame.reserve(kInitialCapacity);
}

std::string_view FrameOutputBuffer::frame() {
    const std::uint64_t length = mFrame.size() - HEADER_SIZE;
    // Most significant byte first: a text of 300 bytes gives 0, 0, 1, 44.
    mFrame[0] = static_cast<char>((length >> 24) & 0xff);
    mFrame[1] = static_cast<char>((length >> 16) & 0xff);
    mFrame[2] = static_cast<char>((length >> 8) & 0xff);
    mFrame[3] = static_cast<char>(length & 0xff);
    return mFrame;
}

FrameOutputBuffer::int_type FrameOutputBuffer::overflow(int_type c) {
    // End-of-file is no character: nothing is stored, and the non-eof result reports success.
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    mFrame.push_back(traits_type::to_char_type(c));
    return c;
}

std::streamsize FrameOutputBuffer::xsputn(const char* text, std::streamsize count) {
    if (count > 0)
        mFrame.append(text, static_cast<std::size_t>(count));
    return count;
}

}  // namespace net
