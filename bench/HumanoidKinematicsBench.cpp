#include <iostream>

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "robot/humanoid/Nao.h"

using robot::humanoid::Humanoid;
using robot::humanoid::Nao;

namespace {

/** Both legs and the head away from their zero pose, as while walking. */
Humanoid::AngleMap walkingPose() {
    return {{0, 20},  {1, -10}, {10, 0},   {11, 4},  {12, 25}, {13, -50}, {14, 28}, {15, -3}, {16, -5},
            {17, -6}, {18, 35}, {19, -65}, {20, 30}, {21, 5},  {2, -80},  {3, -20}, {6, -90}, {7, 15}};
}

// The world model's step of every cycle: all bones from the head's pose, then the centre of
// mass, into the map of the previous cycle.
void BM_NaoForwardKinematicsWithCentreOfMass(benchmark::State& state) {
    const Humanoid& h = bench::quietNao();
    const Humanoid::AngleMap angles = walkingPose();
    const Humanoid::Matrix head(Humanoid::Matrix::rotZ(30), Humanoid::Vector3f(-3, 1, 0.5f));
    Humanoid::MatrixMap mats;
    for (auto _ : state) {
        h.forwardKinematics(Humanoid::HEAD, head, angles, mats);
        benchmark::DoNotOptimize(h.calcCenterOfMass(mats));
    }
}

// One leg solve from the squat to the walking pose: a long way for a single solve.
void BM_NaoLegInverseKinematicsFromSquat(benchmark::State& state) {
    const Humanoid& h = bench::quietNao();
    const Humanoid::Matrix torso = h.getBone(Humanoid::BODY)->getGlobalMat();
    Humanoid::MatrixMap mats;
    h.forwardKinematics(Humanoid::BODY, torso, walkingPose(), mats);
    const Humanoid::Matrix foot = mats.at(h.getBoneId(Humanoid::LFOOT));
    bool solved = true;
    for (auto _ : state) {
        Humanoid::AngleMap angles = {{18, 20}, {19, -40}, {20, 20}};
        solved &= h.legInverseKinematics(true, torso, foot, angles);
        benchmark::DoNotOptimize(angles);
    }
    if (!solved)
        state.SkipWithError("the solve failed");
}

// Registered only where the server's scene files are installed.
const bool kRegistered = [] {
    if (!bench::naoInstalled()) {
        std::cerr << "Humanoid kinematics benchmarks skipped: " << QOR_SERVER_DATA_DIR << Nao::MODEL_FILE
                  << " is not installed" << std::endl;
        return false;
    }
    benchmark::RegisterBenchmark("BM_NaoForwardKinematicsWithCentreOfMass",
                                 BM_NaoForwardKinematicsWithCentreOfMass)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_NaoLegInverseKinematicsFromSquat", BM_NaoLegInverseKinematicsFromSquat)
        ->Unit(benchmark::kMicrosecond);
    return true;
}();

}  // namespace
