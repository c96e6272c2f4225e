/*
 * Drives CommUnit, a process-wide link, against a FakeServer on the loopback address and against
 * replay files. connect() decides the mode: a valid port opens a TCP connection, while 0 or -1
 * makes its first argument the path of a log to replay. Messages travel as frames, a four-byte
 * length and then the text, and receive() reports the end of a link or replay as an empty string.
 * The tests share one singleton, so a later connect() has to replace whatever an earlier one left.
 */
#include "core/CommUnit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/TempFiles.h"
#include "lib/net/TCPServerSocket.h"
#include "support/FakeServer.h"

using namespace std::chrono_literals;

namespace {

/** Connects the link to the fake server, its progress line kept off the test output. */
void connectTo(CommUnit& link, FakeServer& server) {
    // gtest allows one capture per stream, so this one is fetched before the helper returns. A
    // failed ASSERT below leaves only the helper, not the calling test.
    testing::internal::CaptureStdout();
    link.connect("127.0.0.1", server.port());
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "connect to 127.0.0.1:" + std::to_string(server.port()) + "\tOK!\n");
    ASSERT_TRUE(server.accept());
}

}  // namespace

TEST(CommUnitTest, WithoutALinkNothingComesAndNothingIsSent) {
    CommUnit& link = CommUnit::GetSingleton();
    EXPECT_FALSE(link.isConnected());
    EXPECT_FALSE(link.isReplaying());
    EXPECT_EQ(link.receive(), "");
    EXPECT_TRUE(link.send("(syn)"));
}

TEST(CommUnitTest, SendsTheSceneRequestAsOneFrameAndReceivesFrames) {
    FakeServer server;
    CommUnit& link = CommUnit::GetSingleton();
    connectTo(link, server);
    EXPECT_TRUE(link.isConnected());
    ASSERT_NE(link.getSocketStream(), nullptr);

    EXPECT_TRUE(link.send(CommUnit::sceneRequest("rsg/agent/nao/nao.rsg")));
    EXPECT_TRUE(link.send(""));
    // The header is the length in network byte order: 0x1d is 29, the number of characters in the
    // scene request. The explicit 4 keeps the zero bytes in the string. Nothing may follow the
    // frame, so the empty send wrote no header.
    EXPECT_EQ(server.receiveAll(200ms), std::string("\0\0\0\x1d", 4) + "(scene rsg/agent/nao/nao.rsg)");

    ASSERT_TRUE(server.sendFrame("(time (now 0.02))"));
    EXPECT_EQ(link.receive(), "(time (now 0.02))");
    server.close();
    EXPECT_EQ(link.receive(), "");
}

TEST(CommUnitTest, OversizedLengthHeaderEndsTheLink) {
    FakeServer server;
    CommUnit& link = CommUnit::GetSingleton();
    connectTo(link, server);
    ASSERT_TRUE(server.sendFrame("(time (now 0.02))"));
    // The header announces almost 4 GiB while five characters follow. receive() has to give up on
    // the number itself, since the server stays open and the rest does not come.
    ASSERT_TRUE(server.sendRaw(FakeServer::header(0xfffffff0u) + "(time"));
    EXPECT_EQ(link.receive(), "(time (now 0.02))");
    testing::internal::CaptureStderr();
    EXPECT_EQ(link.receive(), "");
    const std::string error = testing::internal::GetCapturedStderr();
    EXPECT_EQ(error.rfind("[ERROR] ", 0), 0u) << error;
    EXPECT_EQ(link.receive(), "");
}

TEST(CommUnitTest, SendOnAClosedLinkReturnsFalseWithoutASignal) {
    FakeServer server;
    CommUnit& link = CommUnit::GetSingleton();
    connectTo(link, server);
    server.reset();
    testing::internal::CaptureStderr();
    bool failed = false;
    // The first sends may still succeed, as the kernel accepts data until it learns that the peer
    // is gone. Hence up to 100 tries, 5 ms apart. A SIGPIPE raised by the write would by default
    // end the process here.
    for (int i = 0; i < 100 && !failed; ++i) {
        failed = !link.send("(he1 0.00)");
        std::this_thread::sleep_for(5ms);
    }
    const std::string error = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(failed);
    EXPECT_EQ(error.rfind("[ERROR] Send failed (send()): ", 0), 0u) << error;
    std::string message = "unset";
    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(message = link.receive());
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(message, "");
}

TEST(CommUnitTest, RefusedConnectionThrowsTheSocketException) {
    unsigned short closed = 0;
    {
        // Port 0 lets the system pick a free port. The listener is destroyed at the end of the
        // block, so the number is known but nobody listens there.
        net::TCPServerSocket listener("127.0.0.1", 0);
        closed = listener.getLocalPort();
    }
    CommUnit& link = CommUnit::GetSingleton();
    testing::internal::CaptureStdout();
    EXPECT_THROW(link.connect("127.0.0.1", closed), ClassException<net::Socket>);
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(link.isConnected());
    // 65536 is one more than a 16-bit port can hold; the exception type shows that CommUnit, not
    // the socket, reports it.
    EXPECT_THROW(link.connect("127.0.0.1", 65536), ClassException<CommUnit>);
}

TEST(CommUnitTest, ConnectAgainReplacesTheOldLink) {
    FakeServer first;
    FakeServer second;
    CommUnit& link = CommUnit::GetSingleton();
    connectTo(link, first);
    connectTo(link, second);  // a second stream while the first one lived would end the process
    EXPECT_TRUE(link.send("(syn)"));
    EXPECT_EQ(second.receiveFrame(), "(syn)");
    EXPECT_EQ(first.receiveFrame(200ms), std::nullopt);
    EXPECT_TRUE(first.clientClosed()) << "the old connection is closed";

    TempFiles files;
    // Switching to a replay also has to drop the live connection, without sending a last frame on
    // it.
    link.connect(files.write("replay.log", "(a)\n"), 0);
    EXPECT_FALSE(link.isConnected());
    EXPECT_TRUE(link.isReplaying());
    EXPECT_EQ(second.receiveFrame(200ms), std::nullopt);
    EXPECT_TRUE(second.clientClosed());
}

TEST(CommUnitTest, ReplayGivesTheLoggedMessagesAndSendsNothing) {
    TempFiles files;
    const std::string path = files.write("localhost.log", "(time (now 0.02))\n(time (now 0.04))");
    CommUnit& link = CommUnit::GetSingleton();
    link.connect(path, -1);
    EXPECT_TRUE(link.isReplaying());
    EXPECT_EQ(link.getSocketStream(), nullptr);
    EXPECT_TRUE(link.send("(syn)"));
    EXPECT_EQ(link.receive(), "(time (now 0.02))");
    EXPECT_EQ(link.receive(), "(time (now 0.04))");
    EXPECT_EQ(link.receive(), "");
}

TEST(CommUnitTest, ReplayFileThatCannotBeOpenedThrows) {
    TempFiles files;
    CommUnit& link = CommUnit::GetSingleton();
    for (const std::string& path : {files.path("missing.log"), files.path("")}) {
        try {
            link.connect(path, 0);
            ADD_FAILURE() << path << " opened";
        } catch (const ClassException<CommUnit>& e) {
            EXPECT_EQ(std::string(e.what()), "can not open file: " + path);
        }
        EXPECT_FALSE(link.isReplaying());
    }
}

TEST(CommUnitTest, MessageLogPathLiesInLogs) {
    EXPECT_EQ(CommUnit::messageLogPath("QOR", 0, "localhost"), "logs/QOR-0/localhost.log");
    EXPECT_EQ(CommUnit::messageLogPath("team_b-2", 11, "127.0.0.1"), "logs/team_b-2-11/127.0.0.1.log");

    struct Case {
        std::string team;
        unsigned unum;
        std::string server;
    };
    // Each row spoils one argument and keeps the others acceptable. Team and server become parts
    // of a path, hence the separators, leading dots, empty names and the zero byte; 12 is just
    // above the accepted 11.
    const Case refused[] = {
        {"..", 1, "localhost"},
        {"../../etc", 1, "localhost"},
        {"a/b", 1, "localhost"},
        {"", 1, "localhost"},
        {"QOR", 1, ".."},
        {"QOR", 1, "../../x"},
        {"QOR", 1, "a/b"},
        {"QOR", 1, ".hidden"},
        {"QOR", 1, ""},
        {"QOR", 12, "localhost"},
        {std::string("Q\0R", 3), 1, "localhost"},
    };
    for (const Case& c : refused)
        EXPECT_THROW(CommUnit::messageLogPath(c.team, c.unum, c.server), ClassException<CommUnit>)
            << c.team << ' ' << c.unum << ' ' << c.server;
}

TEST(CommUnitTest, SceneRequestNamesTheRobotModel) {
    EXPECT_EQ(CommUnit::sceneRequest("rsg/agent/nao/nao.rsg"), "(scene rsg/agent/nao/nao.rsg)");
}
