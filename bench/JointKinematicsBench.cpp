/*
 * Times the forward kinematics of a single hinge joint and a single universal joint, each set up
 * once before the timed loop and then handed the same 22-entry angle map on every iteration.
 */
#include <benchmark/benchmark.h>

#include "lib/math/TransMatrix.h"
#include "robot/device/joint/HingeJoint.h"
#include "robot/device/joint/UniversalJoint.h"

using namespace robot::device::joint;

namespace {

// A map the size of a Nao's: 22 joint axes.
Joint::AngleMap naoSizedAngles() {
    Joint::AngleMap angles;
    // Angles rise by 3 from -30 at id 0 to 33 at id 21; ids 11 and 12, used below, get 3 and 6, so
    // neither is zero.
    for (unsigned int id = 0; id < 22; ++id)
        angles[id] = 3.0f * static_cast<float>(id) - 30;
    return angles;
}

void BM_HingeForwardKinematics(benchmark::State& state) {
    HingeJoint joint;
    joint.setAxis(math::TVector<float, 3>(1, 0, 0));
    benchmark::DoNotOptimize(joint.setDegreeOfFreedomId(0, 11));
    const Joint::AngleMap angles = naoSizedAngles();
    math::TransMatrix<float> m;
    for (auto _ : state) {
        joint.forwardKinematics(m, angles);
        // Nothing else reads m, so without this the compiler could drop the work being timed.
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(BM_HingeForwardKinematics);

void BM_UniversalForwardKinematics(benchmark::State& state) {
    UniversalJoint joint;
    joint.setAxis1(math::TVector<float, 3>(1, 0, 0));
    joint.setAxis2(math::TVector<float, 3>(0, 1, 0));
    benchmark::DoNotOptimize(joint.setDegreeOfFreedomId(0, 11));
    benchmark::DoNotOptimize(joint.setDegreeOfFreedomId(1, 12));
    const Joint::AngleMap angles = naoSizedAngles();
    math::TransMatrix<float> m;
    for (auto _ : state) {
        joint.forwardKinematics(m, angles);
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(BM_UniversalForwardKinematics);

}  // namespace
