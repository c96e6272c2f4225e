#include "task/StepGeometry.h"

#include <cmath>

#include "core/worldmodel/WorldModel.h"
#include "lib/math/Angle.h"

namespace task {

namespace {

/**
 * The world model rounds its average to a multiple of 0.02 in single precision, which can leave
 * it a hair above a whole number of cycles; that hair must not count as one more cycle.
 */
constexpr float kCycleRounding = 1e-3f;

}  // namespace

int StepGeometry::cyclesPerStep(float averageStepTime) {
    if (!(averageStepTime > kCycle))
        return 1;
    return averageStepTime / kCycle - kCycleRounding > 1.0f ? 2 : 1;
}

float StepGeometry::keyPoseTime(float averageStepTime) {
    return 2 * kCycle * static_cast<float>(cyclesPerStep(averageStepTime));
}

int StepGeometry::keyPoseCount(float duration, float poseTime, int minimum) {
    const float quotient = duration / poseTime;
    if (!(quotient == quotient))
        return minimum;
    const float count = std::ceil(quotient);
    if (count >= static_cast<float>(kMaxKeyPoses))
        return kMaxKeyPoses;
    return count > static_cast<float>(minimum) ? static_cast<int>(count) : minimum;
}

StepGeometry::Vector2f StepGeometry::startOffset(float sigma, float d, const Vector2f& previousSize,
                                                 float previousTurn) {
    const float f = sigma * d;
    const float c = math::cosDeg(previousTurn);
    const float s = math::sinDeg(previousTurn);
    const float u = -2 * f + f * c - previousSize.x();
    const float w = f * s - previousSize.y();
    return Vector2f(f + c * u + s * w, -s * u + c * w);
}

StepGeometry::Vector2f StepGeometry::turnCompensation(float sigma, float d, float turn) {
    const float kappa = turn > 0 ? sigma : -sigma;
    return Vector2f(2 * (1 - math::cosDeg(turn)) * kappa * d, -2 * sigma * d * math::sinDeg(turn));
}

float StepGeometry::swingLift(int i, int n, float height) {
    const float share = static_cast<float>(i) / static_cast<float>(n);
    return 4 * height * share - 4 * height * share * share;
}

float StepGeometry::toePitch(float sizeY, float poseTime) {
    if (sizeY <= 0.02f)
        return 0;
    return poseTime < 0.05f ? 10.0f : 2.5f;
}

bool StepGeometry::bothFeetOnGround() {
    // The model keys each foot's force readings by its own id for that foot; a reading arrives
    // only while the foot touches something.
    const core::WorldModel& wm = core::WorldModel::GetSingleton();
    return wm.hasFootForceReading(true) && wm.hasFootForceReading(false);
}

}  // namespace task
