/*
 * Tests the framing logic without a network by giving the stream a scripted socket as its base. A
 * test fills the chunks, calls the stream, and then looks at what was asked for, what was sent and
 * how the buffer changed, all through the stream object itself. The receive tests cover split and
 * joined frames, buffer growth, the length limit and failures; the send tests cover the header,
 * emptying of the output text and a send that throws. Since a stream registers itself as the one
 * instance, each test lets the previous one go before it makes another.
 */
#include "lib/net/PrefixedSocketStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "support/FakeServer.h"

namespace {

/**
 * A socket whose receives hand out scripted chunks (at most what is asked for; the rest
 * of a chunk comes with the next receive) and whose sends are recorded: the receive
 * boundaries of a test are exactly the ones it names.
 */
class ScriptedSocket {
public:
    // The failure flag clears itself and throws before anything is recorded, so a test can go on
    // sending and see just the frames that got through.
    int send(const void* buffer, int length) {
        if (failNextSend) {
            failNextSend = false;
            throw ClassException<net::Socket>("Send failed (send()): Broken pipe");
        }
        sent.emplace_back(static_cast<const char*>(buffer), static_cast<std::size_t>(length));
        return length;
    }

    int recv(void* buffer, int length) {
        // Recorded before the outcome is decided, so failed receives and those that meet a closed
        // peer are counted too.
        asked.push_back(length);
        if (failNextRecv)
            throw ClassException<net::Socket>("Received failed (recv()): Connection reset by peer");
        if (chunks.empty())
            return 0;  // the peer has closed
        std::string& chunk = chunks.front();
        const std::size_t count = std::min(chunk.size(), static_cast<std::size_t>(length));
        std::memcpy(buffer, chunk.data(), count);
        chunk.erase(0, count);
        // A used-up chunk has to go: left in the queue it would make the next receive return 0,
        // which means a closed peer.
        if (chunk.empty())
            chunks.pop_front();
        return static_cast<int>(count);
    }

    // Bytes still to be received. An empty queue stands for a peer that has closed.
    std::deque<std::string> chunks;
    // The length passed to each receive, in order. It shows both how often the stream received and
    // how much free space it offered.
    std::vector<int> asked;
    std::vector<std::string> sent;
    bool failNextSend = false;
    // Stays set once a test sets it, so later receives fail as well.
    bool failNextRecv = false;
};

using Stream = net::PrefixedSocketStream<ScriptedSocket>;

std::string frame(const std::string& text) {
    return FakeServer::frame(text);
}

/** Every byte of the text as a chunk of its own. */
std::deque<std::string> oneByteChunks(const std::string& bytes) {
    std::deque<std::string> chunks;
    // Builds a string of one character, which also works for the zero bytes of a length.
    for (const char c : bytes)
        chunks.emplace_back(1, c);
    return chunks;
}

}  // namespace

TEST(PrefixedSocketStreamTest, TakesFramesApartWhereverTheReceivesSplitThem) {
    const std::string perception = "(time (now 12.34))(GS (t 0.00) (pm BeforeKickOff))";
    struct Case {
        const char* name;
        std::deque<std::string> chunks;
        std::vector<std::string> messages;  // then the empty message
    };
    // Pieces with zero bytes are built with an explicit size, since a plain literal would end at
    // the first zero. In "text split", 7 bytes are the 4 of the length and "(he", and "llo)"
    // follows. In "second frame split", 5 bytes are the length and "(", so the first receive ends
    // just inside the second frame.
    const Case cases[] = {
        {"one frame in one receive", {frame(perception)}, {perception}},
        {"two frames in one receive", {frame("(a)") + frame("(bc)")}, {"(a)", "(bc)"}},
        {"length split 2 + rest", {std::string("\0\0", 2), std::string("\0\3", 2) + "(x)"}, {"(x)"}},
        {"length split 1 + 3", {std::string("\0", 1), std::string("\0\0\3", 3) + "(x)"}, {"(x)"}},
        {"text split", {frame("(hello)").substr(0, 7), "llo)"}, {"(hello)"}},
        {"one byte per receive", oneByteChunks(frame(perception) + frame("(b)")), {perception, "(b)"}},
        {"second frame split", {frame("(a)") + frame("(bc)").substr(0, 5), "bc)"}, {"(a)", "(bc)"}},
        {"close in the middle of a frame", {frame("(abc)").substr(0, 6)}, {}},
        {"close in the middle of the length", {std::string("\0\0", 2)}, {}},
        {"close before anything", {}, {}},
        {"length 0 ends the run", {FakeServer::header(0) + frame("(late)")}, {}},
    };
    for (const Case& c : cases) {
        Stream stream;
        // Copied, because receiving consumes the chunks while the cases are const.
        stream.chunks = c.chunks;
        for (const std::string& expected : c.messages)
            EXPECT_EQ(stream.prefixedReceive(), expected) << c.name;
        EXPECT_EQ(stream.prefixedReceive(), "") << c.name;
        EXPECT_TRUE(stream.hasEnded()) << c.name;
        EXPECT_EQ(stream.prefixedReceive(), "") << c.name << ": an ended link stays ended";
    }
}

TEST(PrefixedSocketStreamTest, SecondFrameOfOneReceiveComesWithoutReceivingAgain) {
    Stream stream;
    stream.chunks = {frame("(a)") + frame("(bc)")};
    EXPECT_EQ(stream.prefixedReceive(), "(a)");
    EXPECT_EQ(stream.prefixedReceive(), "(bc)");
    // The two frames take 7 and 8 bytes, so the first request for 1024 brings both. The second
    // message must come from the bytes left in the buffer.
    EXPECT_EQ(stream.asked.size(), 1u);
    EXPECT_EQ(stream.getRecvLength(), 0u);
}

TEST(PrefixedSocketStreamTest, BufferGrowsToTheLargestFrameAndReceivesIntoAllFreeSpace) {
    Stream stream;
    EXPECT_EQ(stream.getRecvCapacity(), Stream::INITIAL_RECV_CAPACITY);
    const std::string big(3000, 'x');
    stream.chunks = {frame(big) + frame("(small)")};
    EXPECT_EQ(stream.prefixedReceive(), big);
    EXPECT_EQ(stream.getRecvCapacity(), 3004u);
    // All free space each time: 1024 at first, then the rest of the grown buffer.
    EXPECT_EQ(stream.asked, (std::vector<int>{1024, 3004 - 1024}));
    EXPECT_EQ(stream.getRecvLength(), 0u);

    EXPECT_EQ(stream.prefixedReceive(), "(small)");
    // With nothing left over from the big frame, the whole grown buffer is free again.
    EXPECT_EQ(stream.asked.back(), 3004);
    EXPECT_EQ(stream.getRecvCapacity(), 3004u) << "the buffer never shrinks";
}

TEST(PrefixedSocketStreamTest, RejectsFrameLongerThanLimitWithoutAllocatingIt) {
    struct Case {
        const char* name;
        std::uint32_t length;
    };
    // These lengths catch sign and overflow mistakes: read as a signed 32-bit number the first is
    // -1, and adding the 4 header bytes to it in 32 bits would wrap to 3. The last one pins the
    // exact edge of the limit.
    const Case cases[] = {
        {"largest 32-bit length", 0xffffffffu},
        {"sign bit set", 0x80000000u},
        {"one above the limit", static_cast<std::uint32_t>(Stream::MAX_FRAME_LENGTH + 1)},
    };
    for (const Case& c : cases) {
        Stream stream;
        stream.chunks = {FakeServer::header(c.length) + "(never read)"};
        testing::internal::CaptureStderr();
        EXPECT_EQ(stream.prefixedReceive(), "") << c.name;
        const std::string error = testing::internal::GetCapturedStderr();
        EXPECT_NE(error.find("[ERROR]"), std::string::npos) << c.name;
        // The length must be reported unsigned, for example 4294967295 and not -1.
        EXPECT_NE(error.find(std::to_string(c.length)), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(stream.getRecvCapacity(), Stream::INITIAL_RECV_CAPACITY) << c.name;
        EXPECT_TRUE(stream.hasEnded()) << c.name;
        EXPECT_EQ(stream.prefixedReceive(), "") << c.name;
        EXPECT_EQ(stream.asked.size(), 1u) << c.name << ": nothing is received after the bad header";
    }
}

TEST(PrefixedSocketStreamTest, TakesAFrameOfExactlyTheLimit) {
    Stream stream;
    // The limit counts the text alone; with its header this frame is four bytes longer.
    const std::string text(Stream::MAX_FRAME_LENGTH, 'y');
    stream.chunks = {frame(text)};
    EXPECT_EQ(stream.prefixedReceive(), text);
}

TEST(PrefixedSocketStreamTest, ReceiveFailureGivesTheEmptyMessageAndItsText) {
    Stream stream;
    stream.failNextRecv = true;
    testing::internal::CaptureStderr();
    std::string message = "unset";
    EXPECT_NO_THROW(message = stream.prefixedReceive());
    EXPECT_EQ(message, "");
    // The socket's exception is caught inside the stream and its text printed with a line end, so
    // the caller sees just an empty message.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Received failed (recv()): Connection reset by peer\n");
    EXPECT_TRUE(stream.hasEnded());
}

TEST(PrefixedSocketStreamTest, SendsOneFrameWithBigEndianLength) {
    struct Case {
        std::string text;
        std::string header;
    };
    // 20 is 0x14, 300 is 0x12c and 70000 is 0x11170, so the cases need one, two and three header
    // bytes. A swapped byte order would show in any of them.
    const Case cases[] = {
        {std::string(20, 'a'), std::string("\x00\x00\x00\x14", 4)},
        {std::string(300, 'b'), std::string("\x00\x00\x01\x2c", 4)},
        {std::string(70000, 'c'), std::string("\x00\x01\x11\x70", 4)},
    };
    for (const Case& c : cases) {
        Stream stream;
        stream << c.text;
        stream.prefixedSend();
        ASSERT_EQ(stream.sent.size(), 1u) << "one send per frame";
        EXPECT_EQ(stream.sent[0], c.header + c.text);
        EXPECT_EQ(stream.pendingText(), "") << "the buffer is emptied";
    }
}

TEST(PrefixedSocketStreamTest, EmptyOutputBufferSendsNothing) {
    Stream stream;
    // An empty frame would have length 0, which the receiving side takes as the end of the run, so
    // nothing may go out. Both ways of sending are tried.
    stream.prefixedSend();
    stream << net::send;
    EXPECT_TRUE(stream.sent.empty());
}

TEST(PrefixedSocketStreamTest, EachFrameCarriesOnlyTheTextWrittenSinceTheLastSend) {
    Stream stream;
    stream << "(he1 " << 1.5 << ")" << net::send;
    // Text written through outStream() must land in the same buffer as text written to the stream
    // itself.
    stream.outStream() << "(he2 " << -2 << ')';
    stream << net::send;
    EXPECT_EQ(stream.sent, (std::vector<std::string>{frame("(he1 1.5)"), frame("(he2 -2)")}));
}

TEST(PrefixedSocketStreamTest, FailedSendThrowsAndDropsTheTextItFailedOn) {
    Stream stream;
    stream << "(lost)";
    stream.failNextSend = true;
    EXPECT_THROW(stream.prefixedSend(), ClassException<net::Socket>);
    // Had the failed text been kept, this frame would read "(lost)(next)".
    stream << "(next)" << net::send;
    EXPECT_EQ(stream.sent, (std::vector<std::string>{frame("(next)")}));
}

TEST(PrefixedSocketStreamTest, RegistersAsTheOneInstanceWhileItLives) {
    EXPECT_FALSE(Singleton<Stream>::isRegistered());
    {
        Stream stream;
        EXPECT_TRUE(Singleton<Stream>::isRegistered());
    }
    EXPECT_FALSE(Singleton<Stream>::isRegistered()) << "a new link can be made after the old one is gone";
}
