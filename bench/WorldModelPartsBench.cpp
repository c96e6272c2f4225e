#include <benchmark/benchmark.h>

#include <string>

#include "BenchSupport.h"
#include "core/perception/GameState.h"
#include "core/perception/Vision.h"
#include "core/worldmodel/BallTracker.h"
#include "core/worldmodel/SelfLocalization.h"
#include "lib/math/TransMatrix.h"
#include "lib/sexp/SexpReader.h"

namespace {

/**
 * The vision of the first recorded message, read with the left side's names; false when the
 * file is absent. It shows the four flags of the far goal line and the ball.
 */
bool firstSampleVision(perception::Vision& vision) {
    perception::GameState::setOurTeamIndex(serversetting::TI_LEFT);
    const std::string line = bench::sampleLine("left-beam.txt");
    parser::SexpReader reader(line);
    while (const parser::SexpPtr list = reader.next()) {
        const sexp_t* head = parser::firstOf(list.get());
        if (parser::isAtom(head, "See")) {
            vision.update(parser::nextOf(head));
            return true;
        }
    }
    return false;
}

/** A vision of all eight flags, as a camera near the centre sees them: 56 triples. */
perception::Vision allFlagsVision() {
    perception::Vision vision;
    const math::Vector3f camera(-1.0f, 0.5f, 0.54f);
    const math::Matrix3f rotation = math::TransMatrix<float>::rotZ(-80.0f);
    for (const auto& [fid, flag] : perception::Vision::mFlagGlobalPos) {
        const math::Vector3f local = rotation.transposed() * (flag - camera);
        const float d = local.length();
        const math::Vector3f polar(d, math::atan2Deg(local.y(), local.x()) - 90.0f,
                                   static_cast<float>(std::asin(local.z() / d) * 180.0 / math::kPi));
        vision.mObjectPol[fid] = polar;
        vision.mObjectRelPos[fid] = perception::Vision::calLocalRelPos(polar);
    }
    return vision;
}

/** Localisation steps on one vision, a vision cycle apart, as the timed loop. */
void localizeRepeatedly(benchmark::State& state, const perception::Vision& vision) {
    core::SelfLocalization localization;
    core::LocalizationState pose;
    core::SelfLocalization::Input in;
    in.vision = &vision;
    for (auto _ : state) {
        in.time += 0.06f;
        localization.localization(in, pose);
        benchmark::DoNotOptimize(pose.mMyVisionPos);
    }
}

/** One localisation step on the first recorded vision: every triple of its four flags and the rotation. */
void BM_LocalizationFirstSampleVision(benchmark::State& state) {
    perception::Vision vision;
    if (!firstSampleVision(vision)) {
        state.SkipWithError("no recorded server messages");
        return;
    }
    localizeRepeatedly(state, vision);
}
BENCHMARK(BM_LocalizationFirstSampleVision);

/** The worst case: every flag in sight. */
void BM_LocalizationAllEightFlags(benchmark::State& state) {
    localizeRepeatedly(state, allFlagsVision());
}
BENCHMARK(BM_LocalizationAllEightFlags);

/** One ball update from the first recorded vision: filters, intercept time and stop point of a rolling ball.
 */
void BM_BallUpdateFirstSampleVision(benchmark::State& state) {
    perception::Vision vision;
    if (!firstSampleVision(vision)) {
        state.SkipWithError("no recorded server messages");
        return;
    }
    core::SelfLocalization localization;
    core::LocalizationState pose;
    core::SelfLocalization::Input in;
    in.vision = &vision;
    localization.localization(in, pose);
    core::BallTracker tracker;
    core::BallState ball;
    // Each round starts from a ball seen there before and rolling at 3 m/s: the filters correct
    // (no reset) and the intercept and stop-point predictions run their full length.
    tracker.updateBall(&vision, pose.mVisionSensorRotation, pose.mMyVisionPos, pose.mMyVisionPos, 0, ball);
    ball.mBallVel = math::Vector3f(3.0f, 0.0f, 0.0f);
    const core::BallState start = ball;
    int count = 1;
    for (auto _ : state) {
        ball = start;
        tracker.updateBall(&vision, pose.mVisionSensorRotation, pose.mMyVisionPos, pose.mMyVisionPos, count++,
                           ball);
        benchmark::DoNotOptimize(ball.mBallStopPos);
    }
}
BENCHMARK(BM_BallUpdateFirstSampleVision);

}  // namespace
