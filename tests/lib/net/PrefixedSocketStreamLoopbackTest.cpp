/*
 * Runs the framed stream over real loopback TCP against a fake server inside the same process. A
 * frame is a four-byte length followed by its text, and the tests send such frames in both
 * directions, in pieces, and from two threads at once. Others close or reset the link from the
 * server side and check that receiving ends in an empty message while sending ends in an
 * exception. The stream is connected first and accepted afterwards, which works in one thread
 * because the system completes the connection while it waits in the listener's queue.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "lib/net/PrefixedSocketStream.h"
#include "lib/net/TCPSocket.h"
#include "support/FakeServer.h"

using namespace std::chrono_literals;

namespace {

using Stream = net::PrefixedSocketStream<net::TCPSocket>;

/** A stream connected to the server, its progress line kept off the test output. */
std::unique_ptr<Stream> connectTo(FakeServer& server) {
    testing::internal::CaptureStdout();
    auto stream = std::make_unique<Stream>("127.0.0.1", server.port());
    testing::internal::GetCapturedStdout();
    // EXPECT is used because ASSERT returns without a value and so cannot stand in a function that
    // returns the stream.
    EXPECT_TRUE(server.accept());
    return stream;
}

}  // namespace

TEST(PrefixedSocketStreamLoopbackTest, FramesTravelBothWays) {
    FakeServer server;
    auto stream = connectTo(server);

    *stream << "(scene rsg/agent/nao/nao.rsg)" << net::send;
    EXPECT_EQ(server.receiveFrame(), "(scene rsg/agent/nao/nao.rsg)");

    // Longer than the 1024 bytes the receive buffer starts with, so the second frame also makes
    // the buffer grow.
    const std::string big(3000, 'v');
    ASSERT_TRUE(server.sendRaw(FakeServer::frame("(time (now 0.02))") + FakeServer::frame(big)));
    EXPECT_EQ(stream->prefixedReceive(), "(time (now 0.02))");
    EXPECT_EQ(stream->prefixedReceive(), big);
}

TEST(PrefixedSocketStreamLoopbackTest, FrameSplitAcrossWritesIsAssembled) {
    FakeServer server;
    auto stream = connectTo(server);
    const std::string bytes = FakeServer::frame("(GS (t 1.00) (pm PlayOn))");
    // The receiver waits in its own thread, so the pieces do arrive one by one.
    auto received = std::async(std::launch::async, [&] { return stream->prefixedReceive(); });
    std::size_t from = 0;
    // The frame has 29 bytes, 4 of length and 25 of text. The cuts send 2, 3 and 24 bytes: half
    // the length, its other half with one text byte, then the rest.
    for (const std::size_t cut : {std::size_t{2}, std::size_t{5}, bytes.size()}) {
        if (!server.sendRaw(bytes.substr(from, cut - from))) {
            ADD_FAILURE() << "the fake server could not send";
            // Without this the receiver would wait forever for the missing bytes, and
            // received.get() with it.
            server.close();  // lets the waiting receive end
            break;
        }
        from = cut;
        // The pause keeps TCP from joining neighbouring pieces into one receive.
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_EQ(received.get(), "(GS (t 1.00) (pm PlayOn))");
}

TEST(PrefixedSocketStreamLoopbackTest, ClosedOrResetLinkGivesTheEmptyMessage) {
    struct Case {
        const char* name;
        bool reset;
        std::string partial;
    };
    // The second case sends 7 of 12 bytes: the whole length, which promises 8, but just 3 bytes of
    // text.
    const Case cases[] = {
        {"orderly close", false, ""},
        {"close in the middle of a frame", false, FakeServer::frame("(abcdef)").substr(0, 7)},
        {"reset", true, ""},
        {"reset with unread data", true, FakeServer::frame("(x)")},
    };
    for (const Case& c : cases) {
        FakeServer server;
        auto stream = connectTo(server);
        if (!c.partial.empty()) {
            ASSERT_TRUE(server.sendRaw(c.partial)) << c.name;
        }
        if (c.reset)
            server.reset();
        else
            server.close();
        testing::internal::CaptureStderr();
        // A starting value other than the empty message lets the loop run and shows that a receive
        // really replaced it.
        std::string message = "unset";
        for (int i = 0; i < 3 && message != ""; ++i)  // a whole frame before the reset may come first
            EXPECT_NO_THROW(message = stream->prefixedReceive()) << c.name;
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(message, "") << c.name;
        EXPECT_TRUE(stream->hasEnded()) << c.name;
    }
}

TEST(PrefixedSocketStreamLoopbackTest, SendingToAGonePeerThrowsAndRaisesNoSignal) {
    FakeServer server;
    auto stream = connectTo(server);
    server.reset();
    // The first frames may still be taken by the system; once the reset is in, sending
    // fails with the socket's exception. A broken-pipe signal would end this test process.
    bool threw = false;
    // Allows about half a second, 100 tries with 5 ms between them, for the reset to reach the
    // client.
    for (int i = 0; i < 100 && !threw; ++i) {
        try {
            *stream << "(he1 0.00)" << net::send;
            std::this_thread::sleep_for(5ms);
        } catch (const ClassException<net::Socket>& e) {
            threw = true;
            EXPECT_EQ(std::string(e.what()).rfind("Send failed (send()): ", 0), 0u) << e.what();
        }
    }
    EXPECT_TRUE(threw);
}

TEST(PrefixedSocketStreamLoopbackTest, OneThreadSendsWhileAnotherReceives) {
    constexpr int kFrames = 300;
    FakeServer server;
    auto stream = connectTo(server);

    // The server writes its frames up front (they fit the socket buffers), then reads.
    std::string all;
    for (int i = 0; i < kFrames; ++i)
        all += FakeServer::frame("(time (now " + std::to_string(i) + "))");
    ASSERT_TRUE(server.sendRaw(all));

    std::atomic<int> receivedInOrder{0};
    std::thread sense([&] {
        for (int i = 0; i < kFrames; ++i) {
            // Stops at the first wrong or empty message, so a lost or mixed-up frame leaves the
            // count below 300.
            if (stream->prefixedReceive() != "(time (now " + std::to_string(i) + "))")
                return;
            ++receivedInOrder;
        }
    });
    std::thread act([&] {
        for (int i = 0; i < kFrames; ++i)
            *stream << "(he1 " << i << ")" << net::send;
    });
    // Nothing reads the client's frames until both threads are done. They come to under 4 KB in
    // total, so they can wait in the socket buffers without blocking the sender.
    act.join();
    sense.join();
    EXPECT_EQ(receivedInOrder.load(), kFrames);
    for (int i = 0; i < kFrames; ++i)
        ASSERT_EQ(server.receiveFrame(), "(he1 " + std::to_string(i) + ")") << i;
}
