#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SampleVisions.h"
#include "core/perception/GameState.h"
#include "core/worldmodel/SelfLocalization.h"
#include "lib/math/Angle.h"

using core::LocalizationState;
using core::SelfLocalization;
using math::Vector3f;

namespace {

const std::string kSamples = QOR_SERVER_SAMPLES_DIR;

/** Where the robot of the recordings stood after its beam: its camera and its facing. */
const Vector3f kBeamedCamera(-3.015f, 0.955f, 0.534f);
constexpr float kBeamedHeading = 1.5f;

}  // namespace

TEST(SelfLocalizationSampleTest, EveryVisionAfterTheBeamPutsTheCameraWhereTheRobotStood) {
    const std::string path = kSamples + "left-beam.txt";
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << "no recorded server messages at " << path;
    perception::GameState::setOurTeamIndex(serversetting::TI_LEFT);
    const std::vector<SampleVision> visions = readSampleVisions(path);
    ASSERT_GT(visions.size(), 10u);

    SelfLocalization localization;
    LocalizationState state;
    float worstPosition = 0, worstHeading = 0, lowest = 1e9f, highest = -1e9f;
    int checked = 0;
    for (const SampleVision& sample : visions) {
        SelfLocalization::Input in;
        in.vision = &sample.vision;
        in.time = sample.time;
        in.acc = Vector3f(0.0f, 0.0f, 9.81f);
        localization.localization(in, state);
        if (sample.line < 2)
            continue;  // the beam shows from the second message on
        ++checked;
        const Vector3f& p = state.mMyVisionPos;
        const float horizontal = std::hypot(p.x() - kBeamedCamera.x(), p.y() - kBeamedCamera.y());
        const float heading = std::fabs(math::normalizeAngle(state.mMyHeading - kBeamedHeading));
        EXPECT_LT(horizontal, 0.1f) << "line " << sample.line << " at " << p.x() << ", " << p.y();
        EXPECT_LT(heading, 5.0f) << "line " << sample.line << " heading " << state.mMyHeading;
        worstPosition = std::max(worstPosition, horizontal);
        worstHeading = std::max(worstHeading, heading);
        lowest = std::min(lowest, p.z());
        highest = std::max(highest, p.z());
    }
    EXPECT_GT(checked, 10);
    std::cout << "[ worst ] " << checked << " visions: position " << worstPosition << " m, heading "
              << worstHeading << " deg, camera height " << lowest << " to " << highest << " m\n";
}
