#pragma once

#include <cstddef>
#include <streambuf>
#include <string>
#include <string_view>

namespace net {

/**
 * The stream buffer behind a socket stream's output: collects the text of one outgoing
 * message right behind room for its 4-byte length, so the whole frame leaves in one send
 * without copying the text again. The storage keeps its size between messages, so a
 * command list sent every cycle allocates nothing once the first one has gone.
 * Owned by its socket stream; used by one thread at a time (the sending one).
 */
class FrameOutputBuffer : public std::streambuf {
public:
    /** Bytes of the big-endian length in front of every frame. */
    static constexpr std::size_t HEADER_SIZE = 4;

    FrameOutputBuffer();

    /** True while no text has been written since the last clear. */
    bool empty() const { return mFrame.size() == HEADER_SIZE; }
    /** The text written since the last clear. */
    std::string_view text() const { return std::string_view(mFrame).substr(HEADER_SIZE); }

    /**
     * The frame of the text: its byte length as 4 bytes big-endian, then the text; valid
     * until the next write or clear. The caller makes sure the text fits a 32-bit length.
     */
    std::string_view frame();

    /** Drops the text; the storage stays for the next message. */
    void clear() { mFrame.resize(HEADER_SIZE); }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;

private:
    /** The length field (filled in by frame()), then the text. */
    std::string mFrame;
};

}  // namespace net
