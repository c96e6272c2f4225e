/*
 * Checks how a byte stream is cut back into length-prefixed frames. Bytes go in through feed() in
 * pieces of any size, and next() hands out one complete frame at a time until none is left. A
 * length above the limit given to the constructor puts the decoder into a failed state that later
 * input does not clear.
 */
#include "field/lib/FrameDecoder.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The length goes first as four bytes, highest byte first: 17 characters give 0, 0, 0, 17.
std::string frame(const std::string& text) {
    const std::size_t n = text.size();
    std::string bytes{static_cast<char>((n >> 24) & 0xff), static_cast<char>((n >> 16) & 0xff),
                      static_cast<char>((n >> 8) & 0xff), static_cast<char>(n & 0xff)};
    return bytes + text;
}

// An empty frame is still an engaged optional, so it is collected and does not end the loop.
std::vector<std::string> drain(field::FrameDecoder& decoder) {
    std::vector<std::string> frames;
    while (std::optional<std::string> f = decoder.next())
        frames.push_back(*f);
    return frames;
}

}  // namespace

TEST(FrameDecoderTest, FramesComeOutWholeHoweverTheBytesArrive) {
    const std::string stream = frame("((time 0))") + frame("") + frame("(RDS 0 1)((nd))");
    const std::vector<std::string> want{"((time 0))", "", "(RDS 0 1)((nd))"};
    // Chunk sizes: all at once, byte by byte, splits inside a header and inside a text.
    for (const std::size_t chunk : {stream.size(), std::size_t{1}, std::size_t{2}, std::size_t{7}}) {
        field::FrameDecoder decoder(1000);
        std::vector<std::string> got;
        // substr cuts the last chunk short when the stream ends inside it.
        for (std::size_t at = 0; at < stream.size(); at += chunk) {
            decoder.feed(std::string_view(stream).substr(at, chunk));
            for (const std::string& f : drain(decoder))
                got.push_back(f);
        }
        EXPECT_EQ(got, want) << "chunks of " << chunk;
        EXPECT_EQ(decoder.pending(), 0u);
    }
}

TEST(FrameDecoderTest, ALengthAboveTheLimitFailsForGood) {
    field::FrameDecoder decoder(16);
    decoder.feed(frame("fits") + frame(std::string(17, 'x')) + frame("after"));
    EXPECT_EQ(decoder.next(), std::optional<std::string>("fits"));
    EXPECT_EQ(decoder.next(), std::nullopt);
    EXPECT_TRUE(decoder.failed());
    EXPECT_EQ(decoder.failure(), "a frame announces 17 bytes, more than the limit of 16");
    decoder.feed(frame("more"));
    EXPECT_EQ(decoder.next(), std::nullopt) << "nothing after a refused frame can be trusted";
}

TEST(FrameDecoderTest, AHugeAnnouncedLengthAllocatesNothing) {
    field::FrameDecoder decoder(1 << 20);
    // The announced 4294967295 bytes exceed the limit of 1048576, and the three bytes that follow
    // are not kept.
    decoder.feed(std::string("\xff\xff\xff\xff", 4) + "abc");
    EXPECT_EQ(decoder.next(), std::nullopt);
    EXPECT_TRUE(decoder.failed());
    EXPECT_EQ(decoder.pending(), 0u);
}
