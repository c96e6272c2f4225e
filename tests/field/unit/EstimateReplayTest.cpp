/*
 * Checks the text form of position estimates and the replay that produces it. Two tests write
 * small estimate files into a temporary directory and read them back, one well formed and one
 * broken. The third joins recorded server messages into a log, replays it into an output file and
 * reads that file with the same reader. It is skipped when the server model or the sample files
 * are absent.
 */
#include "field/lib/EstimateReplay.h"

#include <fstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "field/lib/FieldFrame.h"
#include "robot/humanoid/Nao.h"
#include "support/ServerModel.h"
#include "support/ServerSamples.h"
#include "support/TempFiles.h"

using field::EstimateReplay;
using field::EstimateSample;
using field::Side;

TEST(EstimateReplayTest, EstimatesAreReadIntoTheFieldFrameBySide) {
    TempFiles files;
    // After the side come the vision flag, the flag count, camera x y z and heading, torso x y z
    // and heading, the body direction and the ball's x y z.
    const std::string path =
        files.write("a.estimates",
                    "# header\n"
                    "10.02 0 BeforeKickOff L 1 3 -3 1 0.54 10 -3 1 0.38 12 14 -1 0 0.04\n"
                    "10.04 1.5 PlayOn R 0 0 -3 1 0.54 10 -3 1 0.38 12 14 -1 0 0.04\n");
    const std::vector<EstimateSample> samples = EstimateReplay::readEstimates(path);
    ASSERT_EQ(samples.size(), 2u);
    EXPECT_EQ(samples[0].playMode, "BeforeKickOff");
    EXPECT_TRUE(samples[0].vision);
    EXPECT_EQ(samples[0].flags, 3);
    EXPECT_EQ(samples[0].camera, field::Vec3(-3, 1, 0.54));
    EXPECT_DOUBLE_EQ(samples[0].bodyDirection, 14);
    EXPECT_EQ(samples[1].side, Side::Right);
    EXPECT_DOUBLE_EQ(samples[1].gameTime, 1.5);
    // The file holds the team's own frame, so for side R the reader turns x and y round and leaves
    // z: (-3, 1, 0.54) becomes (3, -1, 0.54), and heading 10 becomes 10 - 180 = -170.
    EXPECT_EQ(samples[1].camera, field::Vec3(3, -1, 0.54));
    EXPECT_EQ(samples[1].torso, field::Vec3(3, -1, 0.38));
    EXPECT_DOUBLE_EQ(samples[1].cameraHeading, -170);
    EXPECT_DOUBLE_EQ(samples[1].torsoHeading, -168);
    EXPECT_EQ(samples[1].ball, field::Vec3(1, 0, 0.04));
}

TEST(EstimateReplayTest, AMalformedEstimateLineIsRefusedWithItsNumber) {
    TempFiles files;
    // The first line has too few fields; the second has the right number, but a letter where the
    // camera's height belongs.
    for (const std::string& bad :
         {std::string("10.02 0 BeforeKickOff L 1 -3 1 0.54\n"),
          std::string("10.02 0 BeforeKickOff L 1 3 -3 1 x 10 -3 1 0.38 12 14 -1 0 0.04\n")}) {
        const std::string path = files.write("bad.estimates", "# header\n" + bad);
        try {
            EstimateReplay::readEstimates(path);
            ADD_FAILURE() << bad;
        } catch (const ClassException<EstimateReplay>& e) {
            EXPECT_THAT(e.what(), testing::HasSubstr("line 2"));
        }
    }
    EXPECT_THROW(EstimateReplay::readEstimates(files.path("missing")), ClassException<EstimateReplay>);
}

TEST(EstimateReplayTest, AReplayedLogFindsWhereTheRecordedRobotStood) {
    SKIP_WITHOUT_SERVER_MODEL(robot::humanoid::Nao::MODEL_FILE);
    const std::string startup = testsupport::samplePath("left-startup.txt");
    const std::string beam = testsupport::samplePath("left-beam.txt");
    SKIP_WITHOUT_SAMPLES(startup);
    SKIP_WITHOUT_SAMPLES(beam);
    // The start-up's first three messages name the side and number; then the robot beams and stands.
    TempFiles files;
    const std::vector<std::string> first = testsupport::readLines(startup);
    std::string log;
    // The second bound keeps a start-up sample of fewer than three lines from being read past its
    // end.
    for (std::size_t i = 0; i < 3 && i < first.size(); ++i)
        log += first[i] + "\n";
    for (const std::string& line : testsupport::readLines(beam))
        log += line + "\n";
    field::ReplayRequest request;
    request.logPath = files.write("localhost.log", log);
    request.team = "QOR";
    request.unum = 1;
    request.host = "localhost";
    request.formationPath = std::string(QOR_SOURCE_DIR) + "formation.conf";
    request.outputPath = files.path("out.estimates");

    // The capture ends before the status is asserted, because a failing ASSERT leaves the test at
    // once and would leave standard output captured.
    testing::internal::CaptureStdout();
    const int status = EstimateReplay::runChild(request);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(status, 0);
    const std::vector<EstimateSample> samples = EstimateReplay::readEstimates(request.outputPath);
    // This also guarantees that back() below has an element to return.
    ASSERT_GT(samples.size(), 100u);
    const EstimateSample& last = samples.back();
    EXPECT_EQ(last.side, Side::Left);
    EXPECT_EQ(last.playMode, "BeforeKickOff");
    // The height of 0 does not matter here, since planarDistance ignores z.
    EXPECT_LT(field::planarDistance(last.camera, field::Vec3(testsupport::kBeamedCamera.x(),
                                                             testsupport::kBeamedCamera.y(), 0)),
              0.15);
    EXPECT_LT(field::headingDifference(last.torsoHeading, testsupport::kBeamedHeading), 5.0);
}
