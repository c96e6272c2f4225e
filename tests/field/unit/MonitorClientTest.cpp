/*
 * Checks the monitor client against a fake server in the same process. The server sends framed
 * scene messages, and the client folds them into a ground truth that the tests await with a
 * predicate and a timeout. In the other direction the server receives the client's trainer
 * commands and its requests for a full scene. The remaining tests cover how a stream ends and how
 * a refused connection is reported.
 */
#include "field/lib/MonitorClient.h"

#include <chrono>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/FakeServer.h"

using field::GroundTruth;
using field::MonitorClient;
using namespace std::chrono_literals;

namespace {

// A play mode is sent as its zero-based place in this list, so 0 is BeforeKickOff and 3 is PlayOn.
const std::string kHeader =
    "((play_modes BeforeKickOff KickOff_Left KickOff_Right PlayOn)(time 0)(play_mode 0))";

/** A scene of one ball at x. */
std::string fullScene(double x) {
    return kHeader + "(RSG 0 1)((nd TRF (SLT 1 0 0 0 0 1 0 0 0 0 1 0 " + std::to_string(x) +
           " 0 0.042 1)(nd StaticMesh (load models/soccerball.obj))))";
}

/** The ball moved to x, the game time at t. */
std::string ballAt(double x, double t) {
    // The difference carries no list of play modes, so its index 3 can be named only from the
    // header of the earlier full scene.
    return "((time " + std::to_string(t) + ")(play_mode 3))(RDS 0 1)((nd (SLT 1 0 0 0 0 1 0 0 0 0 1 0 " +
           std::to_string(x) + " 0 0.042 1)(nd StaticMesh)))";
}

/** A client on a fake monitor port that has sent the first full scene. */
struct Connected {
    // The server must be declared before the client: members are initialised in this order, and
    // the client needs the port.
    FakeServer server;
    MonitorClient client{"127.0.0.1", server.port()};

    // Waiting for the ball makes sure the first scene has been taken in before a test goes on.
    // EXPECT is used because ASSERT can not return from a constructor.
    Connected() {
        EXPECT_TRUE(server.sendFrame(fullScene(0)));
        EXPECT_TRUE(client.waitFor([](const GroundTruth& t) { return t.hasBall; }, 5s));
    }
};

}  // namespace

TEST(MonitorClientTest, FollowsTheSceneAndRecordsEveryMessage) {
    Connected c;
    // Recording starts after the first scene, so just the five differences below are counted.
    c.client.startRecording();
    for (int i = 1; i <= 5; ++i)
        ASSERT_TRUE(c.server.sendFrame(ballAt(0.04 * i, 0.04 * i)));
    // The limit of 0.19 lies between the fourth time, 0.16, and the fifth, 0.20, so only the last
    // message ends the wait.
    const std::optional<GroundTruth> last =
        c.client.waitFor([](const GroundTruth& t) { return t.gameTime > 0.19; }, 5s);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->playModeName, "PlayOn");
    EXPECT_NEAR(last->ball.x(), 0.2, 1e-6);
    // 0.04 m every message, a message every 0.04 s.
    EXPECT_NEAR(last->ballVelocity.x(), 1.0, 1e-3);
    const std::vector<GroundTruth> recording = c.client.recording();
    ASSERT_EQ(recording.size(), 5u);
    for (std::size_t i = 1; i < recording.size(); ++i)
        EXPECT_EQ(recording[i].sequence, recording[i - 1].sequence + 1);
}

TEST(MonitorClientTest, ARefusedMessageIsSkippedAndAFullSceneAskedFor) {
    Connected c;
    testing::internal::CaptureStderr();
    // Three nodes are named, but the scene holds one.
    ASSERT_TRUE(c.server.sendFrame("((time 1))(RDS 0 1)((nd)(nd)(nd))"));
    EXPECT_EQ(c.server.receiveFrame(5s), std::optional<std::string>("(reqfullstate)"));
    ASSERT_TRUE(c.server.sendFrame(fullScene(1.5)));
    // The old ball lies at x = 0 and the new one at 1.5, so this is met only once the new scene
    // has been applied.
    const std::optional<GroundTruth> back =
        c.client.waitFor([](const GroundTruth& t) { return t.ball.x() > 1.0; }, 5s);
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(back);
    EXPECT_EQ(c.client.refusedMessages(), 1u);
    EXPECT_THAT(
        err, testing::HasSubstr("monitor message refused: the difference holds more nodes than the scene"));
}

TEST(MonitorClientTest, TrainerCommandsGoOutAsTheyStand) {
    Connected c;
    EXPECT_TRUE(c.client.setPlayMode("PlayOn"));
    EXPECT_EQ(c.server.receiveFrame(5s), std::optional<std::string>("(playMode PlayOn)"));
    EXPECT_TRUE(c.client.placeBall(field::Vec3(1, 2, 0.042)));
    EXPECT_EQ(c.server.receiveFrame(5s), std::optional<std::string>("(ball (pos 1.0000 2.0000 0.0420))"));
}

TEST(MonitorClientTest, TheEndOfTheStreamIsSeenAndEndsTheWaits) {
    Connected c;
    c.server.close();
    EXPECT_TRUE(c.client.waitEnded(5s));
    EXPECT_THAT(c.client.endReason(), testing::HasSubstr("closed the link"));
    const auto start = std::chrono::steady_clock::now();
    // The predicate is never true, so only the ended stream can finish this wait before its 10 s.
    EXPECT_FALSE(c.client.waitFor([](const GroundTruth&) { return false; }, 10s));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s) << "a wait on an ended stream returns at once";
}

TEST(MonitorClientTest, AFrameBeyondTheLimitEndsTheStreamWithItsReason) {
    Connected c;
    // The header alone, announcing 2147483647 bytes, is enough; no text has to follow.
    ASSERT_TRUE(c.server.sendRaw(std::string("\x7f\xff\xff\xff", 4)));
    EXPECT_TRUE(c.client.waitEnded(5s));
    EXPECT_THAT(c.client.endReason(), testing::HasSubstr("more than the limit"));
}

TEST(MonitorClientTest, NothingListeningIsAClearError) {
    int port = 0;
    {
        // The server lives only in this block, which leaves a port number that was valid a moment
        // ago.
        FakeServer gone;
        port = gone.port();
    }
    try {
        MonitorClient client("127.0.0.1", port, 1s);
        ADD_FAILURE() << "connected to a closed port";
    } catch (const ClassException<field::FramedConnection>& e) {
        EXPECT_THAT(e.what(), testing::HasSubstr("can not connect to 127.0.0.1:" + std::to_string(port)));
    }
}
